// Why a program file was refused, in English with its path, for the line after "文件打开错误,请确认文件!":
// the system's text says only that something is wrong with the file; this says what.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "session/session.h"

namespace cli {

// The reason `session` refused the file at `path` (after listProgram or prepareDownload): what the
// operating system said (missing, no permission, a directory, not a regular file), an empty file, an SFC
// program, a damaged file, or a file that is no ladder program. Empty for an empty path, whose refusal
// ("无路径") already says it all.
std::string explainFileRefusal(std::string_view path, const session::Session& session);

// The same as a line on `err`, when there is something to say.
void printFileRefusal(std::FILE* err, std::string_view path, const session::Session& session);

}  // namespace cli
