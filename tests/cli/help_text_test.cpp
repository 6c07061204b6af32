// The help's line wrapping, on texts at the 80-column edge.
#include <gtest/gtest.h>

#include <string>

#include "cli/command.h"

namespace {

// Each case holds the text already on the line, the indent of continuation lines, the text to wrap
// and the exact expected output.
struct WrapCase {
    const char* what;
    std::string lead;
    std::size_t indent;
    std::string text;
    std::string wrapped;
};

TEST(HelpText, WrapsWithinEightyColumnsWithoutTrailingSpaces) {
    // This is 74 x's and a space, 75 columns. "abcd" ends at column 79, and " efgh" would reach
    // 84, so it moves to the next line.
    const std::string lead75 = std::string(74, 'x') + " ";
    const WrapCase cases[] = {
        {"words that fit", "  ", 4, "one two", "  one two\n"},
        {"the next word would pass column 80", lead75, 4, "abcd efgh", lead75 + "abcd\n    efgh\n"},
        {"two spaces at the edge", lead75, 4, "abcd  efgh", lead75 + "abcd\n    efgh\n"},
        {"a leading space", "  ", 4, " word", "  word\n"},
        {"spaces only", "usage: ", 8, "   ", "usage:\n"},
        {"a word longer than a line", "", 2, std::string(90, 'w') + " x", std::string(90, 'w') + "\n  x\n"},
    };
    for (const WrapCase& c : cases) EXPECT_EQ(cli::wrapText(c.text, c.lead, c.indent), c.wrapped) << c.what;
}

}  // namespace
