/*
 * Turns the application's argument list, or argv when only help is being checked, into the session
 * layer's window options for the Linux window, skipping index 0, the program's name, in both.
 */
#include "app/command_line.h"

#include <vector>

#include "app/qt_text.h"

namespace app {

session::ParsedWindowOptions parseOptions(const QStringList& arguments) {
    std::vector<std::string> texts;
    for (qsizetype i = 1; i < arguments.size(); ++i) texts.push_back(utf8(arguments[i]));
    return session::parseWindowOptions(texts, session::kLinuxWindow);
}

std::string usageText() { return session::windowUsage(session::kLinuxWindow); }

bool wantsHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (session::asksForHelp(argv[i], session::kLinuxWindow)) return true;
    return false;
}

}  // namespace app
