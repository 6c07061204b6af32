// Burning a 64 KiB image into the simulated PLC paced at 38400 baud, against the time the frames the
// sequence needs take on the wire. The tool should add little to the line: wall / wire near 1.
// Run from an optimised build: build/release/bin/plcburn_download_bench (about a minute).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <random>

#include "cli/simulator_process.h"
#include "download/loader_1k.h"
#include "download/loader_4k.h"
#include "download/modbus_frames.h"
#include "download/plc_link.h"
#include "download/qt/qt_modbus_lib.h"

namespace {

constexpr std::uint32_t kImageSize = 64 * 1024;

class QuietView : public download::LinkView {
public:
    QEventLoop* loop = nullptr;
    download::LinkOutcome outcome = download::LinkOutcome::Stopped;
    void setInfoLine(std::string_view) override {}
    void showProgress(int) override {}
    void hideProgress() override {}
    void setCommandButtonsEnabled(bool) override {}
    void show(const common::Message&) override {}
    bool confirmPowerCycle(std::string_view) override { return true; }
    void exchangeEnded(download::LinkOutcome o) override {
        outcome = o;
        loop->quit();
    }
};

// Requests a download of `size` bytes needs when every answer is right and the PLC is never busy.
std::uint64_t neededRequests(int model, std::uint32_t size) {
    if (model == download::kModel4k) {
        const std::uint64_t pages = size / download::loader4k::kPageSize;
        // Loader read; erase length, erase command, ready poll. Per page: transfer command, 19 blocks,
        // one status read, page address, the status read that confirms transfer mode, program command,
        // ready poll.
        return 1 + 3 + pages * (1 + 19 + 1 + 1 + 1 + 1 + 1);
    }
    const std::uint64_t pages = size / download::loader1k::kPageSize;
    // Loader read. Per page: block command, 8 blocks, one status read, the status read that confirms
    // block mode, program command, ready poll.
    return 1 + pages * (1 + 8 + 1 + 1 + 1 + 1);
}

void BM_Download(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    const int model = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> image(kImageSize);
    std::mt19937 random(7);
    for (auto& b : image) b = static_cast<std::uint8_t>(random());

    for (auto _ : state) {
        cli::SimulatorProcess simulator;
        std::string error;
        const std::string port =
            simulator.start({"--protocol", model == 0 ? "4k" : "1k", "--pace", "--busy-polls", "0"}, error);
        if (port.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        download::QtModbusLib modbus;
        std::uint64_t requests = 0;
        std::uint64_t wireMicros = 0;
        modbus.setRequestObserver([&](const download::ModbusRequest& request) {
            ++requests;
            wireMicros += download::exchangeWireMicros(request, download::kLinkBaud);
        });
        QuietView view;
        QEventLoop loop;
        view.loop = &loop;
        download::PlcLink link(modbus, view);

        const auto started = std::chrono::steady_clock::now();
        link.startDownload(image, model, port);
        loop.exec();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (view.outcome != download::LinkOutcome::Downloaded) state.SkipWithError("download failed");

        state.SetIterationTime(wall);
        state.counters["wall_s"] = wall;
        state.counters["wire_s"] = static_cast<double>(wireMicros) / 1e6;
        state.counters["wall_per_wire"] = wall * 1e6 / static_cast<double>(wireMicros);
        state.counters["requests"] = static_cast<double>(requests);
        state.counters["needed"] = static_cast<double>(neededRequests(model, kImageSize));
    }
}
BENCHMARK(BM_Download)->Arg(0)->Arg(1)->ArgNames({"model"})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
