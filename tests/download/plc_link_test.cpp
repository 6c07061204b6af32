#include "download/plc_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>

#include "download/block_checksum.h"
#include "download/loader_1k.h"
#include "download/loader_4k.h"
#include "recording_view.h"
#include "scripted_modbus.h"

namespace download {
namespace {

using testing::RecordingView;
using testing::ScriptedModbus;
using Lines = std::vector<std::string>;
constexpr plc::Loader k4k = plc::Loader::Page4k;
constexpr plc::Loader k1k = plc::Loader::Page1k;

// The test plays the PLC: it sets what the library would have read and sends the notification.
class PlcLinkScenario : public ::testing::Test {
protected:
    ScriptedModbus modbus;
    RecordingView view;
    PlcLink link{modbus, view};

    void answer(std::initializer_list<std::pair<std::uint16_t, std::uint16_t>> registers) {
        for (const auto& [reg, value] : registers) modbus.local[reg] = value;
        link.OnModbusNotify(kModbusAnswer);
    }

    // What the PLC computes over the last block it was sent.
    std::uint16_t sumOfLastBlock() const {
        std::vector<std::uint8_t> bytes;
        for (std::uint16_t word : modbus.lastBlock) {
            bytes.push_back(static_cast<std::uint8_t>(word));
            bytes.push_back(static_cast<std::uint8_t>(word >> 8));
        }
        return blockChecksum(bytes.data(), bytes.size());
    }

    plc::Loader model = k4k;

    void startDownload(std::size_t imageBytes, plc::Loader loader) {
        model = loader;
        std::vector<std::uint8_t> image(imageBytes);
        std::iota(image.begin(), image.end(), std::uint8_t{1});
        link.startDownload(image, loader, "COM3");
    }

    // Plays the loader behind the library, one answer at a time: its status register shows the mode
    // the last command put it in, and it sums every block it is sent. A register is refreshed only
    // where a read of it is queued, as the library does.
    void answerAsLoader() {
        if (model == k4k) {
            const bool transfer = modbus.written[loader4k::kRegCommand] == loader4k::kCmdTransfer;
            refresh(loader4k::kRegCommand, transfer ? loader4k::kCmdTransfer : loader4k::kStatusReady);
            refresh(loader4k::kRegIdentity, loader4k::kIdentityPresent);
            if (!modbus.lastBlock.empty()) modbus.local[loader4k::kRegChecksum] = sumOfLastBlock();
        } else {
            std::uint16_t status = kPowerUpStatus1k;
            if (modbus.written[loader1k::kRegCommand] == loader1k::kCmdBlock) status = loader1k::kCmdBlock;
            if (modbus.written[loader1k::kRegCommand] == loader1k::kCmdProgramPage) status = loader1k::kStatusReady;
            refresh(loader1k::kRegCommand, status);
            if (!modbus.lastBlock.empty()) modbus.local[loader1k::kRegChecksum] = sumOfLastBlock();
        }
        link.OnModbusNotify(kModbusAnswer);
    }
    void refresh(std::uint16_t reg, std::uint16_t value) {
        if (modbus.isRead(reg)) modbus.local[reg] = value;
    }
    // Switched off and on: the loader forgets every command and shows what it shows at power-up.
    void restartLoader() { modbus.written.clear(); }
    static constexpr std::uint16_t kPowerUpStatus1k = 2001;

