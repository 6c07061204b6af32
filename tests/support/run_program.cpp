/*
 * Runs a program through the shell with empty input and captures both output streams in files
 * inside a temporary folder. The files are read back before runProgram returns, because the folder
 * and everything in it is removed when it goes out of scope.
 */
#include "support/run_program.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace wpgtest {

namespace {

// Wraps an argument in single quotes for the shell; each quote inside closes the string, adds an
// escaped quote and reopens it, so it's becomes 'it'\''s'.
std::string quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args) {
    TempDir dir;
    std::string command = quoted(program);
    for (const auto& a : args) command += " " + quoted(a);
    const auto outPath = dir.path() / "out";
    const auto errPath = dir.path() / "err";
    command += " </dev/null >" + quoted(outPath.string()) + " 2>" + quoted(errPath.string());
    const int status = std::system(command.c_str());
    const auto out = readFile(outPath);
    const auto err = readFile(errPath);
    // When the program did not exit normally, for example when a signal stopped it, the exit code
    // is -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(out.begin(), out.end()),
            std::string(err.begin(), err.end())};
}

}  // namespace wpgtest
