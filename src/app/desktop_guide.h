// F1's questions as the Linux window answers them: the host's language and folder, and the desktop's
// viewer for the guide.
#pragma once

#include "session/guide.h"

namespace app {

// Shows a document as the desktop opens a file of its kind (QDesktopServices: xdg-open, else a browser
// Qt finds). Tests put a handler of their own in its place (QDesktopServices::setUrlHandler).
class DesktopGuideSystem final : public session::HostGuideSystem {
public:
    bool open(const std::string& file) const override;
};

const session::GuideSystem& desktopGuideSystem();

}  // namespace app
