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

// What the command line says after an instruction's listing line when it has no translation.
constexpr std::string_view unsupportedReasonText(UnsupportedReason reason) {
    switch (reason) {
        case UnsupportedReason::NoTranslation: return "no translation";
        case UnsupportedReason::OperandKind: return "no translation for these operands";
        case UnsupportedReason::NotExecutable: return "translated, but the PLC cannot run it";
        case UnsupportedReason::Interrupted: return "interrupted by the next instruction";
        case UnsupportedReason::UnrecognisedToken: return "unreadable token";
        case UnsupportedReason::StrayOperand: return "operand without an instruction";
    }
    return {};
}
inline constexpr std::string_view kRefusedHere = "refused here";

// Which command asks: opening a file shows a label text; writing to the PLC shows a message box and also
// refuses instructions without a translation.
enum class TranslationUse { Open, Download };

// The text to show after a translation, or empty when there is nothing to say (the image may be used).
// The open command does not report instructions without a translation.
std::string translationMessage(TranslationUse use, Refusal refusal, std::int32_t unsupportedCount);

}  // namespace codegen
