/*
 * Runs a private X server with a window manager for one test, and gives helpers that drive and
 * inspect X windows through xdotool. The constructor checks that each needed program is on PATH,
 * starts Xvfb with -displayfd writing to its stderr file, polls that file for the display number,
 * points DISPLAY at it, then starts openbox and polls xprop until the root window names a window
 * manager. A failed step stores a reason in skipReason and returns early. Both waits go through
 * waitUntil's polling.
 */
#include "support/x11_display.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace wpgtest {

using namespace std::chrono_literals;

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to "/usr/bin:/bin".
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        // The first executable match wins, so earlier PATH folders take precedence.
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // done is checked before the deadline, so a condition that already holds returns true even
    // with a zero limit; otherwise it is polled every 20 ms.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

ProgramRun xdotool(const std::vector<std::string>& args) { return runProgram("xdotool", args); }

Geometry geometryOf(const std::string& window) {
    Geometry g;
    for (const std::string& line : linesOf(xdotool({"getwindowgeometry", "--shell", window}).out)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        // atoi gives 0 for a non-numeric value; unknown keys are skipped, and missing ones leave
        // their field at 0.
        const int value = std::atoi(line.c_str() + equals + 1);
        if (key == "X") g.x = value;
        if (key == "Y") g.y = value;
        if (key == "WIDTH") g.width = value;
        if (key == "HEIGHT") g.height = value;
    }
    return g;
}

std::string activeWindow() {
    const auto lines = linesOf(xdotool({"getactivewindow"}).out);
    return lines.empty() ? std::string() : lines.front();
}

X11Display::X11Display(const std::vector<std::string>& tools) {
    std::vector<std::string> needed{"Xvfb", "openbox"};
    needed.insert(needed.end(), tools.begin(), tools.end());
    for (const std::string& tool : needed)
        if (findProgram(tool).empty()) {
            skipReason = tool + " is not installed (scripts/install-deps.sh installs it)";
            return;
        }
    // -displayfd: the server picks a free display and writes its number once it accepts clients.
    m_server = std::make_unique<ChildProcess>(
        "/bin/sh", std::vector<std::string>{"-c", "exec Xvfb -displayfd 2 -screen 0 1280x1024x24 -nolisten tcp"},
        ChildOptions{.errPath = (m_dir.path() / "xvfb.err").string()});
    std::string number;
    waitUntil(
        [&] {
            for (const std::string& line : linesOf(readText(m_dir.path() / "xvfb.err")))
                if (line.find_first_not_of("0123456789") == std::string::npos) number = line;
            // Also stops once the server is no longer running, so an Xvfb that dies does not hold
            // the test for the full 30 s.
            return !number.empty() || !m_server->started();
        },
        30s);  // a loaded machine
    if (number.empty()) {
        skipReason = "Xvfb did not start: " + readText(m_dir.path() / "xvfb.err");
        return;
    }
    name = ":" + number;
    // The final 1 overwrites any DISPLAY this process inherited.
    setenv("DISPLAY", name.c_str(), 1);  // for xdotool and xprop
    m_windowManager = std::make_unique<ChildProcess>(
        findProgram("openbox"), std::vector<std::string>{},
        ChildOptions{.errPath = (m_dir.path() / "openbox.err").string(), .environment = {"DISPLAY=" + name}});
    const bool managed = waitUntil(
        [] {
            // The match succeeds only once xprop reports a window id for the property on the root
            // window.
            return runProgram("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id") !=
                   std::string::npos;
        },
        20s);  // a loaded machine
    if (!managed) skipReason = "openbox did not start: " + readText(m_dir.path() / "openbox.err");
}

}  // namespace wpgtest
