// The host room's Windows answers, run under wine: text at the Win32 boundary, output files, the
// settings' folders, port names and their failures, the console's defaults and the interrupt's event.
#include <windows.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "common/utf8_path.h"
#include "host/interrupts.h"
#include "host/output_file.h"
#include "host/paths.h"
#include "host/serial_device.h"
#include "host/serial_port.h"
#include "host/settings_folder.h"
#include "host/simulator_process.h"
#include "host/terminal.h"
#include "host/win32/com_port.h"
#include "host/win32/text.h"
#include "support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using common::pathFromUtf8;
using wpgtest::TempDir;

// Sets an environment variable (or removes it, for nullopt) for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const wchar_t* name, std::optional<std::string> value) : m_name(name) {
        // _wgetenv reads the C runtime's copy of the environment, and the saved value is narrowed
        // to UTF-8 so that the destructor can pass it back through set.
        if (const wchar_t* old = _wgetenv(name)) m_old = win32::narrow(old);
        set(value);
    }
    ~ScopedEnv() { set(m_old); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const std::optional<std::string>& value) {
        // A nullopt value becomes an empty wide string; given an empty value, _wputenv_s removes
        // the variable from the C runtime's copy.
        const std::wstring text = value ? win32::widen(*value) : std::wstring();
        // Both the C runtime's copy and the process's block, which GetEnvironmentVariableW reads.
        _wputenv_s(m_name, text.c_str());
        // A null value deletes the variable from the process block, whereas an empty string would
        // leave it set but empty; that is why nullopt maps to nullptr here rather than to
        // text.c_str().
        SetEnvironmentVariableW(m_name, value ? text.c_str() : nullptr);
    }
    const wchar_t* m_name;
    std::optional<std::string> m_old;
};

TEST(Win32Text, ConvertsBetweenUtf8AndUtf16) {
    struct Case {
        const char* what;
        std::string utf8;
        std::wstring utf16;
    };
    // The surrogate-pair case turns one four-byte UTF-8 sequence into two UTF-16 units. The NUL
    // case is built with explicit lengths, so a conversion that stopped at the first NUL would
    // fail it.
    const Case cases[] = {
        {"empty", "", L""},
        {"ASCII", "COM3", L"COM3"},
        {"Chinese", "程序.wpg", L"\u7A0B\u5E8F.wpg"},
        {"outside the BMP: a surrogate pair", "\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
        {"NUL inside", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win32::widen(c.utf8), c.utf16) << c.what;
        EXPECT_EQ(win32::narrow(c.utf16), c.utf8) << c.what;
    }
    // An invalid byte becomes U+FFFD, so widening is lossy; for that reason this case is not
    // narrowed back.
    EXPECT_EQ(win32::widen("a\xFFz"), L"a\uFFFDz") << "a byte that is no UTF-8";
}

TEST(Win32Text, SystemMessagesAreOneLineWithoutItsFullStop) {
    for (const DWORD error : {DWORD{ERROR_FILE_NOT_FOUND}, DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_INVALID_PARAMETER}}) {
        const std::string text = win32::systemMessage(error);
        ASSERT_FALSE(text.empty()) << error;
        // The message is checked for no line breaks and no final full stop, so that it can be set
        // inside a longer sentence.
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
        EXPECT_NE(text.back(), '.') << text;
    }
    // For a code without system text, the expected fallback is "error " followed by the code in
    // decimal.
    EXPECT_EQ(win32::systemMessage(0x2345ABCD), "error 591768525") << "a code the system has no text for";
}

TEST(Win32Ports, ComNamesOpenThroughTheDeviceNamespace) {
    struct Case {
        const char* name;
        const wchar_t* path;
    };
    // Only "COM" followed by digits, in any case and other than COM0, gets the "\\.\" device
    // prefix; an already prefixed name is kept, and anything else, including "COM3:" and Unix
    // device paths, passes through unchanged.
    const Case cases[] = {
        {"COM3", L"\\\\.\\COM3"},       {"com12", L"\\\\.\\com12"},    {"COM256", L"\\\\.\\COM256"},
        {"\\\\.\\COM5", L"\\\\.\\COM5"}, {"COM", L"COM"},               {"COM0", L"COM0"},
        {"COMX", L"COMX"},              {"COM3:", L"COM3:"},           {"LPT1", L"LPT1"},
        {"/dev/ttyUSB0", L"/dev/ttyUSB0"},
    };
    for (const Case& c : cases) EXPECT_EQ(win32::comDevicePath(c.name), c.path) << c.name;
}

