// What the session's commands show besides message boxes: the link's information line, progress and
// buttons, and the window's path field, file-information label and log box.
#pragma once

#include <string_view>

#include "download/link_view.h"

namespace session {

class SessionView : public download::LinkView {
public:
    virtual void setPathText(std::string_view /*path*/) {}
    virtual void setFileInfo(std::string_view /*text*/) {}
};

}  // namespace session
