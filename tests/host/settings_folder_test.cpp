/*
 * Tests how the POSIX settings folder is chosen. settingsFolderFor uses the executable's own
 * folder when it exists, is writable, belongs to the user and is not a system folder; otherwise it
 * falls back to userConfigFolder() plus "plcburn/". userConfigFolder comes from an absolute
 * XDG_CONFIG_HOME, or else HOME plus ".config/". Each test points these variables at fresh TempDir
 * folders through ScopedEnv, so expected paths are known and the process's environment is restored
 * when the test ends. Finding a folder creates nothing; makeSettingsFolder is the separate step
 * that does.
 */
#include "host/settings_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "host/paths.h"
#include "support/temp_dir.h"

namespace host {
namespace {

using wpgtest::TempDir;
namespace fs = std::filesystem;

// Appends "/" so that expected values match the trailing-separator form that executableFolder and
// settingsFolderFor use, e.g. "/tmp/abc" becomes "/tmp/abc/"; nothing is normalized, so a path
// already ending in "/" would get a second one.
std::string folderOf(const fs::path& path) { return path.string() + "/"; }

// Sets an environment variable (or unsets it, for nullopt) for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        // The old value is copied into m_old before set runs, because the setenv that follows may
        // invalidate the pointer getenv returned; an unset variable leaves m_old as nullopt.
        if (const char* old = std::getenv(name)) m_old = old;
        set(value);
    }
    // A nullopt m_old unsets the variable again rather than leaving it set to an empty string.
    ~ScopedEnv() { set(m_old); }
    // Copies are deleted because each copy's destructor would restore the old value a second time.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const std::optional<std::string>& value) {
        if (value) setenv(m_name, value->c_str(), 1);
        else unsetenv(m_name);
    }
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(SettingsFolder, ExecutableFolderHoldsTheRunningProgram) {
    const std::string folder = executableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(fs::is_regular_file(folder + "plccore_tests"));
}

TEST(SettingsFolder, AWritableExecutableFolderOfTheUsersOwnIsUsed) {
    TempDir exe;
    TempDir config;
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().string());
    // A fresh TempDir belongs to the test's user and is writable, so the executable folder itself
    // is the answer.
    EXPECT_EQ(settingsFolderFor(folderOf(exe.path())), folderOf(exe.path()));
    EXPECT_FALSE(fs::exists(config.path() / "plcburn")) << "nothing is created that is not used";
}

TEST(SettingsFolder, AnUnusableExecutableFolderFallsBackToTheUserConfigFolder) {
    TempDir exe;
    TempDir config;
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().string());
    const std::string expected = folderOf(config.path() / "plcburn");

    EXPECT_EQ(settingsFolderFor(folderOf(exe.path() / "gone")), expected) << "a folder that is not there";
    EXPECT_EQ(settingsFolderFor(""), expected) << "no executable folder at all";
    // makeSettingsFolder is the step that creates the folder; the following checks show that it
    // exists only after that call.
    EXPECT_FALSE(fs::exists(expected)) << "finding the folder makes nothing: plcburn --help only names it";
    makeSettingsFolder(expected);
    EXPECT_TRUE(fs::is_directory(expected));
}

// Programs installed into the system are shared by every user: their settings go to each user's own
// configuration folder, also when the user may write there, as root may.
TEST(SettingsFolder, AnInstalledProgramKeepsItsSettingsInTheUserConfigFolder) {
    TempDir config;
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().string());
    const std::string expected = folderOf(config.path() / "plcburn");
    for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/opt/plcburn/bin/", "/bin/", "/sbin/"}) {
        EXPECT_TRUE(isSystemFolder(folder)) << folder;
        EXPECT_EQ(settingsFolderFor(folder), expected) << folder;
    }
    // A plain string-prefix test would fail here: "/usrx/bin/" shares the characters of "/usr" but
    // not the whole component, and "/usr/local/../../home/ann/" starts with "/usr/local/" yet
    // resolves outside it.
    for (const char* folder : {"/usrx/bin/", "/home/ann/plcburn/bin/", "/usr/local/../../home/ann/", "/tmp/", "/"})
        EXPECT_FALSE(isSystemFolder(folder)) << folder;
}

// An unpacked copy in a folder someone else owns is not the user's to keep settings in, even when the
// folder lets everyone write (as /tmp does).
TEST(SettingsFolder, AFolderOfAnotherUserFallsBack) {
    TempDir exe;
    TempDir config;
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().string());
    // Making the folder writable by everyone rules out writability as the reason for the fallback,
    // leaving ownership as the only cause.
    fs::permissions(exe.path(), fs::perms::all);
    // Only root can hand the folder to another uid. Otherwise the test uses /tmp when it exists
    // and is owned by someone else, then returns early because its own TempDir belongs to the
    // user.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(exe.path().c_str(), 65534, 65534), 0);  // nobody
    } else if (fs::exists("/tmp") && !folderIsOwnedByUser("/tmp/")) {
        EXPECT_EQ(settingsFolderFor("/tmp/"), folderOf(config.path() / "plcburn"));
        return;
    }
    EXPECT_FALSE(folderIsOwnedByUser(folderOf(exe.path())));
    EXPECT_EQ(settingsFolderFor(folderOf(exe.path())), folderOf(config.path() / "plcburn"));
}

TEST(SettingsFolder, AReadOnlyExecutableFolderFallsBack) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
    TempDir exe;
    TempDir config;
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().string());
    const fs::path readOnly = exe.path() / "bin";
    fs::create_directory(readOnly);
    // Read and execute without write: the folder can be listed and entered, but no file can be
    // made in it.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(settingsFolderFor(folderOf(readOnly)), folderOf(config.path() / "plcburn"));
}

struct ConfigCase {
    const char* what;
    std::optional<std::string> xdgConfigHome;  // relative to the test's folder when not absolute
    // When true, the test's folder is put in front of xdgConfigHome to make it absolute; when
    // false, the value is passed as written, so "xdg" stays relative.
    bool xdgIsAbsolute;
    const char* expected;  // below the test's folder; "home" is HOME
};

// Trace for "a relative one is ignored": XDG_CONFIG_HOME is "xdg" and HOME is base+"home", so both
// calls fall through to HOME, giving base+"home/.config/" and base+"home/.config/plcburn/".
TEST(SettingsFolder, UserConfigFolderFollowsXdgThenHome) {
    const ConfigCase cases[] = {
        {"XDG_CONFIG_HOME overrides", "xdg", true, "xdg/"},
        {"without it, ~/.config", std::nullopt, false, "home/.config/"},
        {"an empty one is unset", "", false, "home/.config/"},
        {"a relative one is ignored", "xdg", false, "home/.config/"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh folder. The two ScopedEnvs end with each iteration, in reverse
        // order, so the next case starts from the process's own values.
        TempDir dir;
        const std::string base = folderOf(dir.path());
        ScopedEnv home("HOME", base + "home");
        std::optional<std::string> xdgValue = c.xdgConfigHome;
        if (xdgValue && c.xdgIsAbsolute) xdgValue = base + *xdgValue;
        ScopedEnv xdg("XDG_CONFIG_HOME", xdgValue);
        EXPECT_EQ(userConfigFolder(), base + c.expected) << c.what;
        // The base+"missing/" folder never exists, so settingsFolderFor always falls back here;
        // this ties its result to userConfigFolder() for every case.
        EXPECT_EQ(settingsFolderFor(base + "missing/"), base + c.expected + "plcburn/") << c.what;
    }
}

}  // namespace
}  // namespace host
