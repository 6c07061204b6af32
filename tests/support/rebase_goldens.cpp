// rebase_goldens SOURCE_DIR: rewrites the expected files of every golden program (tests/golden) and example
// (examples/) from what the code gives now, and names each file it changed. Run it only after a deliberate
// change of the listing or the translation, through `cmake --build --preset default --target rebase-goldens`
// or scripts/rebase-goldens.sh, and review the diff before committing: the tests never rewrite these files.
#include <cstdio>

#include "support/golden_case.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rebase_goldens SOURCE_DIR\n");
        return 2;
    }
    int changed = 0;
    for (const auto& folder : wpgtest::goldenFolders(argv[1])) {
        for (const auto& source : wpgtest::goldenSources(folder)) {
            const wpgtest::GoldenCase golden = wpgtest::goldenCase(folder, source);
            if (!golden.ok()) {
                std::fprintf(stderr, "rebase_goldens: %s\n", golden.error.c_str());
                return 1;
            }
            for (const auto& file : golden.files) {
                const wpgtest::Rewrite what = wpgtest::rewrite(file);
                if (what == wpgtest::Rewrite::Unchanged) continue;
                std::printf("%s %s\n", what == wpgtest::Rewrite::Created ? "created" : "changed", file.path.string().c_str());
                ++changed;
            }
        }
    }
    std::printf("%d expected file(s) rewritten%s\n", changed, changed > 0 ? "; review the diff before committing" : "");
    return 0;
}
