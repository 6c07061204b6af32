#include "codegen/messages.h"

namespace codegen {

std::string translationMessage(TranslationUse use, Refusal refusal, std::int32_t unsupportedCount) {
    switch (refusal) {
        case Refusal::HeaderRejected:
            return std::string(use == TranslationUse::Open ? kMsgNoValidCode : kMsgPlcFileError);
        case Refusal::TooManyEntries: return std::string(kMsgTooManyEntries);
        case Refusal::ImageFull: return std::string(kMsgImageFull);
        case Refusal::NoEnd: return std::string(kMsgNoEnd);
        case Refusal::None: break;
    }
    if (use == TranslationUse::Open || unsupportedCount <= 0) return {};
    std::string text(kMsgUnsupported);
    const auto at = text.find("%d");
    text.replace(at, 2, std::to_string(unsupportedCount));
    return text;
}

}  // namespace codegen
