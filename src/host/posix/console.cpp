#include "host/console.h"

namespace host {

std::vector<std::string> utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

void prepareConsole() {}

}  // namespace host
