// Our RTU master against the simulated PLC on a pseudo-terminal, with libmodbus on the other side:
// whole downloads through PlcLink, clean and on a line that drops and garbles frames.
#include <gtest/gtest.h>

#include <numeric>

#include "download/plc_link.h"
#include "download/rtu_master.h"
#include "host/simulator_process.h"
#include "recording_view.h"
#include "support/temp_dir.h"
#include "task_loop.h"

namespace download {
namespace {

using namespace std::chrono_literals;

// Our master with a patient answer time-out. plcsim is a process like any other: on a busy machine it
// may not run for a second or more (seen: 1.8 s with two busy loops beside the tests), and a program
// command answered after the time-out rightly ends a download as a possible restart, which says nothing
// about the master. Its own time-outs are rtu_master_test's and rtu_reply_test's business; here a lost
// request costs two seconds instead of a tenth.
class PatientMaster : public ModbusLib {
public:
    explicit PatientMaster(OwnerThread& owner) : m_master(owner) {}
    RtuMaster& master() { return m_master; }

    bool ModbusInit(ModbusNotifySink* sink, const std::string& portName, const SerialFraming& framing,
                    int baud) override {
        return m_master.ModbusInit(sink, portName, framing, baud);
    }
    host::PortOpenError ModbusOpenError() const override { return m_master.ModbusOpenError(); }
    void ModbusSetProperty(const LinkTiming& timing) override {
        LinkTiming patient = timing;
        patient.answerTimeoutMs = 1000;  // a turnaround allowance of two seconds
        m_master.ModbusSetProperty(patient);
    }
    void ModbusClose() override { m_master.ModbusClose(); }
    void ModbusAddReadRegCmd(std::uint8_t station, std::uint16_t first, std::uint16_t count) override {
        m_master.ModbusAddReadRegCmd(station, first, count);
    }
    void ModbusAddWriteRegCmd(std::uint8_t station, std::uint16_t first, std::uint16_t count,
                              const std::uint16_t* values) override {
        m_master.ModbusAddWriteRegCmd(station, first, count, values);
    }
    void ModbusAddReadWriteRegCmd(std::uint8_t station, std::uint16_t readStart, std::uint16_t readCount,
                                  std::uint16_t writeStart, std::uint16_t writeCount,
                                  const std::uint16_t* values) override {
        m_master.ModbusAddReadWriteRegCmd(station, readStart, readCount, writeStart, writeCount, values);
    }
    void ModbusDeleteReadCmd() override { m_master.ModbusDeleteReadCmd(); }
    void ModbusDeleteWriteCmd() override { m_master.ModbusDeleteWriteCmd(); }
    std::uint16_t ModbusGetRegValue(std::uint8_t station, std::uint16_t reg) override {
        return m_master.ModbusGetRegValue(station, reg);
    }
    void ModbusSetRegValue(std::uint8_t station, std::uint16_t reg, std::uint16_t value) override {
        m_master.ModbusSetRegValue(station, reg, value);
    }

private:
    RtuMaster m_master;
};

struct DownloadCase {
    const char* name;
    plc::Loader loader;
    std::size_t imageBytes;
    std::vector<std::string> faults;
};

// The case's name in test names and messages; the bytes GoogleTest prints otherwise hold addresses, which
// differ from run to run.
void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

class RtuPlcsim : public ::testing::TestWithParam<DownloadCase> {};

TEST_P(RtuPlcsim, BurnsTheImageIntoTheSimulatedFlash) {
    const DownloadCase& c = GetParam();
    wpgtest::TempDir dir;
    const std::string dump = (dir.path() / "flash.bin").string();
    std::vector<std::string> args = {"--protocol", c.loader == plc::Loader::Page4k ? "4k" : "1k",
                                     "--dump",     dump,
                                     "--seed",     "5"};
    args.insert(args.end(), c.faults.begin(), c.faults.end());
    host::SimulatorProcess simulator;
    std::string error;
    const std::string port = simulator.start(args, error);
    ASSERT_FALSE(port.empty()) << error;

    testing::TaskLoop loop;
    testing::RecordingView view;
    PatientMaster master(loop);
    // How each request ended and after how long: what a failure is read from.
    std::vector<std::string> trace;
    master.master().setTrace([&trace](const TraceFrame& frame) {
        static constexpr const char* kKinds[] = {"answered", "exception", "damaged", "silent"};
        if (frame.isRequest) {
            trace.push_back("fc " + std::to_string(frame.bytes.size() > 1 ? frame.bytes[1] : 0) + ": ");
            return;
        }
        if (trace.empty() || !trace.back().ends_with(": ")) trace.push_back("not sent: ");
        trace.back() += std::string(kKinds[static_cast<int>(frame.kind)]) + " after " +
                        std::to_string(frame.elapsedMicros / 1000) + " ms";
    });
    PlcLink link(master, view);
    std::vector<std::uint8_t> image(c.imageBytes);
    std::iota(image.begin(), image.end(), std::uint8_t{3});
    link.startDownload(image, c.loader, port);
    ASSERT_TRUE(loop.runUntil([&] { return !view.outcomes.empty(); }, 60s));
    EXPECT_EQ(view.outcomes, std::vector<LinkOutcome>{LinkOutcome::Downloaded}) << [&] {
        std::string all;
        for (const std::string& line : trace) all += line + "\n";
        return all;
    }();
    EXPECT_FALSE(link.linkOpen());

    simulator.stop();  // writes the dump
    const std::vector<std::uint8_t> flash = wpgtest::readFile(dump);
    ASSERT_GE(flash.size(), image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtuPlcsim,
    ::testing::Values(DownloadCase{"clean4k", plc::Loader::Page4k, 9000, {}},
                      DownloadCase{"clean1k", plc::Loader::Page1k, 2500, {}},
                      DownloadCase{"faulty4k", plc::Loader::Page4k, 9000, {"--drop", "0.05", "--garble", "0.05"}},
                      DownloadCase{"faulty1k", plc::Loader::Page1k, 2500, {"--drop", "0.05", "--garble", "0.05"}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace download
