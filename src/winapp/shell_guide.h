// F1's questions as the Windows window answers them: the host's language and folder, and the shell's
// program for the guide's kind of file.
#pragma once

#include "session/guide.h"

namespace winapp {

// Shows a document as Explorer's "open" does: the program Windows associates with an HTML file, the
// user's web browser.
class ShellGuideSystem final : public session::HostGuideSystem {
public:
    bool open(const std::string& file) const override;
};

const session::GuideSystem& shellGuideSystem();

}  // namespace winapp
