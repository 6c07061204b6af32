/*
 * Picks the user's text after a translation from the command and refusal.
 */
#include "codegen/messages.h"

#include "common/format.h"

namespace codegen {

std::string translationMessage(TranslationUse use, Refusal refusal, std::int32_t unsupportedCount) {
    switch (refusal) {
        case Refusal::HeaderRejected:
            // A rejected header has one text per command.
            return std::string(use == TranslationUse::Open ? kMsgNoValidCode : kMsgPlcFileError);
        case Refusal::TooManyEntries: return std::string(kMsgTooManyEntries);
        case Refusal::ImageFull: return std::string(kMsgImageFull);
        case Refusal::NoEnd: return std::string(kMsgNoEnd);
        case Refusal::None: break;
    }
    // Download, no refusal, 3 unsupported: kMsgUnsupported formatted with 3; Open or a count of 0
    // gives empty text.
    if (use == TranslationUse::Open || unsupportedCount <= 0) return {};
    return common::formatText(kMsgUnsupported, unsupportedCount);
}

}  // namespace codegen
