// The English line that follows each of the system's texts that ends a command: what happened and what
// to do, with the port. The system's own texts stay as they are and come first. And for `ports`, what
// an adapter's latency timer costs a burn and how to lower it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "download/link_view.h"
#include "host/serial_port.h"
#include "session/session.h"

namespace cli {

struct ExchangeFigures {
    std::string port;
    std::uint32_t sentBytes = 0;
    std::uint32_t totalBytes = 0;  // 0: no download began
    std::uint32_t resends = 0;
    double seconds = 0;      // from the command's first request to its outcome
    double burnSeconds = 0;  // from the first block to the outcome: what the line's throughput counts
    // How late the PLC's answers came at the median, in milliseconds (from the request's last byte to the
    // answer's first); empty when none came.
    std::optional<double> answerDelayMs;
};

// The outcome as a word for --json.
std::string_view outcomeName(download::LinkOutcome outcome);

// `runFollows`: write --run starts the PLC next, so a success needs no hint to run it.
std::string explainOutcome(download::LinkOutcome outcome, const ExchangeFigures& figures, bool runFollows = false);
std::string explainRefusal(session::WriteResult result);
// After a wait for the loader this long, the likely causes join the waiting line.
inline constexpr int kWaitHintAfterSeconds = 15;
inline constexpr std::string_view kLikelyCauses =
    "is the PLC switched off and on? the right port? the right model (--model)?";

// --timeout ended the wait for the PLC's loader.
std::string explainTimeout(const std::string& port, int seconds, std::uint32_t unanswered, std::uint32_t refused);

// The download ran, but the PLC has not answered at all for `seconds`: gone, as a pulled cable or a
// PLC switched off leaves it.
std::string explainSilence(const ExchangeFigures& figures, int seconds, std::uint32_t unanswered);

// Answers came late enough to slow the burn: how late, why, and how to make it faster; empty otherwise.
std::string explainSlowAnswers(const ExchangeFigures& figures);

// The port would not open: the device, why (as the session words it for the command line) and the remedy.
std::string explainPortFailure(const std::string& port, const host::PortOpenError& error);

// An FTDI adapter's latency timer above this many milliseconds slows a burn enough to say how to lower it.
inline constexpr int kLatencyWorthLoweringMs = 2;

// What `plcburn ports --help` says of the latency that it lists. What lowers it depends on the system.
#ifdef _WIN32
inline constexpr std::string_view kLatencyHelp =
    "latency: an FTDI adapter's latency timer, how long the adapter holds what the PLC answers before it "
    "passes it on to the PC (16 ms unless lowered; other adapters have none). Above 2 ms it slows a burn, and "
    "the listing says by how much. To lower it, as an administrator: Device Manager, Ports (COM & LPT), the "
    "port's Properties, Port Settings, Advanced, Latency Timer (msec): 1.";
#else
inline constexpr std::string_view kLatencyHelp =
    "latency: an FTDI adapter's latency timer, how long the adapter holds what the PLC answers before it "
    "passes it on to the PC (16 ms unless lowered; other adapters have none). Above 2 ms it slows a burn, and "
    "the listing says by how much and how to lower it. plcburn asks the driver for 1 ms itself while it holds "
    "the port, so the figure shown is the one while no program holds it. Where answers still come late, root "
    "can write 1 into /sys/class/tty/ttyUSBn/device/latency_timer, or set it for good with a udev rule.";
#endif
static_assert(kLatencyWorthLoweringMs == 2, "the latency's help names the limit");

// What an adapter's latency timer of `millis` costs a burn and how to lower it: a text to wrap and the
// commands to type, each to be shown whole. `device` is the port the system lists (/dev/ttyUSB0). Empty
// for a timer of kLatencyWorthLoweringMs or less.
struct LatencyAdvice {
    std::string text;
    std::vector<std::string> commands;
};
LatencyAdvice adviseOnLatency(const std::string& device, int millis);

}  // namespace cli
