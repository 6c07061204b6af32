// The bash completion script, made from the commands' option tables: each option is offered only by the
// commands that take it, and its value is completed by what the value is (a file, a program, a port, one
// of fixed words). `plcburn --bash-completion` prints it; the package installs what the build made of it.
#pragma once

#include <span>
#include <string>

#include "cli/command.h"

namespace cli {

std::string bashCompletion(std::span<const Command> commands);

}  // namespace cli
