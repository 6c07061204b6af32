// Every text the link shows while it writes, runs or stops, in one place.
#pragma once

#include <string_view>

namespace download::text {

// Also the write command's, when no file is open: the link refuses an empty image alike.
inline constexpr std::string_view kNoFile = "请先打开文件!";
inline constexpr std::string_view kPortFailed = "串口无法打开,请确认串口设备及串口号!";
inline constexpr std::string_view kPowerCycle = "下载步骤: 1.断开PLC的电源. 2.点击本框中的[确定]. 3.接上PLC电源.";
inline constexpr std::string_view kConnecting = "请给PLC加电,连接PLC中...";
inline constexpr std::string_view kErasing = "正在擦除数据...";
// printf patterns: the size, whole percent and hundredths; the 1 KiB form shows whole percent only.
inline constexpr std::string_view kProgress4k = "共%u,当前进度%u.%02u%% ...";
inline constexpr std::string_view kProgress1k = "烧写中...%u%%...";
inline constexpr std::string_view kDoneWithResends = "烧写完成!共%d! %d";
inline constexpr std::string_view kDone = "烧写完成!共%d!";
inline constexpr std::string_view kSuccess = "PLC程序烧写成功!";
inline constexpr std::string_view kFailure = "PLC程序烧写失败!";
inline constexpr std::string_view kNotInLoader = "请将PLC断电后,点[写入程序],再将PLC加上电源!";
inline constexpr std::string_view kRunning = "运行PLC中...";
inline constexpr std::string_view kRunSent = "运行命令发送成功!";
inline constexpr std::string_view kRunNoAnswer = "运行命令发送失败,从机无响应!";

// Our own text for a case the sequences alone would leave hanging.
inline constexpr std::string_view kLinkLost = "串口已断开,请确认串口设备及串口号!";

}  // namespace download::text
