// The user's language on POSIX: which of the environment's variables speaks, as gettext reads them for
// messages.
#include "host/user_language.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The order is the precedence the cases check, and index i in every array below refers to the
// variable at the same index here.
constexpr std::array<const char*, 4> kVariables = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// The test's own values for the four variables, the process's put back afterwards.
class Environment {
public:
    // Only variables that are set are saved; the others stay nullopt, so the destructor unsets
    // them again.
    Environment() {
        for (std::size_t i = 0; i < kVariables.size(); ++i)
            if (const char* value = std::getenv(kVariables[i])) m_saved[i] = value;
    }
    ~Environment() { set(m_saved); }
    // All four variables are written on every call, so nothing from an earlier case leaks into the
    // next one.
    void set(const std::array<std::optional<std::string>, 4>& values) {
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            if (values[i])
                setenv(kVariables[i], values[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
    }

private:
    std::array<std::optional<std::string>, 4> m_saved;
};

// Trace for ":zh_TW:en": the empty first entry of LANGUAGE's list is skipped and "zh_TW" is
// stated; a LANGUAGE of ":" names nothing, so LC_MESSAGES's "en_US" is used.
TEST(UserLanguage, TheFirstVariableThatSaysSomething) {
    struct Case {
        const char* name;
        std::array<std::optional<std::string>, 4> values;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        const char* stated;
    };
    const std::nullopt_t none = std::nullopt;
    const Case cases[] = {
        {"nothing set", {none, none, none, none}, ""},
        {"only LANG", {none, none, none, "en_US.UTF-8"}, "en_US.UTF-8"},
        {"LC_MESSAGES before LANG", {none, none, "zh_CN.UTF-8", "en_US.UTF-8"}, "zh_CN.UTF-8"},
        {"LC_ALL before LC_MESSAGES", {none, "de_DE.UTF-8", "zh_CN.UTF-8", "en_US.UTF-8"}, "de_DE.UTF-8"},
        {"LANGUAGE before all", {"en_GB:zh_CN", "zh_CN.UTF-8", none, "zh_CN.UTF-8"}, "en_GB"},
        {"LANGUAGE's first entry that names one", {":zh_TW:en", none, none, "C"}, "zh_TW"},
        {"empty ones say nothing", {"", "", "", "C.UTF-8"}, "C.UTF-8"},
        {"a list of nothing says nothing", {":", none, "en_US", none}, "en_US"},
    };
    // One Environment serves every case, and the process's values come back once, after the loop.
    Environment environment;
    for (const Case& c : cases) {
        environment.set(c.values);
        EXPECT_EQ(host::userLanguage(), c.stated) << c.name;
    }
}

}  // namespace
