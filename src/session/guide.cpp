/*
 * Picks which user guide F1 opens and where to look for it. guideLanguage reduces the system's
 * language string to its leading language part. findGuide builds two candidate folders from the
 * program's folder, then tries the user's language in each folder before the other language,
 * stopping at the first regular file. The search keeps its folders and chosen language even when
 * nothing is found, so guideMissingReason can name both file names and every folder looked in.
 */
#include "session/guide.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "common/format.h"
#include "common/utf8_path.h"
#include "host/paths.h"
#include "host/user_language.h"
#include "session/messages.h"
#include "session/window_options.h"

namespace session {

namespace {

GuideLanguage otherThan(GuideLanguage language) {
    return language == GuideLanguage::Chinese ? GuideLanguage::English : GuideLanguage::Chinese;
}

}  // namespace

GuideLanguage guideLanguage(std::string_view stated) {
    // POSIX writes language_TERRITORY.codeset@modifier, Windows and BCP 47 language-Region.
    const std::string_view language = stated.substr(0, stated.find_first_of("_-.@"));
    // An empty language part counts as Chinese, so an empty statement or one such as ".UTF-8" gets
    // the Chinese guide.
    if (language.empty() || sameIgnoringAsciiCase(language, "C") || sameIgnoringAsciiCase(language, "POSIX") ||
        sameIgnoringAsciiCase(language, "zh"))
        return GuideLanguage::Chinese;
    return GuideLanguage::English;
}

std::string_view guideFileName(GuideLanguage language) {
    return language == GuideLanguage::Chinese ? "guide.zh-CN.html" : "guide.en.html";
}

std::string HostGuideSystem::userLanguage() const { return host::userLanguage(); }

std::string HostGuideSystem::executableFolder() const { return host::executableFolder(); }

GuideSearch findGuide(const GuideSystem& system) {
    GuideSearch search{{}, {}, guideLanguage(system.userLanguage())};
    const std::string programFolder = system.executableFolder();
    // Without the program's folder, a relative one would look wherever the window was started.
    if (programFolder.empty()) return search;
    const std::filesystem::path program = common::pathFromUtf8(programFolder);
    // The trailing empty component leaves a separator at the end, so a file name can simply be
    // appended to each folder when candidates are built below.
    const std::array<std::filesystem::path, 2> folders = {program / "docs" / "",
                                                          program / ".." / "share" / "doc" / "plcburn" / "docs" / ""};
    for (const std::filesystem::path& folder : folders)
        search.folders.push_back(common::utf8FromPath(folder.lexically_normal()));
    for (const GuideLanguage language : {search.language, otherThan(search.language)}) {
        for (const std::string& folder : search.folders) {
            std::string file = folder + std::string(guideFileName(language));
            // The error_code overload makes an unreadable or absent folder count as no file
            // instead of throwing.
            std::error_code error;
            if (std::filesystem::is_regular_file(common::pathFromUtf8(file), error)) {
                search.file = std::move(file);
                return search;
            }
        }
    }
    return search;
}

std::string guideMissingReason(const GuideSearch& search) {
    std::string folders;
    for (const std::string& folder : search.folders)
        folders += (folders.empty() ? "" : std::string(text::kGuideFolderSeparator)) + folder;
    // The folder list is empty only when the system gave no program folder.
    if (folders.empty()) folders = text::kGuideNoFolder;
    return common::formatText(text::kGuideMissingReason, guideFileName(search.language),
                              guideFileName(otherThan(search.language)), folders);
}

std::string guideNotOpenedReason(const std::string& file) {
    return common::formatText(text::kGuideNotOpenedReason, file);
}

}  // namespace session
