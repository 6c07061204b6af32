// The --settings INI option shared by the commands that need the PLC set-up.
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

#include "plc/parameter_block.h"

namespace cli {

// The list positions from a plc_sys.ini-style file, or a first start's defaults without one. Empty
// after printing the reason (prefixed with `command`) when the file is unusable.
std::optional<plc::ListPositions> positionsFromSettings(std::optional<std::string_view> path,
                                                        std::string_view command, std::FILE* err);

}  // namespace cli
