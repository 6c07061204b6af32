/*
 * Binds the shared option parser and usage text to the Windows window's variant.
 */
#include "winapp/command_line.h"

namespace winapp {

session::ParsedWindowOptions parseOptions(const std::vector<std::string>& arguments) {
    return session::parseWindowOptions(arguments, session::kWindowsWindow);
}

std::string usageText() { return session::windowUsage(session::kWindowsWindow); }

}  // namespace winapp
