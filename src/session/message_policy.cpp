/*
 * Turns raw messages and exchange endings into what a window draws: a box's caption, texts and
 * owner, and an information-line tooltip that appends any port-failure reason and exchange note,
 * each on its own line.
 */
#include "session/message_policy.h"

#include "session/port_failure.h"
#include "session/session.h"

namespace session {

BoxLook boxLook(const common::Message& message, std::string_view windowCaption) {
    return {std::string(message.caption.empty() ? windowCaption : message.caption), std::string(message.text),
            std::string(message.detail), message.owner == common::MessageOwner::Application};
}

std::string endingReason(const download::ExchangeEnd& ending) {
    // Only a port failure that carries an open error yields text.
    if (ending.outcome != download::LinkOutcome::PortFailed || !ending.openError) return {};
    return portFailureReason(ending.port, *ending.openError, ReasonAudience::Window);
}

std::string infoLineTip(std::string_view lineText, const download::ExchangeEnd& ending,
                        std::optional<std::chrono::microseconds> medianAnswerDelay) {
    std::string tip(lineText);
    for (const std::string& more : {endingReason(ending), exchangeNote(ending.outcome, medianAnswerDelay)})
        if (!more.empty()) tip += '\n' + more;
    return tip;
}

}  // namespace session
