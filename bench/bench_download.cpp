// Burning a 64 KiB image into simulated PLCs paced at 38400 baud, against the time the frames the
// sequence needs take on the wire. The tool should add little to the line: wall / wire near 1.
// With several ports every link runs at its own line's pace on the one event loop, so burning four
// PLCs at once must take no longer than 1.1 times burning one (vs_one, against a one-PLC burn done in
// the same process).
// Each loader is also burnt through the USB adapters plcsim plays (the `adapter` argument, named in the
// run's label): one that echoes what the PC sends, and FTDI-style latency timers of 1 ms (the low-latency
// setting) and 16 ms (the drivers' default), which hold every answer until the timer ticks. Their
// wall / wire shows what the adapter costs a download; the one-PLC burn without an adapter is the
// yardstick.
// Run from an optimised build: build/release/bin/plcburn_download_bench (several minutes; filter with
// --benchmark_filter=BM_Download/model:0/adapter:0/ and the like); the figures measured are in docs/building.md.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cli/event_loop.h"
#include "cli/explanations.h"
#include "download/loader_1k.h"
#include "download/loader_4k.h"
#include "download/modbus_frames.h"
#include "download/plc_link.h"
#include "download/rtu_master.h"
#include "host/simulator_process.h"

namespace {

constexpr std::uint32_t kImageSize = 64 * 1024;
// A download waits for its loader without limit; a PLC that never answers must fail the run, not hang it.
constexpr std::chrono::minutes kGiveUpAfter{5};

// The adapter between the PC and the line, as plcsim's options play it.
struct AdapterRow {
    std::string_view name;
    std::string_view option;  // empty: none, bytes reach the PC as they come
    std::string_view value;   // empty: a flag
};
// clang-format off
constexpr std::array kAdapters{
    AdapterRow{"no_adapter",   "",                  ""},
    AdapterRow{"echo",         "--echo",            ""},
    AdapterRow{"latency_1ms",  "--adapter-latency", "1"},
    AdapterRow{"latency_16ms", "--adapter-latency", "16"},
};
// clang-format on

class QuietView : public download::LinkView {
public:
    std::optional<download::LinkOutcome> outcome;
    std::function<void()> onEnded;
    void setInfoLine(std::string_view) override {}
    void showProgress(int) override {}
    void hideProgress() override {}
    void setCommandButtonsEnabled(bool) override {}
    void show(const common::Message&) override {}
    bool confirmPowerCycle(std::string_view) override { return true; }
    void exchangeEnded(const download::ExchangeEnd& ending) override {
        outcome = ending.outcome;
        onEnded();
    }
};

// Requests a download of `size` bytes needs when every answer is right and the PLC is never busy.
std::uint64_t neededRequests(int model, std::uint32_t size) {
    if (plc::modelAt(model)->loader == plc::Loader::Page4k) {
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

// One port: its own simulated PLC, library, view and link. Links share nothing but the event loop.
struct Station {
    explicit Station(cli::EventLoop& loop) : modbus(loop) {}
    host::SimulatorProcess simulator;
    std::string port;
    download::RtuMaster modbus;
    QuietView view;
    download::PlcLink link{modbus, view};
    std::uint64_t requests = 0;
    std::uint64_t wireMicros = 0;
};

struct Burn {
    double wall = 0;               // from the first start to the last outcome
    std::uint64_t wireMicros = 0;  // the slowest link's wire time: every link has a line of its own
    std::uint64_t requests = 0;    // the busiest link's requests
    std::string error;             // why not every PLC ended Downloaded
};

// Burns `image` into `plcs` paced simulated PLCs behind `adapter` at once, every link on this thread's
// event loop.
Burn burn(const std::vector<std::uint8_t>& image, int model, const AdapterRow& adapter, int plcs) {
    Burn result;
    std::vector<std::string> arguments{"--protocol", std::string(plc::modelAt(model)->simulatorProtocol), "--pace",
                                       "--busy-polls", "0"};
    if (!adapter.option.empty()) arguments.emplace_back(adapter.option);
    if (!adapter.value.empty()) arguments.emplace_back(adapter.value);
    cli::EventLoop loop;  // before the stations, whose links post to it until they close
    std::vector<std::unique_ptr<Station>> stations;
    for (int i = 0; i < plcs; ++i) {
        auto station = std::make_unique<Station>(loop);
        station->port = station->simulator.start(arguments, result.error);
        if (station->port.empty()) return result;
        Station& s = *station;
        s.modbus.setRequestObserver([&s](const download::ModbusRequest& request) {
            ++s.requests;
            s.wireMicros += download::exchangeWireMicros(request, download::kLinkBaud);
        });
        stations.push_back(std::move(station));
    }

    int running = plcs;
    for (auto& station : stations)
        station->view.onEnded = [&] {
            if (--running == 0) loop.quit();
        };
    const auto started = std::chrono::steady_clock::now();
    loop.setTicker(std::chrono::seconds(1), [&] {
        if (std::chrono::steady_clock::now() - started < kGiveUpAfter) return;
        for (auto& station : stations) station->link.OnStopOperation();
        loop.quit();
    });
    for (auto& station : stations) {
        station->link.startDownload(image, plc::modelAt(model)->loader, station->port);
        // A port that would not open ends the exchange without an outcome.
        if (!station->link.linkOpen() && !station->view.outcome) --running;
    }
    if (running > 0) loop.run();
    result.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    for (auto& station : stations) {
        result.wireMicros = std::max(result.wireMicros, station->wireMicros);
        result.requests = std::max(result.requests, station->requests);
        if (station->view.outcome != download::LinkOutcome::Downloaded && result.error.empty())
            result.error = "the download on " + station->port + " ended " +
                           (station->view.outcome ? std::string(cli::outcomeName(*station->view.outcome))
                                                  : std::string("without an outcome")) +
                           " after " + std::to_string(station->requests) + " requests in " +
                           std::to_string(static_cast<int>(result.wall)) + " s";
    }
    return result;
}

// The one-PLC burn of each model without an adapter in this process, the yardstick of the burns into
// several.
std::array<std::optional<double>, 2> g_oneWall;

void BM_Download(benchmark::State& state) {
    const int model = static_cast<int>(state.range(0));
    const AdapterRow& adapter = kAdapters.at(static_cast<std::size_t>(state.range(1)));
    const int plcs = static_cast<int>(state.range(2));
    state.SetLabel(std::string(adapter.name));
    std::vector<std::uint8_t> image(kImageSize);
    std::mt19937 random(7);
    for (auto& b : image) b = static_cast<std::uint8_t>(random());

    for (auto _ : state) {
        // A run filtered to several PLCs still needs the one-PLC burn to compare with.
        if (plcs > 1 && !g_oneWall[model]) {
            const Burn one = burn(image, model, kAdapters[0], 1);
            if (!one.error.empty()) {
                state.SkipWithError(one.error.c_str());
                return;
            }
            g_oneWall[model] = one.wall;
        }
        const Burn b = burn(image, model, adapter, plcs);
        if (!b.error.empty()) {
            state.SkipWithError(b.error.c_str());
            return;
        }
        if (plcs == 1 && adapter.option.empty()) g_oneWall[model] = b.wall;

        state.SetIterationTime(b.wall);
        state.counters["wall_s"] = b.wall;
        state.counters["wire_s"] = static_cast<double>(b.wireMicros) / 1e6;
        state.counters["wall_per_wire"] = b.wall * 1e6 / static_cast<double>(b.wireMicros);
        state.counters["requests"] = static_cast<double>(b.requests);
        state.counters["needed"] = static_cast<double>(neededRequests(model, kImageSize));
        if (plcs > 1) state.counters["vs_one"] = b.wall / *g_oneWall[model];
    }
}
// Per model: one PLC behind each adapter, then four without one, which compare with the first burn.
void downloadRuns(benchmark::internal::Benchmark* runs) {
    for (const int model : {0, 1}) {
        for (std::size_t adapter = 0; adapter < kAdapters.size(); ++adapter)
            runs->Args({model, static_cast<std::int64_t>(adapter), 1});
        runs->Args({model, 0, 4});
    }
}
BENCHMARK(BM_Download)
    ->Apply(downloadRuns)
    ->ArgNames({"model", "adapter", "plcs"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