// A port that is not there is found missing, before and after an attempt to open it.
TEST(Win32Ports, AMissingPortIsFoundMissing) {
    const std::string missing = "COM251";
    // openRefusal judges the name without opening it; here it must report a missing port.
    const std::optional<PortOpenError> refusal = openRefusal(missing);
    ASSERT_TRUE(refusal.has_value()) << "the name is not a DOS device";
    EXPECT_EQ(refusal->kind, PortOpenError::Kind::Missing);
    EXPECT_FALSE(exclusiveUseOverridden(missing));
    EXPECT_EQ(byIdName(missing), "");

    auto port = makeSerialPort();
    PortOpenError error;
    EXPECT_FALSE(port->open(missing, SerialLine{}, error));
    EXPECT_EQ(error.kind, PortOpenError::Kind::Missing) << error.systemWords;
    EXPECT_FALSE(error.systemWords.empty()) << "Windows' own words come along";
    EXPECT_FALSE(port->isOpen());
    // got starts at 1, so the check below shows that a failed read sets it to 0 rather than
    // leaving it as it was.
    std::size_t got = 1;
    std::uint8_t byte = 0;
    EXPECT_EQ(port->read({&byte, 1}, std::chrono::milliseconds(1), got), SerialPort::ReadStatus::Failed);
    EXPECT_EQ(got, 0u);

    SerialLine odd;
    odd.baud = 12345;
    // The same missing name now yields Other instead of Missing, because the unsupported baud rate
    // is reported first.
    EXPECT_FALSE(port->open(missing, odd, error));
    EXPECT_EQ(error.kind, PortOpenError::Kind::Other);
    EXPECT_EQ(error.systemWords, "baud rate 12345 is not supported") << "the rate is checked before the port is touched";
}

// Another program's open port is in use: a COM port is for one program at a time.
TEST(Win32Ports, AccessDeniedIsInUse) {
    // Both access-denied and sharing-violation map to InUse, path-not-found to Missing, and any
    // other code to Other.
    for (const int code : {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION})
        EXPECT_EQ(describeOpenError("COM3", code).kind, PortOpenError::Kind::InUse) << code;
    EXPECT_EQ(describeOpenError("COM3", ERROR_PATH_NOT_FOUND).kind, PortOpenError::Kind::Missing);
    EXPECT_EQ(describeOpenError("COM3", ERROR_GEN_FAILURE).kind, PortOpenError::Kind::Other);
}

