// The user guides explain every text the system shows: each Chinese text of a room's messages header must
// appear in both guides, so that a new message cannot go undocumented.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = PLCBURN_SOURCE_DIR;

struct HeaderText {
    std::string text;
    std::string header;  // where it stands, for the failure message
};

// The string literals of one header that hold anything beyond ASCII (the system's Chinese texts; our own
// additions are English and are explained by their meaning, not quoted). Comments are skipped, so a text
// quoted in a comment is not taken for one the program shows.
std::vector<std::string> chineseLiterals(const std::string& source) {
    std::vector<std::string> literals;
    std::size_t at = 0;
    while (at < source.size()) {
        if (source.compare(at, 2, "//") == 0) {
            at = source.find('\n', at);
            continue;
        }
        if (source[at] != '"') {
            ++at;
            continue;
        }
        std::string literal;
        for (++at; at < source.size() && source[at] != '"'; ++at) {
            if (source[at] == '\\' && at + 1 < source.size()) ++at;
            literal += source[at];
        }
        ++at;
        if (std::any_of(literal.begin(), literal.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            literals.push_back(literal);
    }
    return literals;
}

std::vector<HeaderText> systemTexts() {
    std::vector<HeaderText> texts;
    for (const auto& room : fs::directory_iterator(kSourceDir / "src")) {
        const fs::path header = room.path() / "messages.h";
        if (!fs::exists(header)) continue;
        for (std::string& text : chineseLiterals(wpgtest::readText(header)))
            texts.push_back({std::move(text), fs::relative(header, kSourceDir).string()});
    }
    return texts;
}

// A text as a pattern: each printf conversion (%d, %s, %u, %02u) stands for whatever the guide writes in
// its place (a number, a letter, the placeholder itself) within one line and one code span; %% is a '%'.
std::regex textPattern(const std::string& text) {
    static const std::regex conversion("%[0-9]*[dsu]");
    std::string pattern;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            pattern += '%';
            ++i;
            continue;
        }
        std::smatch match;
        const std::string rest = text.substr(i);
        if (text[i] == '%' && std::regex_search(rest, match, conversion, std::regex_constants::match_continuous)) {
            pattern += "[^`\\n]*";
            i += static_cast<std::size_t>(match.length()) - 1;
            continue;
        }
        if (std::string_view("\\^$.|?*+()[]{}").find(text[i]) != std::string_view::npos) pattern += '\\';
        pattern += text[i];
    }
    return std::regex(pattern);
}

bool mentions(const std::string& guide, const std::string& text) {
    return std::regex_search(guide, textPattern(text));
}

TEST(Guides, TextPatternTakesPlaceholdersAndNothingElse) {
    struct Case {
        const char* text;
        const char* page;
        bool found;
    };
    const Case cases[] = {
        {"文件中有<%d>个不支持的指令", "| `文件中有<N>个不支持的指令` |", true},
        {"文件中有<%d>个不支持的指令", "文件中有个不支持的指令", false},
        {"共%u,当前进度%u.%02u%% ...", "`共N,当前进度P.PP% ...`", true},
        {"共%u,当前进度%u.%02u%% ...", "`共N,当前进度P% ...`", false},
        {"烧写完成!共%d! %d", "`烧写完成!共N!`", false},
        {"'D%d'的第'%d'位(寄存器:T/ 位:TB)", "`'D%d'的第'%d'位(寄存器:T/ 位:TB)`", true},
        {"内部地址：'D%d'", "内部地址:'D%d'", false},  // a half-width colon is not the system's text
    };
    for (const Case& c : cases) EXPECT_EQ(mentions(c.page, c.text), c.found) << c.text << " in " << c.page;
}

TEST(Guides, ExplainEveryTextOfTheSystem) {
    const std::vector<HeaderText> texts = systemTexts();
    // A reader that found nothing would make the check below pass for any guide.
    for (const char* known : {"PLC程序烧写成功!", "文件名:%s 文件大小:%d 代码量:%d", "请选择PLC型号!"})
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const HeaderText& t) { return t.text == known; }))
            << known << " was not read from the messages headers";

    for (const char* name : {"guide.zh-CN.md", "guide.en.md"}) {
        const std::string guide = wpgtest::readText(kSourceDir / "docs" / name);
        ASSERT_FALSE(guide.empty()) << name;
        for (const HeaderText& t : texts)
            EXPECT_TRUE(mentions(guide, t.text)) << "docs/" << name << " does not explain \"" << t.text << "\" ("
                                                 << t.header << ")";
    }
}

}  // namespace
