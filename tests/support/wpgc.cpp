// wpgc SOURCE OUTPUT: compiles a readable program source into a *.wpg file.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "support/program_source.h"

// Exit status is 2 for a wrong argument count, and 1 for an unreadable source, a compile error or
// a failed write.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wpgc SOURCE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "wpgc: cannot read %s\n", argv[1]);
        return 1;
    }
    // The extra parentheses keep this from parsing as a function declaration; the whole file is
    // read in binary so compileSource sees its bytes unchanged.
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const wpgtest::CompileResult result = wpgtest::compileSource(source);
    if (!result.ok()) {
        std::fprintf(stderr, "%s:%s\n", argv[1], result.error.c_str());
        return 1;
    }
    // Opened only after a successful compile, so a failed compile creates no output file.
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(result.bytes.data()), static_cast<std::streamsize>(result.bytes.size()));
    return out ? 0 : 1;
}