TEST(Win32OutputFile, ReplacesTheOutputWhenCommittedAndLeavesNothingOtherwise) {
    TempDir dir;
    const std::string path = dir.folder() + "输出.bin";
    wpgtest::writeText(pathFromUtf8(path), "old");
    std::string error;
    {
        // The OutputFile is destroyed at the end of the block without commit, which must leave the
        // old "old" content and remove its temporary file.
        OutputFile abandoned;
        ASSERT_TRUE(abandoned.open(path, {}, error)) << error;
        std::fputs("half", abandoned.stream());
    }
    EXPECT_EQ(wpgtest::readText(pathFromUtf8(path)), "old") << "not committed: the old output stays";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no temporary left";

    OutputFile output;
    ASSERT_TRUE(output.open(path, {}, error)) << error;
    std::fputs("new\nline", output.stream());
    ASSERT_TRUE(output.commit(error)) << error;
    // "\n" comes back without a carriage return, so the stream writes in binary mode.
    EXPECT_EQ(wpgtest::readText(pathFromUtf8(path)), "new\nline") << "binary: the line end is as written";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Windows' names are case-blind and take both separators: the identity of the file decides.
TEST(Win32OutputFile, AnInputIsNeverTheOutputWhateverItsName) {
    TempDir dir;
    const std::string input = dir.folder() + "Prog.wpg";
    wpgtest::writeText(pathFromUtf8(input), "program");
    // Exact, upper-case and "./" spellings all name the one file; sameFile compares file identity
    // rather than text.
    const std::string sameFiles[] = {input, dir.folder() + "PROG.WPG", dir.folder() + "./prog.wpg"};
    for (const std::string& output : sameFiles) {
        EXPECT_TRUE(sameFile(output, input)) << output;
        OutputFile file;
        std::string error;
        // Each spelling is refused because it is listed among the inputs, and the error names the
        // output as it was typed.
        EXPECT_FALSE(file.open(output, std::span(&input, 1), error)) << output;
        EXPECT_EQ(error, output + " is also an input; refusing to overwrite it");
    }
    EXPECT_FALSE(sameFile(dir.folder() + "other.wpg", input)) << "a file that is not there";
    EXPECT_EQ(wpgtest::readText(pathFromUtf8(input)), "program");
}

TEST(Win32Paths, TheExecutableFolderHoldsTheRunningProgram) {
    const std::string folder = executableFolder();
    ASSERT_FALSE(folder.empty());
    // The Windows folder ends in a backslash, where the POSIX one ends in '/'.
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_TRUE(fs::is_regular_file(pathFromUtf8(folder + "host_win32_tests.exe"))) << folder;
}

TEST(Win32Paths, RenamingNeverReplaces) {
    TempDir dir;
    const std::string from = dir.folder() + "设置.ini";
    const std::string to = dir.folder() + "设置.ini.bak";
    wpgtest::writeText(pathFromUtf8(from), "mine");
    wpgtest::writeText(pathFromUtf8(to), "theirs");
    // With the target present, the rename fails and both files keep their contents; once the
    // target is removed, the same call moves the file.
    EXPECT_FALSE(renameWithoutReplacing(from, to));
    EXPECT_EQ(wpgtest::readText(pathFromUtf8(to)), "theirs");
    EXPECT_EQ(wpgtest::readText(pathFromUtf8(from)), "mine");
    fs::remove(pathFromUtf8(to));
    EXPECT_TRUE(renameWithoutReplacing(from, to));
    EXPECT_EQ(wpgtest::readText(pathFromUtf8(to)), "mine");
    EXPECT_FALSE(fs::exists(pathFromUtf8(from)));
}

TEST(Win32Paths, FoldersOfTheUsersOwnAreWritableAndOwned) {
    TempDir dir;
    EXPECT_TRUE(folderIsWritable(dir.folder()));
    EXPECT_TRUE(folderIsOwnedByUser(dir.folder()));
    // folderIsWritable tests by making a probe in the folder; the folder must be empty again
    // afterwards.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 0) << "the probe is gone";
    EXPECT_FALSE(folderIsWritable(dir.folder() + "gone\\"));
    EXPECT_FALSE(folderIsOwnedByUser(dir.folder() + "gone\\"));
    EXPECT_FALSE(folderIsWritable(""));
}

TEST(Win32Paths, ProgramFilesAndTheWindowsFolderAreTheSystems) {
    // The system folders come from these variables, so the test sets them instead of relying on
    // the machine's own values.
    ScopedEnv programs(L"ProgramFiles", "C:\\Program Files");
    ScopedEnv programs86(L"ProgramFiles(x86)", "C:\\Program Files (x86)");
    ScopedEnv windows(L"SystemRoot", "C:\\windows");
    // Matching ignores case, takes either separator, covers ProgramFiles(x86) and folders below
    // SystemRoot, and counts a root folder itself.
    for (const char* folder : {"C:\\Program Files\\plcburn\\", "c:\\PROGRAM FILES\\plcburn\\",
                               "C:/Program Files/plcburn/", "C:\\Program Files (x86)\\plcburn\\",
                               "C:\\Windows\\System32\\", "C:\\Program Files\\"})
        EXPECT_TRUE(isSystemFolder(folder)) << folder;
    // A longer name, a ".." that leaves Program Files, another drive and the empty string are not
    // system folders.
    for (const char* folder : {"C:\\Program Filesx\\", "C:\\Program Files\\..\\users\\ann\\", "C:\\users\\ann\\",
                               "D:\\Program Files\\plcburn\\", ""})
        EXPECT_FALSE(isSystemFolder(folder)) << folder;
}

// The settings of an installed program go to %APPDATA%\plcburn; an unpacked copy keeps its own.
TEST(Win32Paths, SettingsFolderFollowsAppData) {
    TempDir dir;
    ScopedEnv programs(L"ProgramFiles", "C:\\Program Files");
    {
        ScopedEnv appData(L"APPDATA", dir.folder() + "Roaming");
        EXPECT_EQ(userConfigFolder(), dir.folder() + "Roaming\\");
        EXPECT_EQ(settingsFolderFor("C:\\Program Files\\plcburn\\"), dir.folder() + "Roaming\\plcburn\\");
        // A TempDir is writable and owned by the user, so it is returned as it is.
        EXPECT_EQ(settingsFolderFor(dir.folder()), dir.folder()) << "a copy the user unpacked";
        EXPECT_EQ(settingsFolderFor(dir.folder() + "gone\\"), dir.folder() + "Roaming\\plcburn\\");
    }
    // With a relative or unset APPDATA, userConfigFolder is "" and even an installed program keeps
    // its own folder, since there is nowhere to fall back to.
    for (const std::optional<std::string>& value : {std::optional<std::string>("Roaming"), std::optional<std::string>()}) {
        ScopedEnv appData(L"APPDATA", value);
        EXPECT_EQ(userConfigFolder(), "") << "relative or unset";
        EXPECT_EQ(settingsFolderFor("C:\\Program Files\\plcburn\\"), "C:\\Program Files\\plcburn\\");
    }
}

TEST(Win32Simulator, SaysThatItNeedsTheLinuxBuild) {
    SimulatorProcess simulator;
    std::string error;
    // start returns an empty string and puts the reason into error; powerCycle and stop are then
    // called on a simulator that never started.
    EXPECT_EQ(simulator.start(simulatorArguments({"1k", false, {}}), error), "");
    EXPECT_NE(error.find("--simulate needs the Linux build"), std::string::npos) << error;
    simulator.powerCycle();
    simulator.stop();
    EXPECT_EQ(simulatorProgram(), executableFolder() + "plcsim.exe");
}

TEST(Win32Terminal, AFileIsNoConsole) {
    TempDir dir;
    std::FILE* file = _wfopen((dir.path() / "out.txt").c_str(), L"w");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(isRedrawableTerminal(file));
    // A file that is not a console reports 80 columns.
    EXPECT_EQ(terminalColumns(file), 80);
    std::fclose(file);
}

TEST(Win32Interrupts, ACtrlCSetsTheEventUntilAcknowledged) {
    const WaitHandle handle = watchInterrupts();
    ASSERT_NE(handle, kNoWaitHandle);
    // Asking again returns the same handle rather than a new event.
    EXPECT_EQ(watchInterrupts(), handle) << "the same event when asked again";
    EXPECT_EQ(interruptHandle(), handle);
    const auto event = reinterpret_cast<HANDLE>(handle);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    // CTest starts the tests without a console; one of their own takes the event.
    DWORD processes[1];
    // GetConsoleProcessList returns 0 when the process has no console; AllocConsole gives it one
    // so that GenerateConsoleCtrlEvent has a console to signal. Group 0 sends the event to every
    // process on that console, this one included.
    if (GetConsoleProcessList(processes, 1) == 0) AllocConsole();
    if (GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) == 0)
        GTEST_SKIP() << "this console cannot raise Ctrl-C (wine fails GenerateConsoleCtrlEvent): error " << GetLastError()
                     << "; wine_cli_stop_model* interrupts plcburn.exe through wine's SIGINT instead";
    ASSERT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(interruptSignal(), SIGINT);
    // The event stays set after the Ctrl-C until acknowledgeInterrupt resets it, as the
    // zero-timeout wait that follows checks.
    acknowledgeInterrupt();
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
}

}  // namespace
}  // namespace host