    // Answers as the loader until the download ends.
    void runToTheEnd() {
        for (int answers = 0; link.state() != LinkState::Idle && answers < 1000; ++answers) answerAsLoader();
    }
};

TEST_F(PlcLinkScenario, Download4kFindsTheLoaderAndErasesTheWholeImage) {
    startDownload(72, k4k);
    EXPECT_EQ(modbus.take(), (Lines{
                                 "init COM3 8,2,0 38400",  // port, 8 data bits, even parity, one stop bit, baud
                                 "property 5,5,50",        // frame gap ms, character time-out ms, answer time-out ms
                                 "read 1984 x8",           // status, identity and the six registers after them
                                 "mark 1984=0",            // status: no answer yet
                                 "mark 1985=0",            // identity: no answer yet
                             }));
    EXPECT_EQ(view.take(), (Lines{"prompt 下载步骤: 1.断开PLC的电源. 2.点击本框中的[确定]. 3.接上PLC电源.",
                                  "buttons off", "info 请给PLC加电,连接PLC中..."}));
    EXPECT_EQ(link.imageSize(), 4096u);

    answer({{1984, 0}, {1985, 65258}});
    EXPECT_EQ(link.state(), LinkState::Wait4kLoader) << "not ready yet";
    answer({{1984, 65014}, {1985, 65258}});  // transfer mode also counts as present here
    EXPECT_EQ(link.state(), LinkState::Wait4kReady);
    EXPECT_EQ(modbus.take(), (Lines{
                                 "delete reads",
                                 "delete writes",
                                 "write 1993 4096 0 0 3",  // erase length 4096 (low, high), start 0x30000 (low, high)
                                 "write 1984 65002",       // command: erase
                                 "read 1984 x2",           // status and identity
                                 "mark 1984=0",            // status: no answer yet
                                 "mark 1985=0",            // identity: no answer yet
                                 "mark 1970=42405",        // checksum: 0xA5A5, no block summed yet
                             }));
    EXPECT_EQ(view.take(), (Lines{"info 正在擦除数据..."}));

    answer({{1984, 65014}, {1985, 65258}});
    EXPECT_EQ(link.state(), LinkState::Wait4kReady) << "transfer mode is not ready after an erase";
    answer({{1984, 65012}, {1985, 65258}});
    EXPECT_EQ(link.state(), LinkState::Send4kBlock);
    EXPECT_EQ(modbus.take(), (Lines{
                                 "delete reads",
                                 "delete writes",
                                 "write 1984 65014",               // command: transfer
                                 "read 1984 x1",                   // status alone
                                 "mark 1984=0",                    // status: no answer yet
                                 "block 2048 x112 read 1970 x1",   // page buffer from byte 0, 112 registers; checksum
                                 "mark 1970=0",                    // checksum: the first block's marker
                                 "read 1970 x1",                   // checksum, again and again
                             }));
    EXPECT_EQ(view.info, "共4096,当前进度0.00% ...");
}

TEST_F(PlcLinkScenario, Download4kSendsAPageInBlocksAndProgramsIt) {
    startDownload(72, k4k);
    answer({{1984, 65012}, {1985, 65258}});
    answer({{1984, 65012}, {1985, 65258}});
    modbus.take();

    std::vector<std::string> blocks;
    for (int block = 0; block < 19; ++block) {
        blocks.push_back(std::to_string(modbus.lastBlockStart) + " x" + std::to_string(modbus.lastBlock.size()));
        answer({{1984, 65014}, {1970, sumOfLastBlock()}});
    }
    EXPECT_EQ(blocks.front(), "2048 x112");
    EXPECT_EQ(blocks[17], std::to_string(2048 + 17 * 112) + " x112");
    EXPECT_EQ(blocks.back(), "4064 x32") << "page offset 4032: the last 64 bytes";
    EXPECT_EQ(link.sentOffset(), 4096u);
    // Before the page is programmed, the loader must say afresh that it is still in transfer mode.
    EXPECT_EQ(link.state(), LinkState::Confirm4kPage);
    const Lines calls = modbus.take();
    const Lines pageEnd(calls.end() - 5, calls.end());
    EXPECT_EQ(pageEnd, (Lines{
                           "delete reads",
                           "delete writes",
                           "write 1995 0 3",  // page address 0x30000 (low, high)
                           "read 1984 x1",    // status alone: still in transfer mode?
                           "mark 1984=0",     // status: no answer yet
                       }));
    answer({{1984, 0}});
    EXPECT_EQ(link.state(), LinkState::Confirm4kPage) << "the marker is no answer";
    answer({{1984, 65014}});
    EXPECT_EQ(link.state(), LinkState::Wait4kReady);
    EXPECT_EQ(modbus.take(), (Lines{
                                 "delete reads",
                                 "delete writes",
                                 "write 1984 65005",  // command: program the page
                                 "read 1984 x2",      // status and identity
                                 "mark 1984=0",       // status: no answer yet
                                 "mark 1985=0",       // identity: no answer yet
                             }));

    answer({{1984, 65012}, {1985, 65258}});
    EXPECT_EQ(link.state(), LinkState::Idle);
    EXPECT_EQ(modbus.take(), (Lines{"close"}));
    const Lines shown = view.take();
    const Lines end(shown.end() - 6, shown.end());
    EXPECT_EQ(end, (Lines{"info 共4096,当前进度98.43% ...", "info 烧写完成!共4096!", "message PLC程序烧写成功!",
                          "hide progress", "info PLC程序烧写成功!", "buttons on"}));
    EXPECT_EQ(view.outcomes, std::vector<LinkOutcome>{LinkOutcome::Downloaded});
}

TEST_F(PlcLinkScenario, Download4kResendsDamagedBlocksAndCountsThem) {
    startDownload(72, k4k);
    answer({{1984, 65012}, {1985, 65258}});
    answer({{1984, 65012}, {1985, 65258}});
    modbus.take();

    answer({{1984, 65014}, {1970, 0xA5A5}});
    EXPECT_EQ(link.sentOffset(), 0u);
    EXPECT_EQ(link.resendCount(), 0u) << "the marker means no answer yet";
    EXPECT_TRUE(modbus.take().empty());

    const std::uint16_t good = sumOfLastBlock();
    answer({{1984, 65014}, {1970, static_cast<std::uint16_t>(good + 1)}});
    EXPECT_EQ(link.resendCount(), 1u);
    EXPECT_EQ(modbus.take(), (Lines{
                                 "delete reads",
                                 "delete writes",
                                 "block 2048 x112 read 1970 x1",  // the same block again; checksum
                                 "mark 1970=42405",               // checksum: 0xA5A5, no answer yet
                                 "read 1970 x1",                  // checksum, again and again
                             }));
    answer({{1984, 65014}, {1970, 0}});
    EXPECT_EQ(link.resendCount(), 2u);

    runToTheEnd();
    EXPECT_EQ(view.shown[view.shown.size() - 5], "info 烧写完成!共4096! 2");
}

TEST_F(PlcLinkScenario, Download4kSecondPageIsProgrammedAtItsAddress) {
    startDownload(4097, k4k);
    EXPECT_EQ(link.imageSize(), 8192u);
    Lines pageWrites;
    while (link.state() != LinkState::Idle) {
        answerAsLoader();
        for (const auto& call : modbus.take())
            if (call.starts_with("write 1995")) pageWrites.push_back(call);
    }
    EXPECT_EQ(pageWrites, (Lines{"write 1995 0 3", "write 1995 4096 3"}));
    EXPECT_EQ(view.outcomes, std::vector<LinkOutcome>{LinkOutcome::Downloaded});
}

TEST_F(PlcLinkScenario, Download1kRunsPageByPage) {
    startDownload(72, k1k);
    EXPECT_EQ(link.imageSize(), 1024u);
    EXPECT_EQ(modbus.take(), (Lines{
                                 "init COM3 8,2,0 38400",  // port, 8 data bits, even parity, one stop bit, baud
                                 "property 5,5,50",        // frame gap ms, character time-out ms, answer time-out ms
                                 "read 984 x1",            // status
                                 "mark 984=43690",         // status: 0xAAAA, looking for the loader
                             }));
    answer({{984, 0xAAAA}});
    EXPECT_EQ(link.state(), LinkState::Wait1kLoader);

    answer({{984, 2000}});
    EXPECT_EQ(link.state(), LinkState::Send1kBlock);
    EXPECT_EQ(modbus.take(), (Lines{
                                 "write 984 61001",             // command: a block follows
                                 "block 1024 x64 read 970 x6",  // page buffer from byte 0, 64 registers; 970-975
                                 "read 984 x1",                 // status
                                 "mark 984=0",                  // status: no answer yet
                                 "read 970 x1",                 // checksum
                                 "mark 970=42405",              // checksum: 0xA5A5, no answer yet
                             }));
    EXPECT_EQ(view.info, "烧写中...0%...");

    for (int block = 0; block < 7; ++block) answer({{984, 61001}, {970, sumOfLastBlock()}});
    EXPECT_EQ(modbus.lastBlockStart, 1024 + 7 * 64);
    answer({{984, 61001}, {970, sumOfLastBlock()}});
    EXPECT_EQ(link.state(), LinkState::Confirm1kPage);
    const Lines calls = modbus.take();
    const Lines pageEnd(calls.end() - 4, calls.end());
    EXPECT_EQ(pageEnd, (Lines{
                           "delete reads",
                           "delete writes",
                           "mark 984=0",   // status: no answer yet
                           "read 984 x1",  // status: still taking blocks?
                       }));
    answer({{984, 61001}});
    EXPECT_EQ(link.state(), LinkState::Wait1kPage);
    EXPECT_EQ(modbus.take(), (Lines{
                                 "delete reads",
                                 "delete writes",
                                 // command: program the page; 1024, 1024; page address 0x08019000 (low, high)
                                 "write 984 61002 1024 1024 36864 2049",
                                 "mark 984=0",   // status: no answer yet
                                 "read 984 x1",  // status
                             }));

    answer({{984, 61002}});
    EXPECT_EQ(link.state(), LinkState::Wait1kPage) << "still programming";
    answer({{984, 61011}});
    EXPECT_EQ(link.state(), LinkState::Idle);
    const Lines shown = view.take();
    const Lines end(shown.end() - 5, shown.end());
    EXPECT_EQ(end, (Lines{"info 烧写中...100%...0", "message PLC程序烧写成功!", "hide progress",
                          "info PLC程序烧写成功!", "buttons on"}));
}

TEST_F(PlcLinkScenario, Download1kLoaderAnswers) {
    struct Case {
        std::uint16_t status;
        LinkState next;
    };
    const Case cases[] = {{2000, LinkState::Send1kBlock},  {2099, LinkState::Send1kBlock},
                          {61011, LinkState::Send1kBlock}, {1999, LinkState::Idle},
                          {2100, LinkState::Idle},         {0, LinkState::Idle}};
    for (const auto& c : cases) {
        ScriptedModbus m;
        RecordingView v;
        PlcLink l(m, v);
        std::vector<std::uint8_t> image(72);
        l.startDownload(image, k1k, "COM1");
        m.local[984] = c.status;
        l.OnModbusNotify(kModbusAnswer);
        EXPECT_EQ(l.state(), c.next) << c.status;
        if (c.next == LinkState::Idle) {
            EXPECT_FALSE(l.linkOpen());
            EXPECT_EQ(v.info, "请将PLC断电后,点[写入程序],再将PLC加上电源!");
            EXPECT_EQ(v.outcomes, std::vector<LinkOutcome>{LinkOutcome::NotInLoader});
            EXPECT_TRUE(v.buttonsEnabled);
        }
    }
}

TEST_F(PlcLinkScenario, Download1kPageFailureEndsTheDownload) {
    startDownload(72, k1k);
    answer({{984, 61011}});
    for (int block = 0; block < 8; ++block) answer({{984, 61001}, {970, sumOfLastBlock()}});
    answer({{984, 61001}});
    view.take();
    answer({{984, 61007}});
    EXPECT_EQ(link.state(), LinkState::Idle);
    EXPECT_FALSE(link.linkOpen());
    EXPECT_EQ(view.take(), (Lines{"message PLC程序烧写失败!", "hide progress", "info PLC程序烧写失败!", "buttons on"}));
}

TEST_F(PlcLinkScenario, Download1kSecondPageAddressAndDamagedBlock) {
    startDownload(1025, k1k);
    EXPECT_EQ(link.imageSize(), 2048u);
    answer({{984, 2001}});
    answer({{984, 61001}, {970, static_cast<std::uint16_t>(sumOfLastBlock() ^ 1)}});
    EXPECT_EQ(link.resendCount(), 1u);
    Lines pageWrites;
    while (link.state() != LinkState::Idle) {
        if (link.state() == LinkState::Wait1kPage)
            answer({{984, 61011}});
        else
            answer({{984, 61001}, {970, sumOfLastBlock()}});
        for (const auto& call : modbus.take())
            if (call.starts_with("write 984 61002")) pageWrites.push_back(call);
    }
    EXPECT_EQ(pageWrites, (Lines{"write 984 61002 1024 1024 36864 2049", "write 984 61002 1024 1024 37888 2049"}));
    EXPECT_EQ(view.shown[view.shown.size() - 5], "info 烧写中...100%...1");
}

TEST_F(PlcLinkScenario, DownloadSendsItsOwnCopyOfTheImage) {
    std::vector<std::uint8_t> image(72, 0x11);
    link.startDownload(image, k1k, "COM1");
    std::fill(image.begin(), image.end(), 0x99);
    answer({{984, 2000}});
    EXPECT_EQ(modbus.lastBlock[0], 0x1111);
    EXPECT_EQ(modbus.lastBlock[40], 0x0000) << "padding past the image is zero";
}

TEST_F(PlcLinkScenario, RefusalsBeforeTheLinkOpens) {
    modbus.portOpens = false;
    startDownload(72, k4k);
    EXPECT_EQ(view.take(), (Lines{"message 串口无法打开,请确认串口设备及串口号!", "info 串口无法打开,请确认串口设备及串口号!"}));
    // The ending carries the port and why it would not open, as the library found it.
    ASSERT_EQ(view.endings.size(), 1u);
    EXPECT_EQ(view.endings[0].outcome, LinkOutcome::PortFailed);
    EXPECT_EQ(view.endings[0].port, "COM3");
    ASSERT_TRUE(view.endings[0].openError.has_value());
    EXPECT_EQ(view.endings[0].openError->kind, host::PortOpenError::Kind::InUse);
    EXPECT_EQ(view.endings[0].openError->holder->program, "minicom");
    EXPECT_EQ(view.shownEndings, std::vector<LinkOutcome>{LinkOutcome::PortFailed}) << "the box knows its ending";
    EXPECT_FALSE(link.linkOpen());
    EXPECT_EQ(link.state(), LinkState::Idle);
    EXPECT_EQ(modbus.take(), (Lines{"init COM3 8,2,0 38400"}));

    // Without a model there is no loader to name: the session refuses that before the link is asked.
    modbus.portOpens = true;
    for (const plc::Loader loader : {k4k, k1k}) {
        startDownload(0, loader);
        EXPECT_EQ(view.take(), (Lines{"message 请先打开文件!"}));
        EXPECT_TRUE(modbus.take().empty()) << "no port is opened for an empty image";
    }

    view.acceptPowerCycle = false;
    startDownload(72, k4k);
    EXPECT_EQ(modbus.take(), (Lines{"init COM3 8,2,0 38400", "close"}));
    EXPECT_EQ(link.state(), LinkState::Idle);
}

TEST_F(PlcLinkScenario, NotificationsInIdleAndCodeOneDoNothing) {
    link.OnModbusNotify(kModbusAnswer);
    link.OnModbusNotify(kModbusNoAnswer);
    startDownload(72, k4k);
    modbus.take();
    view.take();
    link.OnModbusNotify(kModbusStarted);
    link.OnModbusNotify(kModbusNoAnswer);
    EXPECT_TRUE(modbus.take().empty());
    EXPECT_TRUE(view.take().empty());
    EXPECT_EQ(link.state(), LinkState::Wait4kLoader);
}

TEST_F(PlcLinkScenario, StopEndsAnyExchange) {
    startDownload(72, k4k);
    answer({{1984, 65012}, {1985, 65258}});
    modbus.take();
    view.take();
    link.OnStopOperation();
    EXPECT_EQ(modbus.take(), (Lines{"close"}));
    EXPECT_EQ(view.take(), (Lines{"hide progress", "buttons on"}));
    EXPECT_EQ(link.state(), LinkState::Idle);

    link.OnStopOperation();
    EXPECT_TRUE(modbus.take().empty()) << "no second close";
    EXPECT_EQ(view.take(), (Lines{"hide progress", "buttons on"}));
    EXPECT_EQ(view.outcomes, std::vector<LinkOutcome>{LinkOutcome::Stopped}) << "one exchange, one ending";
}

TEST_F(PlcLinkScenario, LostPortEndsTheExchangeWithAMessage) {
    startDownload(72, k1k);
    answer({{984, 2000}});
    modbus.take();
    view.take();
    link.OnModbusNotify(kModbusLinkLost);
    EXPECT_EQ(link.state(), LinkState::Idle);
    EXPECT_EQ(modbus.take(), (Lines{"close"}));
    EXPECT_EQ(view.outcomes.back(), LinkOutcome::LinkLost);
    EXPECT_EQ(view.info, "串口已断开,请确认串口设备及串口号!");
}

TEST_F(PlcLinkScenario, PortLostWhileThePromptShowsEndsTheExchangeOnceItReturns) {
    view.whilePrompting = [this] {
        link.OnModbusNotify(kModbusAnswer);
        link.OnModbusNotify(kModbusLinkLost);
        EXPECT_TRUE(view.outcomes.empty()) << "the prompt is still open";
    };
    startDownload(72, k1k);
    EXPECT_EQ(link.state(), LinkState::Idle);
    EXPECT_FALSE(link.linkOpen());
    EXPECT_EQ(modbus.take(), (Lines{"init COM3 8,2,0 38400", "close"}));
    EXPECT_EQ(view.take(), (Lines{"prompt 下载步骤: 1.断开PLC的电源. 2.点击本框中的[确定]. 3.接上PLC电源.",
                                  "hide progress", "info 串口已断开,请确认串口设备及串口号!",
                                  "message 串口已断开,请确认串口设备及串口号!", "buttons on"}));
    EXPECT_EQ(view.outcomes, std::vector<LinkOutcome>{LinkOutcome::LinkLost});

    // The next download does not inherit the lost port.
    view.whilePrompting = nullptr;
    view.outcomes.clear();
    startDownload(72, k1k);
    EXPECT_EQ(link.state(), LinkState::Wait1kLoader);
    EXPECT_TRUE(view.outcomes.empty());
}

// A stop while the power-cycle prompt shows (Ctrl-C on the window's terminal, the system ending the
// session) ends the exchange there and then: the port closes, and the prompt's answer, even OK, starts
// nothing. Both loaders, and a stop that comes again after the prompt, change nothing.
TEST_F(PlcLinkScenario, StopWhileThePromptShowsClosesThePortAndTheAnswerStartsNothing) {
    for (const plc::Loader loader : {k4k, k1k}) {
        SCOPED_TRACE(loader == k4k ? "4 KiB" : "1 KiB");
        view.outcomes.clear();
        view.whilePrompting = [this] {
            EXPECT_TRUE(link.linkOpen()) << "open from the moment the port opens";
            link.OnStopOperation();
            EXPECT_EQ(modbus.calls.back(), "close") << "closed at once, with the prompt still up";
            EXPECT_FALSE(link.linkOpen());
        };
        startDownload(72, loader);
        EXPECT_EQ(modbus.take(), (Lines{"init COM3 8,2,0 38400", "close"})) << "nothing queued, nothing sent";
        EXPECT_EQ(view.take(), (Lines{"prompt 下载步骤: 1.断开PLC的电源. 2.点击本框中的[确定]. 3.接上PLC电源.",
                                      "hide progress", "buttons on"}));
        EXPECT_EQ(link.state(), LinkState::Idle);
        EXPECT_EQ(view.outcomes, std::vector<LinkOutcome>{LinkOutcome::Stopped});

        view.whilePrompting = nullptr;
        link.OnStopOperation();
        EXPECT_TRUE(modbus.take().empty()) << "no second close";
        EXPECT_EQ(view.outcomes.size(), 1u) << "one exchange, one ending";
        view.take();
    }
}

// The link ends with its owner: a port still open is closed, and nobody is told (the view may be
// going too). A link that holds no port closes nothing.
TEST(PlcLinkLifetime, DestructorClosesAnOpenPortQuietly) {
    const struct {
        const char* what;
        bool accept;      // the power-cycle prompt's answer
        bool stopFirst;   // the exchange is stopped before the link goes
        bool closes;      // the destructor closes the port
    } cases[] = {
        {"download running", true, false, true},
        {"download stopped", true, true, false},
        {"prompt declined", false, false, false},
    };
    for (const auto& c : cases) {
        ScriptedModbus modbus;
        RecordingView view;
        view.acceptPowerCycle = c.accept;
        {
            PlcLink link{modbus, view};
            link.startDownload(std::vector<std::uint8_t>(72, 1), k4k, "COM3");
            if (c.stopFirst) link.OnStopOperation();
            modbus.take();
            view.take();
        }
        EXPECT_EQ(modbus.take(), c.closes ? Lines{"close"} : Lines{}) << c.what;
        EXPECT_TRUE(view.take().empty()) << c.what;
    }
    ScriptedModbus modbus;
    RecordingView view;
    { PlcLink running{modbus, view}; running.OnRunPlc(k1k, "COM4"); modbus.take(); }
    EXPECT_EQ(modbus.take(), Lines{"close"}) << "the run command's link too";
}

TEST_F(PlcLinkScenario, Run4kWaitsForTheLoaderThenSucceedsOnNoAnswer) {
    link.OnRunPlc(k4k, "COM2");
    EXPECT_EQ(modbus.take(), (Lines{
                                 "init COM2 8,2,0 38400",  // port, 8 data bits, even parity, one stop bit, baud
                                 "property 5,5,50",        // frame gap ms, character time-out ms, answer time-out ms
                                 "read 1984 x2",           // status and identity
                                 "mark 1984=0",            // status: no answer yet
                                 "mark 1985=0",            // identity: no answer yet
                             }));
    EXPECT_EQ(view.take(), (Lines{"info 运行PLC中...", "buttons off"}));
    link.OnModbusNotify(kModbusNoAnswer);
    EXPECT_EQ(link.state(), LinkState::RunWait4kLoader) << "no limit while waiting for the 4 KiB loader";
    answer({{1984, 65012}, {1985, 65258}});
    EXPECT_EQ(modbus.take(), (Lines{
                                 "delete reads",
                                 "delete writes",
                                 "write 1984 65010",  // command: run
                             }));
    link.OnModbusNotify(kModbusNoAnswer);
    EXPECT_EQ(link.state(), LinkState::Idle);
    EXPECT_EQ(modbus.take(), (Lines{"close"}));
    EXPECT_EQ(view.take(), (Lines{"info 运行命令发送成功!", "buttons on"}));
    EXPECT_EQ(view.outcomes, std::vector<LinkOutcome>{LinkOutcome::RunSent});
}

TEST_F(PlcLinkScenario, Run1kGivesUpAfterTheSixthUnansweredRequest) {
    link.OnRunPlc(k1k, "COM2");
    for (int i = 0; i < 5; ++i) link.OnModbusNotify(kModbusNoAnswer);
    EXPECT_EQ(link.state(), LinkState::RunWait1kLoader);
    link.OnModbusNotify(kModbusNoAnswer);
    EXPECT_EQ(link.state(), LinkState::Idle);
    EXPECT_EQ(view.info, "运行命令发送失败,从机无响应!");
    EXPECT_FALSE(link.linkOpen());
}

TEST_F(PlcLinkScenario, Run1kRepeatsTheCommandWhile984ReadsZero) {
    link.OnRunPlc(k1k, "COM2");
    for (int i = 0; i < 5; ++i) link.OnModbusNotify(kModbusNoAnswer);
    modbus.take();
    answer({{984, 0}});  // any first answer moves on, whatever 984 holds
    EXPECT_EQ(modbus.take(), (Lines{"delete reads", "delete writes", "write 984 61003"}));
    EXPECT_EQ(link.state(), LinkState::RunCommandSent);
    answer({{984, 0}});
    EXPECT_EQ(modbus.take(), (Lines{"delete reads", "delete writes", "write 984 61003"}));
    answer({{984, 2001}});
    EXPECT_EQ(link.state(), LinkState::Idle);
    EXPECT_EQ(view.info, "运行命令发送成功!");
}

TEST_F(PlcLinkScenario, RunWhileALinkIsOpenDoesNothing) {
    startDownload(72, k4k);
    modbus.take();
    view.take();
    link.OnRunPlc(k1k, "COM2");
    EXPECT_TRUE(modbus.take().empty());
    EXPECT_TRUE(view.take().empty());
    EXPECT_EQ(link.state(), LinkState::Wait4kLoader);
}

// A PLC switched off and on in the middle of a download loses its page buffer and leaves transfer
// mode, yet goes on summing the blocks it is sent. The download must not program a page it cannot
// vouch for, and must end as failed, without waiting, once a status read shows the restarted loader.
struct RestartCase {
    const char* name;
    plc::Loader model;
    LinkState state;            // the loader restarts the first time the link waits in this state ...
    std::uint32_t sentOffset;   // ... with this much of the image confirmed
    LinkOutcome outcome;
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class RestartedPlc : public PlcLinkScenario, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartedPlc, NeverProgramsAPageFromALostBufferNorWaitsForIt) {
    const RestartCase& c = GetParam();
    const std::size_t pageSize = c.model == k4k ? loader4k::kPageSize : loader1k::kPageSize;
    startDownload(2 * pageSize + 1, c.model);  // three pages
    int answers = 0;
    while (link.state() != LinkState::Idle && !(link.state() == c.state && link.sentOffset() == c.sentOffset)) {
        ASSERT_LT(++answers, 200) << "the restart moment never came";
        answerAsLoader();
    }
    restartLoader();
    modbus.take();
    view.take();

    int afterRestart = 0;
    while (link.state() != LinkState::Idle && afterRestart < 120) {
        answerAsLoader();
        ++afterRestart;
    }
    ASSERT_EQ(link.state(), LinkState::Idle) << "still waiting after " << afterRestart << " answers";
    EXPECT_EQ(view.outcomes, std::vector<LinkOutcome>{c.outcome});
    EXPECT_FALSE(link.linkOpen());
    if (c.outcome == LinkOutcome::Downloaded) return;

    const Lines shown = view.take();
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(Lines(shown.end() - 4, shown.end()),
              (Lines{"message PLC程序烧写失败!", "hide progress", "info PLC程序烧写失败!", "buttons on"}));
    const std::string programCommand = c.model == k4k ? "write 1984 65005" : "write 984 61002";
    for (const std::string& call : modbus.take())
        EXPECT_FALSE(call.starts_with(programCommand)) << "a page was programmed after the restart: " << call;
    // It ends at the first fresh status read: at the latest when the page's last block is confirmed.
    const std::uint32_t blocksLeft = static_cast<std::uint32_t>((pageSize - c.sentOffset % pageSize) / 64);
    EXPECT_LE(afterRestart, static_cast<int>(blocksLeft) + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, RestartedPlc,
    ::testing::Values(
        RestartCase{"4kAfterTheTransferCommand", k4k, LinkState::Send4kBlock, 0, LinkOutcome::DownloadFailed},
        RestartCase{"4kBetweenBlocks", k4k, LinkState::Send4kBlock, 5 * 224, LinkOutcome::DownloadFailed},
        RestartCase{"4kBeforeProgramming", k4k, LinkState::Send4kBlock, 4096 - 64, LinkOutcome::DownloadFailed},
        // Once it has programmed a page the 4 KiB loader shows "ready", restarted or not; the page was
        // programmed before the restart, so the download rightly goes on.
        RestartCase{"4kPageResultPoll", k4k, LinkState::Wait4kReady, 4096, LinkOutcome::Downloaded},
        RestartCase{"1kAfterTheBlockCommand", k1k, LinkState::Send1kBlock, 1024, LinkOutcome::DownloadFailed},
        RestartCase{"1kBetweenBlocks", k1k, LinkState::Send1kBlock, 3 * 128, LinkOutcome::DownloadFailed},
        RestartCase{"1kBeforeProgramming", k1k, LinkState::Send1kBlock, 1024 - 128, LinkOutcome::DownloadFailed},
        RestartCase{"1kPageResultPoll", k1k, LinkState::Wait1kPage, 1024, LinkOutcome::DownloadFailed}),
    [](const auto& p) { return std::string(p.param.name); });

// A command that changes the flash goes unanswered: lost on the way, or its answer lost, perhaps
// because the PLC restarted meanwhile. The library would send it again as it is; the link must
// first read the status afresh, and send it again only to a loader that still holds the page.
struct LostCommandCase {
    const char* name;
    plc::Loader model;
    int statusAfter;  // what the fresh status read shows; -1: it goes unanswered too
    enum Expect { SentAgain, Fails, KeepsAsking } expect;
    LinkOutcome outcome = LinkOutcome::PossibleRestart;
};

void PrintTo(const LostCommandCase& c, std::ostream* os) { *os << c.name; }

class LostProgramCommand : public PlcLinkScenario, public ::testing::WithParamInterface<LostCommandCase> {
protected:
    std::string programCommand() const { return model == k4k ? "write 1984 65005" : "write 984 61002"; }
    std::uint16_t statusRegister() const { return model == k4k ? loader4k::kRegCommand : loader1k::kRegCommand; }
    // The loader answers until the first page's program command is queued, and not that command.
    void runToTheFirstProgramCommand() {
        for (int answers = 0; answers < 200; ++answers) {
            answerAsLoader();
            for (const std::string& call : modbus.take())
                if (call.starts_with(programCommand())) return;
        }
        FAIL() << "no program command was queued";
    }
};

TEST_P(LostProgramCommand, IsSentAgainOnlyToALoaderThatStillHoldsThePage) {
    const LostCommandCase& c = GetParam();
    const std::size_t pageSize = c.model == k4k ? loader4k::kPageSize : loader1k::kPageSize;
    startDownload(pageSize + 1, c.model);  // two pages
    ASSERT_NO_FATAL_FAILURE(runToTheFirstProgramCommand());
    view.take();

    link.OnModbusNotify(kModbusNoAnswer);
    const std::uint16_t status = statusRegister();
    const std::string statusRead = "read " + std::to_string(status) + " x1";
    EXPECT_EQ(modbus.take(), (Lines{"delete reads", "delete writes", statusRead, "mark " + std::to_string(status) + "=0"}))
        << "the queue is emptied, so the library cannot send the command again by itself";
    EXPECT_EQ(link.state(), c.model == k4k ? LinkState::Recheck4kPage : LinkState::Recheck1kPage);

    answer({{status, 0}});  // still the marker: no fresh answer, or a busy loader
    for (int i = 0; i < 3 && c.statusAfter < 0; ++i) link.OnModbusNotify(kModbusNoAnswer);
    if (c.statusAfter >= 0) answer({{status, static_cast<std::uint16_t>(c.statusAfter)}});
    const Lines calls = modbus.take();
    const bool sentAgain = std::find_if(calls.begin(), calls.end(), [&](const std::string& call) {
                               return call.starts_with(programCommand());
                           }) != calls.end();

    switch (c.expect) {
        case LostCommandCase::SentAgain:
            EXPECT_TRUE(sentAgain);
            EXPECT_EQ(link.state(), c.model == k4k ? LinkState::Wait4kReady : LinkState::Wait1kPage);
            runToTheEnd();
            EXPECT_EQ(view.outcomes, std::vector<LinkOutcome>{LinkOutcome::Downloaded});
            break;
        case LostCommandCase::Fails:
            EXPECT_FALSE(sentAgain);
            EXPECT_EQ(link.state(), LinkState::Idle);
            EXPECT_FALSE(link.linkOpen());
            EXPECT_EQ(view.outcomes, std::vector<LinkOutcome>{c.outcome});
            EXPECT_EQ(view.take(),
                      (Lines{"message PLC程序烧写失败!", "hide progress", "info PLC程序烧写失败!", "buttons on"}));
            break;
        case LostCommandCase::KeepsAsking:
            EXPECT_FALSE(sentAgain);
            EXPECT_TRUE(link.linkOpen());
            EXPECT_TRUE(view.outcomes.empty());
            EXPECT_TRUE(calls.empty()) << "the status read stays queued; nothing else goes out";
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, LostProgramCommand,
    ::testing::Values(LostCommandCase{"4kStillInTransfer", k4k, loader4k::kCmdTransfer, LostCommandCase::SentAgain},
                      LostCommandCase{"4kReadyAfterARestart", k4k, loader4k::kStatusReady, LostCommandCase::Fails},
                      LostCommandCase{"4kNoAnswer", k4k, -1, LostCommandCase::KeepsAsking},
                      LostCommandCase{"1kStillTakingBlocks", k1k, loader1k::kCmdBlock, LostCommandCase::SentAgain},
                      LostCommandCase{"1kReady", k1k, loader1k::kStatusReady, LostCommandCase::Fails},
                      LostCommandCase{"1kRestartedLoader2000", k1k, 2000, LostCommandCase::Fails},
                      LostCommandCase{"1kRestartedLoader2099", k1k, 2099, LostCommandCase::Fails},
                      LostCommandCase{"1kPageFailed", k1k, loader1k::kStatusPageFailed, LostCommandCase::Fails,
                                      LinkOutcome::DownloadFailed},
                      LostCommandCase{"1kNoAnswer", k1k, -1, LostCommandCase::KeepsAsking}),
    [](const auto& p) { return std::string(p.param.name); });

// Only the command itself counts: an unanswered read or an unanswered write queued ahead of it goes
// again as the library sends it, and an answered command is not checked again.
TEST_F(PlcLinkScenario, OtherUnansweredRequestsAroundTheProgramCommandChangeNothing) {
    startDownload(72, k4k);
    answer({{1984, 65012}, {1985, 65258}});  // the loader: the erase is queued behind its arguments
    modbus.take();
    link.OnModbusNotify(kModbusNoAnswer);  // the arguments' write
    EXPECT_TRUE(modbus.take().empty());
    EXPECT_EQ(link.state(), LinkState::Wait4kReady);

    while (link.state() != LinkState::Confirm4kPage) answerAsLoader();
    answerAsLoader();
    ASSERT_EQ(link.state(), LinkState::Wait4kReady);
    modbus.take();
    answer({{1984, 0}, {1985, 0}});  // the program command answered; the loader is busy
    link.OnModbusNotify(kModbusNoAnswer);  // a status read goes unanswered
    EXPECT_TRUE(modbus.take().empty());
    EXPECT_EQ(link.state(), LinkState::Wait4kReady);
    runToTheEnd();
    EXPECT_EQ(view.outcomes, std::vector<LinkOutcome>{LinkOutcome::Downloaded});
}

// The erase goes again only with its arguments, after the loader has answered afresh: a restarted
// loader has lost them, and an erase of nothing would leave the pages to be programmed over old bytes.
TEST_F(PlcLinkScenario, LostEraseCommandStartsTheEraseOverOnceTheLoaderAnswers) {
    startDownload(72, k4k);
    answer({{1984, 65012}, {1985, 65258}});
    modbus.take();
    answer({});  // the arguments' write
    link.OnModbusNotify(kModbusNoAnswer);  // the erase command
    EXPECT_EQ(modbus.take(), (Lines{"delete reads", "delete writes", "read 1984 x8", "mark 1984=0", "mark 1985=0"}));
    EXPECT_EQ(link.state(), LinkState::Wait4kLoader);

    restartLoader();
    answer({{1984, 65012}, {1985, 65258}});
    EXPECT_EQ(link.state(), LinkState::Wait4kReady);
    const Lines calls = modbus.take();
    EXPECT_EQ(Lines(calls.begin(), calls.begin() + 5), (Lines{"delete reads", "delete writes", "write 1993 4096 0 0 3",
                                                              "write 1984 65002", "read 1984 x2"}));
    runToTheEnd();
    EXPECT_EQ(view.outcomes, std::vector<LinkOutcome>{LinkOutcome::Downloaded});
}

// A loader that keeps answering but takes no page (a command it never took, a line that damages every
// block) would hold the download for ever: it is given up with the failure text after a bounded number
// of answers, while a download that moves on page by page is never cut short (the other scenarios).
TEST_F(PlcLinkScenario, ALoaderThatKeepsAnsweringButTakesNoPageIsGivenUp) {
    struct Case {
        const char* what;
        plc::Loader loader;
        LinkState stuckIn;
        std::function<void()> answerStuck;
    };
    const Case cases[] = {
        {"4 KiB: the program command never taken", k4k, LinkState::Wait4kReady,
         [this] { answer({{1984, 65014}, {1985, 65258}}); }},
        {"4 KiB: every block damaged", k4k, LinkState::Send4kBlock,
         [this] { answer({{1984, 65014}, {1970, static_cast<std::uint16_t>(sumOfLastBlock() + 1)}}); }},
        {"1 KiB: the page never programmed", k1k, LinkState::Wait1kPage,
         [this] { answer({{984, 61001}}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.take();
        view.outcomes.clear();
        startDownload(72, c.loader);
        // As the loader, until the state the loader then sticks in.
        for (int i = 0; i < 200 && link.state() != c.stuckIn; ++i) answerAsLoader();
        if (c.stuckIn == LinkState::Wait4kReady) {
            while (link.state() != LinkState::Confirm4kPage) answerAsLoader();
            answerAsLoader();  // confirmed in transfer mode: the program command goes out
        }
        ASSERT_EQ(link.state(), c.stuckIn);
        std::uint32_t answers = 0;
        while (link.state() != LinkState::Idle && answers <= kAnswersWithoutPage + 100) {
            c.answerStuck();
            ++answers;
        }
        EXPECT_LE(answers, kAnswersWithoutPage + 1);
        EXPECT_GT(answers, kAnswersWithoutPage - 60) << "a page's own answers come before the bound";
        EXPECT_EQ(view.outcomes, std::vector<LinkOutcome>{LinkOutcome::NoProgress});
        const Lines shown = view.take();
        EXPECT_NE(std::find(shown.begin(), shown.end(), "message PLC程序烧写失败!"), shown.end());
        EXPECT_FALSE(link.linkOpen());
    }
}

TEST(Progress, TextsAndBarPositions) {
    EXPECT_EQ(progressDisplay(k4k, 416, 8192).text, "共8192,当前进度5.07% ...");
    EXPECT_EQ(progressDisplay(k4k, 416, 8192).percent, 5);
    EXPECT_EQ(progressDisplay(k4k, 0, 4096).text, "共4096,当前进度0.00% ...");
    EXPECT_EQ(progressDisplay(k4k, 4096, 4096).text, "共4096,当前进度100.00% ...");
    EXPECT_EQ(progressDisplay(k1k, 128, 2048).text, "烧写中...6%...");
    EXPECT_EQ(progressDisplay(k1k, 128, 2048).percent, 6);
    EXPECT_EQ(progressDisplay(k1k, 262144, 262144).text, "烧写中...100%...");
}

TEST(WholePages, RoundsUpOnlyPartPages) {
    EXPECT_EQ(wholePages(72, 4096), 4096u);
    EXPECT_EQ(wholePages(72, 1024), 1024u);
    EXPECT_EQ(wholePages(4096, 4096), 4096u);
    EXPECT_EQ(wholePages(4096, 1024), 4096u);
    EXPECT_EQ(wholePages(4100, 4096), 8192u);
    EXPECT_EQ(wholePages(4100, 1024), 5120u);
}

}  // namespace
}  // namespace download
