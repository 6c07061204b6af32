// Runs a program of ours to the end and keeps its exit status and both output streams.
#pragma once

#include <string>
#include <vector>

namespace wpgtest {

struct ProgramRun {
    int exitCode;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace wpgtest
