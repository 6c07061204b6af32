// The open dialog's filter, read as the common dialog reads it: name and pattern pairs, each string
// ended by NUL, the list by an empty string. A NUL lost on the way (a conversion that stops at the first
// one) would show the pattern as a name, or run the dialog past the list.
#include "winapp/open_dialog.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/win32/text.h"

namespace {

// The (name, pattern) pairs of a filter, walking it from its first character as GetOpenFileNameW does,
// never past `size` characters.
std::vector<std::pair<std::string, std::string>> readFilter(const std::wstring& filter) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t at = 0;
    const auto next = [&]() -> std::wstring {
        const std::size_t end = filter.find(L'\0', at);
        if (end == std::wstring::npos) throw std::runtime_error("a string of the filter is not ended by NUL");
        std::wstring part = filter.substr(at, end - at);
        at = end + 1;
        return part;
    };
    for (std::wstring name = next(); !name.empty(); name = next())
        pairs.emplace_back(host::win32::narrow(name), host::win32::narrow(next()));
    EXPECT_EQ(at, filter.size()) << "characters after the list's end";
    return pairs;
}

TEST(OpenDialogFilter, IsTheProgramFilesNameAndPatternEndedByAnEmptyString) {
    const std::wstring filter = winapp::programFileFilter();
    const std::vector<std::pair<std::string, std::string>> expected{{"PLC梯形图文件(*.wpg)", "*.wpg"}};
    EXPECT_EQ(readFilter(filter), expected);
    // The list's data() is what the dialog gets: ended inside the string, not by its terminator.
    ASSERT_GE(filter.size(), 2u);
    EXPECT_EQ(filter[filter.size() - 1], L'\0');
    EXPECT_EQ(filter[filter.size() - 2], L'\0');
}

}  // namespace
