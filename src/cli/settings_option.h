// The --settings INI option shared by the commands that need the PLC set-up.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "session/settings_store.h"

namespace cli {

// A read-only store on a plc_sys.ini-style file, or a first start's defaults without one. Null after
// printing the reason (prefixed with `command`) when the file is unusable.
std::unique_ptr<session::SettingsStore> settingsStore(std::optional<std::string_view> path, std::string_view command,
                                                      std::FILE* err);

}  // namespace cli
