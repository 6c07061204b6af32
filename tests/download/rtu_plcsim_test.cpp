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

struct DownloadCase {
    const char* name;
    plc::Loader loader;
    std::size_t imageBytes;
    std::vector<std::string> faults;
};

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
    RtuMaster master(loop);
    PlcLink link(master, view);
    std::vector<std::uint8_t> image(c.imageBytes);
    std::iota(image.begin(), image.end(), std::uint8_t{3});
    link.startDownload(image, c.loader, port);
    ASSERT_TRUE(loop.runUntil([&] { return !view.outcomes.empty(); }, 60s));
    EXPECT_EQ(view.outcomes, std::vector<LinkOutcome>{LinkOutcome::Downloaded});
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
