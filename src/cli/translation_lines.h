// Where in the listing the translation found what it refused, as lines on stderr after the system's text.
#pragma once

#include <cstdio>

#include "session/session.h"

namespace cli {

// After a refused file: the instruction the refusal is about, when there is one.
void printRefusalLine(std::FILE* err, const session::Session& session);
// After "文件中有<%d>个不支持的指令,请修改后再上传": each such instruction with its listing line.
void printUnsupportedLines(std::FILE* err, const session::Session& session);

}  // namespace cli
