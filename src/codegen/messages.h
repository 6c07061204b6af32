// Every text the code generation gives its callers to show, and the one place that picks among them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "codegen/translation_report.h"

namespace codegen {

// The write command's text for a program whose header is not accepted.
inline constexpr std::string_view kMsgPlcFileError = "PLC文件错误,请确认PLC文件";
// The open command's text (file information label) for a program that does not translate.
inline constexpr std::string_view kMsgNoValidCode = "文件错误,无有效代码";
// %d stands for the number of instructions without a translation.
inline constexpr std::string_view kMsgUnsupported = "文件中有<%d>个不支持的指令,请修改后再上传";
inline constexpr std::string_view kMsgTooManyEntries = "指令操作数超过12个";
inline constexpr std::string_view kMsgImageFull = "程序代码量超过65536";
inline constexpr std::string_view kMsgNoEnd = "程序缺少END指令";

// Which command asks: opening a file shows a label text; writing to the PLC shows a message box and also
// refuses instructions without a translation.
enum class TranslationUse { Open, Download };

// The text to show after a translation, or empty when there is nothing to say (the image may be used).
// The open command does not report instructions without a translation.
std::string translationMessage(TranslationUse use, Refusal refusal, std::int32_t unsupportedCount);

}  // namespace codegen
