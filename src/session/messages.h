// The texts the session's commands show beyond those of the rooms they call.
#pragma once

#include <string_view>

namespace session::text {

// The file-information label after a successful open: the file's name, its size in bytes, the item count.
inline constexpr std::string_view kFileInfo = "文件名:%s 文件大小:%d 代码量:%d";
// The information line after a successful open.
inline constexpr std::string_view kCodeAmount = "PLC代码量为:%d";
// The file-information label when the file kept in the settings is gone at start-up.
inline constexpr std::string_view kFileNotFound = "未找到文件!";
// The write command, before anything is sent.
inline constexpr std::string_view kNoFile = "请先打开文件!";
inline constexpr std::string_view kFileSize = "PLC文件大小为:%d";

}  // namespace session::text
