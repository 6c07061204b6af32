/*
 * Words and English sentences for how a command ended. outcomeName() gives the word used by --json
 * and the burn log. The explain functions build the "plcburn: ..." lines that the report prints
 * after the system's texts. adviseOnLatency() adds the adapter-timer advice and, off Windows, the
 * commands to run. partialProgram() appends the warning about a half-written flash whenever bytes
 * had been counted. Functions with nothing to say return an empty string or empty advice.
 */
#include "cli/explanations.h"

#include <cstdio>
#include <filesystem>

#include "download/link_trace.h"
#include "download/plc_link.h"
#include "session/port_failure.h"

namespace cli {

namespace {

std::string partialProgram(const ExchangeFigures& f) {
    // A total of zero means the burn never reached its first block, so the flash was not touched
    // and no warning is needed.
    if (f.totalBytes == 0) return {};
    return " It stopped at " + std::to_string(f.sentBytes) + " of " + std::to_string(f.totalBytes) +
           " bytes: the PLC now holds a partial program; write it again before running the PLC.";
}

// Each answer waits in the adapter up to its latency timer before the PC sees it. A 48 KiB burn at 38400
// baud is 300 to 600 requests and answers, so at 16 ms it takes up to about half as long again as its
// bytes on the wire; the delay grows with the timer.
constexpr int kBurnSlowdownPercentPer16Ms = 50;

std::string latencyCost(int millis) {
    // Scales 50% per 16 ms, rounded to nearest: 16 ms gives (800 + 8) / 16 = 50, and 10 ms gives
    // 508 / 16 = 31.
    const int percent = (millis * kBurnSlowdownPercentPer16Ms + 8) / 16;
    return "Each answer from the PLC waits up to " + std::to_string(millis) +
           " ms in the adapter before the PC gets it, so a 48 KiB burn takes up to about " + std::to_string(percent) +
           "% longer.";
}

}  // namespace

// Returns string literals, so the view stays valid for the program's whole run.
std::string_view outcomeName(download::LinkOutcome outcome) {
    using download::LinkOutcome;
    switch (outcome) {
        case LinkOutcome::Downloaded: return "downloaded";
        case LinkOutcome::DownloadFailed: return "download-failed";
        case LinkOutcome::PossibleRestart: return "possible-restart";
        case LinkOutcome::NoProgress: return "no-progress";
        case LinkOutcome::NotInLoader: return "not-in-loader";
        case LinkOutcome::RunSent: return "run-sent";
        case LinkOutcome::RunNoAnswer: return "no-answer";
        case LinkOutcome::Stopped: return "stopped";
        case LinkOutcome::LinkLost: return "link-lost";
        case LinkOutcome::PortFailed: return "port-failed";
    }
    // Only a value outside the listed enumerators gets here.
    return "internal-error";
}

std::string explainOutcome(download::LinkOutcome outcome, const ExchangeFigures& f, bool runFollows) {
    using download::LinkOutcome;
    switch (outcome) {
        case LinkOutcome::Downloaded:
            // `runFollows` tells whether write --run is about to start the program, or whether the
            // user must run it.
            return "plcburn: success: the program is in the flash of the PLC on " + f.port +
                   (runFollows ? "; starting it." : "; 'plcburn run' starts it.");
        case LinkOutcome::DownloadFailed:
            return "plcburn: failed: the PLC on " + f.port +
                   " did not program a page (it reported a failure, or it restarted during the download)." +
                   partialProgram(f) + " Keep its power steady and write again.";
        case LinkOutcome::PossibleRestart:
            return "plcburn: failed: a program command to the PLC on " + f.port +
                   " went unanswered, and the PLC then no longer held the page: it may have restarted, so what its "
                   "flash holds cannot be vouched for." +
                   partialProgram(f) + " Keep its power steady and write the program again.";
        case LinkOutcome::NoProgress:
            return "plcburn: failed: the PLC on " + f.port + " kept answering, but no page went into its flash for " +
                   std::to_string(download::kAnswersWithoutPage) +
                   " answers: it did not take a command, or the line damages every block." + partialProgram(f) +
                   " Check the cable and the adapter (an adapter that echoes, a missing termination), then write "
                   "again.";
        case LinkOutcome::NotInLoader:
            return "plcburn: failed: the PLC on " + f.port +
                   " answered, but not as its loader: it was not switched off and on when asked, or the model is "
                   "wrong (--model). Start the write again and switch the PLC off and on at the prompt.";
        case LinkOutcome::RunSent: return "plcburn: success: the PLC on " + f.port + " was told to run its program.";
        case LinkOutcome::RunNoAnswer:
            return "plcburn: failed: no answer from the PLC on " + f.port +
                   ": check that it is powered, the cable, the port and the model (--model).";
        case LinkOutcome::Stopped: return "plcburn: stopped; the link to " + f.port + " is closed." + partialProgram(f);
        case LinkOutcome::LinkLost:
            return "plcburn: failed: the port " + f.port + " went away (adapter unplugged?)." + partialProgram(f);
        // Said with the system's text where the port failed, with the reason the link brought along.
        case LinkOutcome::PortFailed: return {};
    }
    return {};
}

std::string explainSlowAnswers(const ExchangeFigures& f) {
    // The threshold is brought to the milliseconds that answerDelayMs holds.
    const double slowMs = static_cast<double>(download::kSlowAnswerDelay.count()) / 1000.0;
    // Nothing is said when no delay was measured or when the median stays below the threshold.
    if (!f.answerDelayMs || *f.answerDelayMs < slowMs) return {};
    char late[32];
    std::snprintf(late, sizeof late, "%.1f", *f.answerDelayMs);
    return "plcburn: note: the PLC's answers came " + std::string(late) +
           " ms later than the line needs at the median, where a PLC takes a millisecond or two: the USB adapter holds "
           "what "
           "it receives (an FTDI adapter's latency timer is 16 ms unless lowered), and every request of the burn "
           "waits for it. 'plcburn ports' shows the adapter's timer and how to lower it.";
}

std::string explainRefusal(session::WriteResult result) {
    using session::WriteResult;
    // Only these three refusals have a sentence; any other result gives an empty string.
    switch (result) {
        case WriteResult::FileRefused:
            return "plcburn: refused: the file is not a ladder program this tool can burn (the reason is above).";
        case WriteResult::Unsupported:
            return "plcburn: refused: the program uses instructions the PLC cannot run (listed above); change them "
                   "in the ladder editor.";
        case WriteResult::NoModel:
            return "plcburn: refused: the settings select no PLC model; give --model 0 or --model 1.";
        default: return {};
    }
}

std::string explainTimeout(const std::string& port, int seconds, std::uint32_t unanswered, std::uint32_t refused) {
    std::string text = "plcburn: failed: no answer from the PLC's loader on " + port + " within " +
                       std::to_string(seconds) + " s (" + std::to_string(unanswered) + " requests unanswered";
    // The refused count is given only when the PLC refused at least once.
    if (refused > 0) text += ", " + std::to_string(refused) + " refused with an exception: a wrong model?";
    return text + "); " + std::string(kLikelyCauses);
}

std::string explainSilence(const ExchangeFigures& f, int seconds, std::uint32_t unanswered) {
    return "plcburn: failed: no answer at all from the PLC on " + f.port + " for " + std::to_string(seconds) + " s (" +
           std::to_string(unanswered) + " requests unanswered): is the cable in, is the PLC switched on?" +
           partialProgram(f);
}

std::string explainPortFailure(const std::string& port, const host::PortOpenError& error) {
    return "plcburn: cannot open the port: " +
           session::portFailureReason(port, error, session::ReasonAudience::CommandLine);
}

LatencyAdvice adviseOnLatency(const std::string& device, int millis) {
    // A timer at or below the threshold gets no advice.
    if (millis <= kLatencyWorthLoweringMs) return {};
#ifdef _WIN32
    (void)device;
    return {latencyCost(millis) +
                " To lower it to 1 ms, as an administrator: Device Manager, Ports (COM & LPT), the port's "
                "Properties, Port Settings, Advanced, Latency Timer (msec): 1. It takes effect when the port is "
                "next opened.",
            {}};
#else
    const std::string millisText = std::to_string(millis);
    // The tty's name is the device path's last part, for example /dev/ttyUSB0 gives ttyUSB0 in the
    // sysfs path below.
    const std::string name = std::filesystem::path(device).filename().string();
    // The text, then two commands: one sets the timer until unplugging, and one installs a rule
    // for adapters plugged in later.
    return {latencyCost(millis) + " plcburn asks the driver for 1 ms while it holds the port (" + millisText +
                " ms is the figure while no program holds it). Where answers still come late, root can set 1 ms "
                "until the adapter is unplugged, or with a udev rule for every FTDI adapter plugged in from then on:",
            {"echo 1 | sudo tee /sys/class/tty/" + name + "/device/latency_timer",
             R"(echo 'ACTION=="add", SUBSYSTEM=="usb-serial", DRIVER=="ftdi_sio", ATTR{latency_timer}="1"' | )"
             "sudo tee /etc/udev/rules.d/99-ftdi-latency.rules"}};
#endif
}

}  // namespace cli
