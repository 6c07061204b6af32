// The Windows window's own texts beyond the system's: the boxes' button, and the caption of the box
// that answers its command line (the command line's own texts are the window model's,
// session/messages.h).
#pragma once

#include <string_view>

namespace winapp::text {

// The OK button of every box, as the system's texts name it ("点击本框中的[确定]").
inline constexpr std::string_view kOkButton = "确定";

inline constexpr std::string_view kProgramName = "plcburn-gui";

}  // namespace winapp::text
