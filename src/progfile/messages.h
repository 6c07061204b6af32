// Every text that loading and checking a program file shows.
#pragma once

#include "common/message.h"

namespace progfile {

inline constexpr common::Message kMsgNoPath{"", "无路径", common::MessageOwner::Application};
inline constexpr common::Message kMsgSfcProgram{"文件格式错误", "请将<SFC>格式的文件转换成梯形图模式再打开!",
                                                common::MessageOwner::None};
inline constexpr common::Message kMsgBrokenFile{"文件错误", "文件已经被破坏!", common::MessageOwner::None};

// Shown by the open and write commands after any refusal of the file (not by the loader itself).
inline constexpr common::Message kMsgOpenFailed{"", "文件打开错误,请确认文件!", common::MessageOwner::Application};

}  // namespace progfile
