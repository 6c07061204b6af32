// The core speaks UTF-8 std::string; Qt speaks QString. The one place they meet.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace app {

inline QString qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string utf8(const QString& text) { return text.toStdString(); }

}  // namespace app
