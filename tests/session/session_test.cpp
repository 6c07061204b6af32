// The window's use cases on the core session: start-up with and without a settings file, the list
// rules, opening, writing and the model rule, seen through what the session shows and saves.
#include "session/session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "download/loader_1k.h"
#include "download/scripted_modbus.h"
#include "recording_session_view.h"
#include "common/code_page.h"
#include "common/utf8_path.h"
#include "support/program_source.h"
#include "support/temp_dir.h"

namespace session {
namespace {

using download::testing::ScriptedModbus;
using testing::RecordingSessionView;
using Lines = std::vector<std::string>;
using settings::ListId;
using settings::ListRef;

class SessionTest : public ::testing::Test {
protected:
    wpgtest::TempDir dir;
    ScriptedModbus modbus;
    RecordingSessionView view;
    SettingsFile store{dir.folder(), "plc_sys", SettingsFile::Access::ReadWrite};
    std::unique_ptr<Session> session = std::make_unique<Session>(modbus, view, view, store);

    std::string program(const std::string& source, const std::string& name = "p.wpg") {
        return dir.write(name, wpgtest::compileSource(source).bytes);
    }
    // The settings file as text (UTF-8), line ends kept.
    std::string settingsText() const {
        return common::fromCodePage(wpgtest::readText(dir.path() / "plc_sys.ini"));
    }
    void writeSettings(const std::string& utf8) {
        const std::string bytes = common::toCodePage(utf8);
        dir.write("plc_sys.ini", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
};

TEST_F(SessionTest, FirstStartShowsTheDefaultsAndWritesThemOut) {
    session->startUp();
    const auto& p = session->selections().positions;
    EXPECT_EQ(p.model, 1);
    EXPECT_EQ(p.ports[plc::kPort1], (plc::PortPositions{0, 1, 9, 10}));
    EXPECT_EQ(p.ports[plc::kExt2], (plc::PortPositions{0, 1, 9, 10}));
    EXPECT_EQ(session->entries({ListId::Protocol, 0})[1], "三菱");
    for (int port = 0; port < kPortCount; ++port) EXPECT_FALSE(session->enabled({ListId::Station, port}));
    EXPECT_TRUE(session->enabled({ListId::HighSpeedOutput1}));
    EXPECT_FALSE(session->enabled({ListId::Model})) << "the model is chosen only through the settings file";
    EXPECT_EQ(view.fileInfo, "未打开文件!");
    EXPECT_EQ(settingsText(),
              "[sysset]\r\nplc_model=1\r\ncom_id=0\r\nuart_mode=0\r\nuart_bps=9\r\nuart_id=10\r\nuart_con=1\r\n"
              "uart2_mode=0\r\nuart2_bps=9\r\nuart2_id=10\r\nuart2_con=1\r\nuart3_mode=0\r\nuart3_bps=9\r\n"
              "uart3_id=10\r\nuart3_con=1\r\nm_hs_in=0\r\nm_hs_out=0\r\nm_hs_out2=0\r\nfile_path=\r\n"
              "file_info=未打开文件!\r\ncom_port=\r\n");
}

TEST_F(SessionTest, StartUpRestoresTheLastFileWithoutTranslatingIt) {
    const std::string path = program("LD X0\nOUT Y0\nEND");
    writeSettings("[sysset]\r\nfile_path=" + path + "\r\nfile_info=文件名:p.wpg 文件大小:85 代码量:20\r\n");
    session->startUp();
    EXPECT_EQ(view.path, path);
    EXPECT_EQ(view.fileInfo, "文件名:p.wpg 文件大小:85 代码量:20");
    EXPECT_TRUE(view.listing.starts_with("LD   X0")) << view.listing;
    EXPECT_EQ(session->codeImage().count, 0);
    EXPECT_TRUE(view.take().empty()) << "nothing to say";
}

TEST_F(SessionTest, StartUpWithTheLastFileGoneSaysSoOnlyInTheLabel) {
    writeSettings("[sysset]\r\nfile_path=" + dir.path().string() + "/gone.wpg\r\nfile_info=文件名:gone.wpg\r\n");
    session->startUp();
    EXPECT_EQ(view.path, "");
    EXPECT_EQ(view.fileInfo, "未找到文件!");
    EXPECT_TRUE(view.take().empty());
    EXPECT_NE(settingsText().find("file_path=\r\nfile_info=未找到文件!\r\n"), std::string::npos);
}

// The first model has no high-speed outputs. Start-up saves what it read before the rule applies, so
// the file keeps the stored positions until the next change.
TEST_F(SessionTest, FirstModelHoldsTheHighSpeedOutputsAtNotUsed) {
    writeSettings("[sysset]\r\nplc_model=0\r\nm_hs_out=3\r\nm_hs_out2=2\r\n");
    session->startUp();
    EXPECT_EQ(session->position({ListId::HighSpeedOutput1}), 0);
    EXPECT_EQ(session->position({ListId::HighSpeedOutput2}), 0);
    EXPECT_FALSE(session->enabled({ListId::HighSpeedOutput1}));
    EXPECT_FALSE(session->enabled({ListId::HighSpeedOutput2}));
    EXPECT_NE(settingsText().find("m_hs_out=3\r\nm_hs_out2=2\r\n"), std::string::npos);
    session->select({ListId::Baud, 0}, 3);
    EXPECT_NE(settingsText().find("m_hs_out=0\r\nm_hs_out2=0\r\n"), std::string::npos);

    // The header a write sends follows the rule, as the one the window shows does.
    session->setPathText(program("END"));
    ASSERT_EQ(session->prepareDownload(), WriteResult::Ready);
    EXPECT_EQ(session->parameterBlock().highSpeedOutputs, 0);
    EXPECT_EQ(session->parameterBlock().modelCode, plc::modelAt(0)->modelCode);
}

TEST_F(SessionTest, ModeAndProtocolDecideTheProtocolListAndTheStation) {
    session->startUp();
    for (int port = 0; port < kPortCount; ++port) {
        const ListRef mode{ListId::Mode, port};
        const ListRef protocol{ListId::Protocol, port};
        const ListRef station{ListId::Station, port};

        session->select(mode, 1);
        EXPECT_EQ(session->entries(protocol).size(), 3u);
        EXPECT_EQ(session->entries(protocol)[0], "端口扩展");
        EXPECT_EQ(session->position(protocol), 0);
        EXPECT_FALSE(session->enabled(station)) << "a master has no station";
        EXPECT_TRUE(session->enabled(protocol));
        session->select(protocol, 2);
        EXPECT_FALSE(session->enabled(station));

        session->select(mode, 0);
        EXPECT_EQ(session->entries(protocol)[0], "MODBUS");
        EXPECT_EQ(session->position(protocol), 0);
        EXPECT_TRUE(session->enabled(station));
        session->select(protocol, 1);
        EXPECT_FALSE(session->enabled(station)) << "三菱 has no station";
        session->select(protocol, 0);
        EXPECT_TRUE(session->enabled(station));
    }
    // Every change is saved at once.
    session->select({ListId::Station, 2}, 255);
    EXPECT_NE(settingsText().find("uart3_id=255\r\nuart3_con=0\r\n"), std::string::npos);
}

TEST_F(SessionTest, OpenShowsTheFileAndKeepsItForTheNextStart) {
    session->startUp();
    const std::string path = program("LD X0\nOUT Y0\nEND", "blink.wpg");
    ASSERT_TRUE(session->OnOpenFile(path));
    EXPECT_EQ(view.path, path);
    EXPECT_EQ(view.fileInfo, "文件名:blink.wpg 文件大小:85 代码量:20");
    EXPECT_EQ(view.info, "PLC代码量为:20");
    EXPECT_TRUE(view.listing.starts_with("LD   X0"));
    EXPECT_NE(settingsText().find("file_path=" + path + "\r\nfile_info=文件名:blink.wpg 文件大小:85 代码量:20\r\n"),
              std::string::npos);
}

// File names are UTF-8 wherever they come from: a Chinese program name and a settings file in a Chinese
// folder keep their characters on every system (Windows' narrow file names are its ANSI code page).
TEST_F(SessionTest, ChineseFileNamesKeepTheirCharacters) {
    session->startUp();
    ASSERT_TRUE(session->OnOpenFile(program("LD X0\nOUT Y0\nEND", "程序.wpg")));
    EXPECT_TRUE(view.fileInfo.starts_with("文件名:程序.wpg ")) << view.fileInfo;

    const std::string folder = dir.folder() + "设置";
    std::filesystem::create_directory(common::pathFromUtf8(folder));
    SettingsFile chinese = SettingsFile::atPath(folder + "/plc_sys.ini", SettingsFile::Access::ReadWrite);
    EXPECT_EQ(chinese.path(), common::utf8FromPath(common::pathFromUtf8(folder) / "plc_sys.ini"));
    chinese.save(settings::defaultSettings());
    EXPECT_TRUE(std::filesystem::is_regular_file(common::pathFromUtf8(folder) / "plc_sys.ini"));
    EXPECT_TRUE(chinese.load().has_value());
}

// A failed open leaves the path, listing and labels of the last good one; only a file that does not
// translate changes the file-information label.
TEST_F(SessionTest, FailedOpensKeepWhatWasShown) {
    session->startUp();
    const std::string good = program("LD X0\nEND", "good.wpg");
    ASSERT_TRUE(session->OnOpenFile(good));
    view.take();
    struct Case {
        const char* name;
        std::string path;
        Lines shown;
        std::string fileInfo;
    };
    const std::string goodInfo = view.fileInfo;
    const Case cases[] = {
        {"missing", dir.path().string() + "/missing.wpg", {"message 文件打开错误,请确认文件!"}, goodInfo},
        {"sfc", program("mode 80000000\nEND", "sfc.wpg"),
         {"message 请将<SFC>格式的文件转换成梯形图模式再打开!", "message 文件打开错误,请确认文件!"}, goodInfo},
        {"broken", program("mode 01020304\nEND", "broken.wpg"),
         {"message 文件已经被破坏!", "message 文件打开错误,请确认文件!"}, goodInfo},
        {"noValidCode", program("signature 40 00 23 01\nLD X1\nEND", "bad.wpg"), {"message 文件打开错误,请确认文件!"},
         "文件错误,无有效代码"},
    };
    for (const auto& c : cases) {
        view.fileInfo = goodInfo;
        EXPECT_FALSE(session->OnOpenFile(c.path)) << c.name;
        EXPECT_EQ(view.take(), c.shown) << c.name;
        EXPECT_EQ(view.path, good) << c.name;
        EXPECT_TRUE(view.listing.starts_with("LD   X0")) << c.name;
        EXPECT_EQ(view.fileInfo, c.fileInfo) << c.name;
    }
}

TEST_F(SessionTest, WriteRefusalsShowTheirTextAndOpenNoPort) {
    struct Case {
        const char* name;
        std::string path;
        WriteResult result;
        Lines shown;
    };
    const Case cases[] = {
        {"noPath", "", WriteResult::NoFile, {"message 请先打开文件!"}},
        {"missing", dir.path().string() + "/missing.wpg", WriteResult::FileRefused,
         {"message 文件打开错误,请确认文件!"}},
        {"sfc", program("mode 80000000\nEND", "a.wpg"), WriteResult::FileRefused,
         {"message 请将<SFC>格式的文件转换成梯形图模式再打开!", "message 文件打开错误,请确认文件!"}},
        {"badSignature", program("signature 40 00 23 01\nLD X0\nEND", "b.wpg"), WriteResult::FileRefused,
         {"info PLC文件大小为:78", "message PLC文件错误,请确认PLC文件"}},
        {"unsupported", program("LD X0\nSFTR X0 M0 K16 K1\nNEG D0\nEND", "c.wpg"), WriteResult::Unsupported,
         {"info PLC文件大小为:108", "message 文件中有<2>个不支持的指令,请修改后再上传"}},
    };
    for (const auto& c : cases) {
        session->setPathText(c.path);
        EXPECT_EQ(session->OnWriteProgram(), c.result) << c.name;
        EXPECT_EQ(view.take(), c.shown) << c.name;
        EXPECT_TRUE(modbus.take().empty()) << c.name;
    }
}

TEST_F(SessionTest, WriteTranslatesAndHandsTheImageToTheLink) {
    session->startUp();
    session->selectPort(0, "/dev/ttyUSB0");
    session->setPathText(program("LD X0\nOUT Y0\nEND"));
    view.take();
    EXPECT_EQ(session->OnWriteProgram(), WriteResult::Started);
    EXPECT_TRUE(session->link().linkOpen());
    EXPECT_EQ(session->link().imageSize(), 1024u);
    EXPECT_EQ(session->codeImage().count, 20);
    EXPECT_EQ(view.take().front(), "info PLC文件大小为:85");
    EXPECT_EQ(modbus.calls.front().find("init /dev/ttyUSB0"), 0u) << modbus.calls.front();
    EXPECT_NE(settingsText().find("com_id=0\r\n"), std::string::npos);
    EXPECT_TRUE(settingsText().ends_with("com_port=/dev/ttyUSB0\r\n")) << "the device is kept for the next start";

    modbus.local[download::loader1k::kRegCommand] = 2000;
    session->onModbusNotify(download::kModbusAnswer);
    ASSERT_EQ(modbus.lastBlock.size(), 64u);
    EXPECT_EQ(modbus.lastBlock[0], 0x0801) << "item 0's code word goes first";
    EXPECT_EQ(modbus.lastBlock[1], 0x9901);

    // A second write while the first runs is refused and disturbs nothing.
    modbus.take();
    view.take();
    EXPECT_EQ(session->OnWriteProgram(), WriteResult::Busy);
    EXPECT_EQ(view.take(), (Lines{"message 正在烧写中,请稍等!"}));
    EXPECT_TRUE(modbus.take().empty());
}

// The link holds one exchange at a time: the session refuses a second write with the system's box, and
// the running one goes on untouched.
TEST_F(SessionTest, SecondWriteWhileBusyDoesNotDisturb) {
    session->startUp();
    session->select({ListId::Model}, 0);
    session->selectPort(0, "COM3");
    session->setPathText(program("LD X0\nOUT Y0\nEND"));
    ASSERT_EQ(session->OnWriteProgram(), WriteResult::Started);
    modbus.local[1984] = 65012;
    modbus.local[1985] = 65258;
    session->onModbusNotify(download::kModbusAnswer);
    modbus.take();
    view.take();
    session->select({ListId::Model}, 1);
    EXPECT_EQ(session->OnWriteProgram(), WriteResult::Busy);
    EXPECT_EQ(view.take(), (Lines{"message 正在烧写中,请稍等!"}));
    EXPECT_TRUE(modbus.take().empty());
    EXPECT_EQ(session->link().state(), download::LinkState::Wait4kReady);
    EXPECT_EQ(session->link().imageSize(), 4096u);
}

// A write the link ended before the download began says how, each its own way: the port would not open,
// the prompt was not answered, or the port went away while it showed.
TEST_F(SessionTest, WriteThatNeverBeganSaysWhy) {
    struct Case {
        const char* name;
        bool portOpens;
        bool accept;
        bool lostWhilePrompting;
        WriteResult result;
    };
    const Case cases[] = {
        {"portFailed", false, true, false, WriteResult::PortFailed},
        {"declined", true, false, false, WriteResult::Declined},
        {"lostWhilePrompting", true, true, true, WriteResult::LinkLost},
    };
    session->startUp();
    session->selectPort(0, "/dev/ttyUSB0");
    session->setPathText(program("LD X0\nOUT Y0\nEND"));
    for (const Case& c : cases) {
        modbus.portOpens = c.portOpens;
        view.acceptPowerCycle = c.accept;
        view.whilePrompting = [&] {
            if (c.lostWhilePrompting) session->onModbusNotify(download::kModbusLinkLost);
        };
        EXPECT_EQ(session->OnWriteProgram(), c.result) << c.name;
        EXPECT_FALSE(session->link().linkOpen()) << c.name;
    }
}

// A port for this run only (the simulated PLC's terminal) is what the link opens, for writing and running
// alike; with none (the saved one is missing) nothing is opened, and both end as a port that would not
// open, naming the saved one. The user's saved port outlives every save.
TEST_F(SessionTest, PortForThisRunIsOpenedButNeverSaved) {
    writeSettings("[sysset]\r\ncom_id=2\r\ncom_port=/dev/ttyUSB0\r\n");
    session->startUp();
    session->setPathText(program("LD X0\nOUT Y0\nEND"));
    for (const std::string device : {"/dev/pts/7", ""}) {
        session->usePortForThisRun(device);
        session->select({ListId::Baud, 0}, 3);  // a choice saves
        EXPECT_EQ(session->linkPort(), device);
        for (const bool write : {true, false}) {
            modbus.calls.clear();
            view.take();
            if (write)
                EXPECT_EQ(session->OnWriteProgram(),
                          device.empty() ? WriteResult::PortFailed : WriteResult::Started);
            else
                session->OnRunPlc();
            if (device.empty()) {
                EXPECT_TRUE(modbus.calls.empty()) << "nothing is opened in the missing port's place";
                ASSERT_TRUE(session->link().ending().has_value());
                const download::ExchangeEnd& ending = *session->link().ending();
                EXPECT_EQ(ending.outcome, download::LinkOutcome::PortFailed);
                EXPECT_EQ(ending.port, "/dev/ttyUSB0") << "the saved port, named";
                ASSERT_TRUE(ending.openError.has_value());
                EXPECT_EQ(ending.openError->kind, host::PortOpenError::Kind::Missing);
                const Lines shown = view.take();
                ASSERT_GE(shown.size(), 2u);
                EXPECT_EQ(Lines(shown.end() - 2, shown.end()),
                          (Lines{"message 串口无法打开,请确认串口设备及串口号!", "info 串口无法打开,请确认串口设备及串口号!"}));
                EXPECT_TRUE(view.details.back().starts_with("/dev/ttyUSB0 is not on this computer")) << view.details.back();
            } else {
                ASSERT_FALSE(modbus.calls.empty());
                EXPECT_EQ(modbus.calls.front().find("init " + device + " "), 0u) << modbus.calls.front();
            }
            session->OnStopOperation();
        }
        EXPECT_NE(settingsText().find("com_id=2\r\n"), std::string::npos) << device;
        EXPECT_TRUE(settingsText().ends_with("com_port=/dev/ttyUSB0\r\n")) << device;
    }
    // Choosing a port again makes it the saved one, and the link's.
    session->selectPort(1, "/dev/ttyS1");
    EXPECT_EQ(session->linkPort(), "/dev/ttyS1");
    EXPECT_TRUE(settingsText().ends_with("com_port=/dev/ttyS1\r\n"));
}

TEST_F(SessionTest, ModelWithoutSelectionIsRefusedUntilTheUserChoosesOne) {
    writeSettings("[sysset]\r\nplc_model=5\r\n");
    session->startUp();
    EXPECT_TRUE(session->enabled({ListId::HighSpeedOutput1})) << "no model, no rule";
    session->setPathText(program("END"));
    EXPECT_EQ(session->OnWriteProgram(), WriteResult::NoModel);
    EXPECT_EQ(view.take().back(), "message 请选择PLC型号!");
    EXPECT_FALSE(session->link().linkOpen());
    EXPECT_TRUE(modbus.take().empty());

    // The list stays open to the user, who chooses; the model handling runs and saves.
    EXPECT_TRUE(session->enabled({ListId::Model}));
    session->select({ListId::Model}, 0);
    EXPECT_EQ(session->selections().positions.model, 0);
    EXPECT_FALSE(session->enabled({ListId::HighSpeedOutput1})) << "the first model's rule";
    EXPECT_NE(settingsText().find("plc_model=0\r\n"), std::string::npos);
    EXPECT_TRUE(session->enabled({ListId::Model})) << "a slip can be put right";
}

// What is at `path`, in enough detail to see that nothing wrote to it or replaced it.
std::string snapshot(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    const fs::file_status status = fs::symlink_status(path);
    switch (status.type()) {
        case fs::file_type::not_found: return "nothing";
        case fs::file_type::symlink: return "link to " + fs::read_symlink(path).string();
        case fs::file_type::directory: return "folder";
        default: break;
    }
    return "file of " + std::to_string(fs::file_size(path)) + " bytes, mode " +
           std::to_string(static_cast<unsigned>(status.permissions())) + ", written " +
           std::to_string(fs::last_write_time(path).time_since_epoch().count());
}

// A settings file that is there but that the window will not read, and the reason it gives.
struct RefusedFile {
    const char* what;
    void (*make)(const std::filesystem::path& file);
    const char* reason;
};

const RefusedFile kRefusedFiles[] = {
    {"a valid file over 1 MiB",
     [](const std::filesystem::path& file) {
         std::string text = "[sysset]\r\nplc_model=0\r\nuart_bps=3\r\nfile_path=/w/p.wpg\r\npad=";
         text.resize((std::size_t{1} << 20) + 1, 'x');
         wpgtest::writeText(file, text);
     },
     "larger than 1 MiB, more than any settings file"},
    {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); },
     "Is a directory"},
#if !defined(_WIN32)  // Windows has neither /proc nor permission bits that a read obeys
    // The kernel answers a read of a process's memory at address 0 with an I/O error.
    {"a file whose read fails",
     [](const std::filesystem::path& file) { std::filesystem::create_symlink("/proc/self/mem", file); },
     "Input/output error"},
    {"a file without read permission",
     [](const std::filesystem::path& file) {
         wpgtest::writeText(file, "[sysset]\r\nuart_bps=3\r\n");
         std::filesystem::permissions(file, std::filesystem::perms::none);
     },
     "Permission denied"},
#endif
};

// A settings file that we refuse to read holds someone's set-up: the window starts with the defaults,
// says why once, writes nothing, and at the first choice keeps the file as plc_sys.ini.bak.
TEST(SessionSettings, AFileThatIsNotReadIsKeptAndMovedAsideAtTheFirstChoice) {
    for (const RefusedFile& c : kRefusedFiles) {
        SCOPED_TRACE(c.what);
        if (std::string_view(c.reason) == "Permission denied" && wpgtest::permissionsIgnored()) continue;  // root reads all
        wpgtest::TempDir dir;
        const std::filesystem::path file = dir.path() / "plc_sys.ini";
        const std::filesystem::path backup = dir.path() / "plc_sys.ini.bak";
        c.make(file);
        const std::string before = snapshot(file);
        ScriptedModbus modbus;
        RecordingSessionView view;
        SettingsFile store{dir.folder(), "plc_sys", SettingsFile::Access::ReadWrite};
        Session session(modbus, view, view, store);

        session.startUp();
        EXPECT_EQ(session.selections(), settings::defaultSettings());
        EXPECT_EQ(view.take(), (Lines{"info plc_sys.ini not read (" + std::string(c.reason) +
                                      "): the defaults are shown, and the file stays untouched until you change a "
                                      "choice; it is then kept as " + backup.string() + "."}));
        EXPECT_EQ(snapshot(file), before) << "start-up writes nothing";
        EXPECT_EQ(snapshot(backup), "nothing");

        session.select({ListId::Baud, 0}, 4);
        EXPECT_EQ(snapshot(backup), before) << "moved aside, as it was";
        const auto saved = settings::readSettings(dir.folder());
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->positions.ports[plc::kPort1].baud, 4);
        session.select({ListId::Baud, 0}, 5);
        EXPECT_EQ(snapshot(backup), before) << "one move only";
        EXPECT_EQ(settings::readSettings(dir.folder())->positions.ports[plc::kPort1].baud, 5);
    }
}

// Opening a program is a choice as well; with the backup's name taken, nothing is saved at all.
TEST_F(SessionTest, ARefusedFileIsNeverWrittenOverWhileItsBackupsNameIsTaken) {
    kRefusedFiles[0].make(dir.path() / "plc_sys.ini");
    dir.write("plc_sys.ini.bak", {'o', 'l', 'd'});
    const std::string before = snapshot(dir.path() / "plc_sys.ini");
    session->startUp();
    EXPECT_EQ(view.take(), (Lines{"info plc_sys.ini not read (larger than 1 MiB, more than any settings file): the "
                                  "defaults are shown, and no choice is saved while " +
                                  (dir.path() / "plc_sys.ini.bak").string() +
                                  " exists, so that the file is not lost."}));
    session->select({ListId::Baud, 0}, 4);
    EXPECT_TRUE(session->OnOpenFile(program("LD X0\nOUT Y0\nEND")));
    EXPECT_EQ(snapshot(dir.path() / "plc_sys.ini"), before);
    EXPECT_EQ(wpgtest::readText(dir.path() / "plc_sys.ini.bak"), "old");
    EXPECT_EQ(session->position({ListId::Baud, 0}), 4) << "the choice holds for this run";

    // Once the backup is out of the way, the next choice keeps the file there and saves.
    std::filesystem::remove(dir.path() / "plc_sys.ini.bak");
    session->select({ListId::Baud, 0}, 5);
    EXPECT_EQ(snapshot(dir.path() / "plc_sys.ini.bak"), before);
    EXPECT_NE(settingsText().find("uart_bps=5\r\n"), std::string::npos);
}

// A file that can be read is the window's, whatever it holds: what it lacks takes the defaults, and the
// start-up writes the set-up over it, as always.
TEST_F(SessionTest, AReadableFileWithForeignContentIsReadAndWrittenOver) {
    dir.write("plc_sys.ini", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13});
    session->startUp();
    EXPECT_EQ(session->selections(), settings::defaultSettings());
    EXPECT_TRUE(view.take().empty());
    EXPECT_TRUE(settingsText().starts_with("[sysset]\r\nplc_model=1\r\n"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "plc_sys.ini.bak"));
}


// What a window adds beneath its information line once an exchange has ended.
TEST(ExchangeNote, SaysWhyADownloadWasGivenUpAndWhenAnswersCameLate) {
    using namespace std::chrono_literals;
    struct Case {
        const char* what;
        download::LinkOutcome outcome;
        std::optional<std::chrono::microseconds> delay;
        std::vector<std::string> says;  // empty: nothing to add
    };
    const Case cases[] = {
        {"a quick clean burn", download::LinkOutcome::Downloaded, 1200us, {}},
        {"no answer at all", download::LinkOutcome::LinkLost, std::nullopt, {}},
        {"given up", download::LinkOutcome::NoProgress, 800us, {"1500 answers", "Check the cable and the adapter"}},
        {"slow answers", download::LinkOutcome::Downloaded, 12345us, {"12.3 ms", "Latency Timer"}},
        {"given up behind a slow adapter", download::LinkOutcome::NoProgress, 16ms, {"1500 answers", "16.0 ms"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string note = exchangeNote(c.outcome, c.delay);
        EXPECT_EQ(note.empty(), c.says.empty()) << note;
        for (const std::string& part : c.says) EXPECT_NE(note.find(part), std::string::npos) << note;
    }
}

}  // namespace
}  // namespace session
