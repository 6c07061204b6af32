/*
 * Prints the listing lines that translation refused or could not support, each as "line N:
 * mnemonic: reason", leaving out the mnemonic part when it is empty.
 */
#include "cli/translation_lines.h"

#include "cli/print.h"
#include "codegen/messages.h"

namespace cli {

namespace {

void printLine(std::FILE* stream, std::int32_t line, std::string_view mnemonic, std::string_view what) {
    const int whatLength = static_cast<int>(what.size());
    if (mnemonic.empty())
        printFormatted(stream, "line %d: %.*s\n", line, whatLength, what.data());
    else
        printFormatted(stream, "line %d: %.*s: %.*s\n", line, static_cast<int>(mnemonic.size()), mnemonic.data(),
                       whatLength, what.data());
}

}  // namespace

void printRefusalLine(std::FILE* err, const session::Session& session) {
    const codegen::TranslationReport& report = session.translationReport();
    // A refusal line of zero or less means nothing was refused, so nothing is printed.
    if (report.refusalLine > 0) printLine(err, report.refusalLine, report.refusalMnemonic, codegen::kRefusedHere);
}

void printUnsupportedLines(std::FILE* err, const session::Session& session) {
    const codegen::TranslationReport& report = session.translationReport();
    for (const auto& entry : report.unsupported)
        printLine(err, entry.listingLine, entry.mnemonic, codegen::unsupportedReasonText(entry.reason));
    const auto listed = static_cast<std::int32_t>(report.unsupported.size());
    const std::int32_t count = session.codeImage().unsupportedCount;
    // The code image may count more unsupported instructions than the report lists; the difference
    // is summed, so 12 counted and 10 listed prints "... and 2 more".
    if (count > listed) printFormatted(err, "... and %d more\n", count - listed);
}

}  // namespace cli
