// How a window shows what the session and the link report, decided once for both windows: a box's
// caption and owner and the English beneath the system's text, and the information line's tooltip after
// an exchange. The windows only draw what these say.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "common/message.h"
#include "download/link_view.h"

namespace session {

// A message box as a window draws it.
struct BoxLook {
    std::string caption;
    std::string text;    // the system's text, as it was raised
    std::string detail;  // ours, in English beneath it; empty for most boxes
    bool ownedByWindow;  // false: the box stands on its own, in front of everything (nobody asked for it)
};

// `windowCaption` is the caption of a box that names none.
BoxLook boxLook(const common::Message& message, std::string_view windowCaption);

// Why an exchange ended as it did, for a window's user, where the system's text alone does not say: a
// port that would not open, named, with what to do. Empty for every other ending.
std::string endingReason(const download::ExchangeEnd& ending);

// The information line's tooltip once an exchange has ended: the line's whole text, then why the
// exchange ended so (endingReason), then what else is worth saying (exchangeNote), a line each.
// `medianAnswerDelay` is the link's (download::RtuMaster::medianAnswerDelay).
std::string infoLineTip(std::string_view lineText, const download::ExchangeEnd& ending,
                        std::optional<std::chrono::microseconds> medianAnswerDelay);

}  // namespace session
