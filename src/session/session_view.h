// What the session's commands show besides message boxes: the link's information line, progress and
// buttons, and the window's path field, file-information label and log box.
#pragma once

#include <string>
#include <string_view>

#include "download/link_view.h"
#include "session/message_policy.h"

namespace session {

class SessionView : public download::LinkView {
public:
    virtual void setPathText(std::string_view /*path*/) {}
    virtual void setFileInfo(std::string_view /*text*/) {}
    // The box that ends an exchange, with why beneath the system's text for a window's user
    // (message_policy.h). The command line says why on a line of its own, in its own words.
    void showEnding(std::string_view text, const download::ExchangeEnd& ending) override {
        const std::string reason = endingReason(ending);
        show({{}, text, common::MessageOwner::Application, reason});
    }
};

}  // namespace session
