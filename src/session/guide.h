// The user guide that F1 opens in both windows: which of the two guides, and where an installed or built
// plcburn keeps it. One rule for both windows and both systems; each window only says how its system
// shows a document.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace session {

enum class GuideLanguage : std::uint8_t { Chinese, English };

// The guide for the language the system states (host::userLanguage()): Chinese, the language of the
// window's own texts, unless a language is stated and it is not Chinese. "C" and "POSIX", with or without
// a code set, state none; "zh", "zh_CN.UTF-8", "zh_TW" and "zh-Hans" are Chinese, in any case.
GuideLanguage guideLanguage(std::string_view stated);

// The guide's file in each language, as the build renders it: "guide.zh-CN.html", "guide.en.html".
std::string_view guideFileName(GuideLanguage language);

// What F1 asks of the system: the user's language, the running program's folder, and showing a document
// with the system's viewer. HostGuideSystem answers the first two from the host; each window adds how its
// toolkit shows a document; a test answers all three itself.
class GuideSystem {
public:
    virtual ~GuideSystem() = default;
    // The user's language as the system states it (host::userLanguage()).
    virtual std::string userLanguage() const = 0;
    // The folder of the running program, with its separator at the end (host::executableFolder()); empty
    // when the system does not say.
    virtual std::string executableFolder() const = 0;
    // Shows `file` with the program the system has for its kind (a web browser for an HTML file). False
    // when the system would not.
    virtual bool open(const std::string& file) const = 0;
};

class HostGuideSystem : public GuideSystem {
public:
    std::string userLanguage() const override;
    std::string executableFolder() const override;
};

// Where F1 looked for the guide and what it found.
struct GuideSearch {
    std::string file;                  // the guide to open; empty when there is none
    std::vector<std::string> folders;  // the folders looked in, in order, each ending with its separator
    GuideLanguage language;            // the user's guide, which `file` may not be when only the other is there
};

// The guide in the user's language from the first folder that has it, else the other language's from the
// first that has that: `docs` beside the program (a build tree, the Windows zip and installer), then
// `../share/doc/plcburn/docs` from it (the Debian package, whose programs are in /usr/bin).
GuideSearch findGuide(const GuideSystem& system);

// Why F1 showed its box, for the English beneath it: where no guide was, or which file the system would
// not show.
std::string guideMissingReason(const GuideSearch& search);
std::string guideNotOpenedReason(const std::string& file);

}  // namespace session
