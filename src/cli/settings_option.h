// The --settings INI option shared by the commands that need the PLC set-up.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "session/settings_place.h"
#include "session/settings_store.h"

namespace cli {

// Where the PLC set-up came from, for -v and the trace: "settings PATH", or "a first start's settings
// (no PATH)" when the file named (or the window's) cannot be read.
std::string settingsSource(const std::optional<std::string>& path, session::SettingsStore& store);

// A read-only store on the plc_sys.ini-style file `path` names, or, without a path, on the window's own
// settings file (a first start's defaults while there is none). Null after printing the reason (prefixed
// with `command`), with the exit status in `failureStatus`: a usage error for a name without ".ini",
// refused for a file that is not there (when named), too large, or unreadable (in the system's words).
std::unique_ptr<session::SettingsStore> settingsStore(std::optional<std::string_view> path, std::string_view command,
                                                      std::FILE* err, int& failureStatus);

}  // namespace cli
