/*
 * Turns an Exchange's concluded results into output. explanationLines() builds an English reason
 * per command for stderr, and logLine() builds a JSON burn-log record. printReport() puts on
 * stdout either --json objects per PLC, a one-PLC summary, or a table for several. unitReport()
 * and printTallies() serve automatic mode, per PLC and per port. The first result is the write, or
 * the run when run is the only command, and the run after write --run is looked up by name. Every
 * function that reads results().front() needs at least one concluded result.
 */
#include "cli/exchange_report.h"

#include "cli/burn_log.h"
#include "cli/command.h"
#include "cli/image_digest.h"
#include "cli/json_object.h"
#include "cli/print.h"
#include "host/machine.h"

namespace cli {

void printSummary(std::FILE* out, const ExchangeFigures& f) {
    // The line's throughput: the wait for the loader and the erase do not count.
    const double rate = f.burnSeconds > 0 ? f.totalBytes / f.burnSeconds : 0;
    printFormatted(out, "wrote %u bytes to %s in %.2f s (%.0f B/s, %u resent", f.totalBytes, f.port.c_str(), f.seconds,
                   rate, f.resends);
    if (f.answerDelayMs) printFormatted(out, ", answers %.1f ms late", *f.answerDelayMs);
    print(out, ")\n");
}

std::string logLine(const Exchange& exchange, const CommandResult& result, const ImageFacts& image, int unit) {
    JsonObject json;
    json.add("time", isoTimeNow())
        .add("host", host::hostName())
        .add("user", host::userName())
        .add("command", result.command);
    // The unit appears only in automatic mode; a value of 0 or less leaves the key out.
    if (unit > 0) json.add("unit", std::int64_t{unit});
    // Program facts belong only to a write, and only when a program path is known. The digest is
    // added only when one was computed.
    if (result.command != "run" && !image.programPath.empty()) {
        json.add("program", image.programPath).add("image_bytes", image.bytes);
        if (!image.sha256.empty()) json.add("sha256", image.sha256);
    }
    json.add("port", exchange.port());
    if (!exchange.adapterSerial.empty()) json.add("adapter_serial", exchange.adapterSerial);
    json.add("model", std::int64_t{image.model})
        .add("outcome", result.outcome)
        .add("exit_status", std::int64_t{result.status})
        .add("seconds", result.figures.seconds)
        .add("resends", std::int64_t{result.figures.resends});
    if (result.figures.answerDelayMs) json.add("answer_delay_ms", *result.figures.answerDelayMs);
    // A download that began and did not finish: where the PLC's flash stops being the program.
    if (result.figures.totalBytes > 0 && result.linkOutcome != download::LinkOutcome::Downloaded)
        json.add("stopped_at", std::int64_t{result.figures.sentBytes})
            .add("padded_bytes", std::int64_t{result.figures.totalBytes});
    return json.text();
}

std::vector<std::string> explanationLines(const Exchange& exchange, const SerialOptions& options) {
    std::vector<std::string> lines;
    for (const CommandResult& result : exchange.results()) {
        // At most one reason per result: a give-up by the waiting clock outranks the link's
        // outcome. An outcome is explained when it failed, or at any verbosity above quiet.
        if (result.gaveUp == GaveUp::Timeout)
            lines.push_back(explainTimeout(exchange.port(), options.timeoutSeconds, result.unanswered, result.refused));
        else if (result.gaveUp == GaveUp::Silence)
            lines.push_back(explainSilence(result.figures, options.silenceSeconds, result.silentRequests));
        // A port that would not open was explained where it failed.
        else if (result.linkOutcome && result.linkOutcome != download::LinkOutcome::PortFailed &&
                 (result.status != kExitOk || options.verbosity != Verbosity::Quiet))
            lines.push_back(explainOutcome(*result.linkOutcome, result.figures,
                                           result.command == "write" && exchange.runAfterWrite));
        // The slow-answer note is added to any of those reasons, but never for a run and never in
        // quiet mode.
        if (std::string slow = explainSlowAnswers(result.figures);
            !slow.empty() && result.command != "run" && options.verbosity != Verbosity::Quiet)
            lines.push_back(std::move(slow));
    }
    return lines;
}

void printExplanations(std::FILE* err, const Exchange& exchange, const SerialOptions& options) {
    for (const std::string& line : explanationLines(exchange, options)) print(err, line + "\n");
}

namespace {

// `unit`: the PLC's number in automatic mode, 0 for none.
std::string jsonText(const Exchange& exchange, int unit = 0) {
    const CommandResult& first = exchange.results().front();
    const CommandResult* ran = exchange.runAfterWrite ? exchange.resultOf("run") : nullptr;
    const codegen::CodeImage& code = exchange.session().codeImage();
    const ExchangeFigures& f = first.figures;
    JsonObject json;
    json.add("port", exchange.port());
    if (unit > 0) json.add("unit", std::int64_t{unit});
    json.add("outcome", first.outcome)
        .add("exit_status", std::int64_t{exchange.status()})
        .add("image_bytes", std::int64_t{code.count} * 4)
        .add("sent_bytes", std::int64_t{f.sentBytes})
        .add("padded_bytes", std::int64_t{f.totalBytes})
        .add("resends", std::int64_t{f.resends})
        .add("seconds", f.seconds);
    if (f.answerDelayMs) json.add("answer_delay_ms", *f.answerDelayMs);
    // The digest is given only for a non-empty image.
    if (code.count > 0) json.add("sha256", imageSha256(code));
    // write --run: the run's outcome beside the write's, in the same object.
    if (exchange.runAfterWrite) {
        // With write --run but no run result, the write never reached the run, so "not-started" is
        // given and the run's status and seconds are left out.
        json.add("run_outcome", ran != nullptr ? ran->outcome : std::string("not-started"));
        if (ran != nullptr)
            json.add("run_exit_status", std::int64_t{ran->status}).add("run_seconds", ran->figures.seconds);
    }
    return json.text();
}

void printJson(const Exchange& exchange) { printFormatted(stdout, "%s\n", jsonText(exchange).c_str()); }

// Prints the summary only for a completed download. A run on its own ends RunSent and prints
// nothing here.
void printOne(const Exchange& exchange) {
    const CommandResult& first = exchange.results().front();
    const CommandResult* ran = exchange.runAfterWrite ? exchange.resultOf("run") : nullptr;
    if (first.linkOutcome == download::LinkOutcome::Downloaded) printSummary(stdout, first.figures);
    // Only write --run has a run line to print.
    if (ran == nullptr) return;
    if (ran->status == kExitOk)
        printFormatted(stdout, "started the PLC on %s in %.2f s\n", exchange.port().c_str(), ran->figures.seconds);
    else
        printFormatted(stdout, "did not start the PLC on %s: %s\n", exchange.port().c_str(), ran->outcome.c_str());
}

void printTable(std::FILE* out, const std::vector<std::unique_ptr<Exchange>>& exchanges, bool withRun) {
    // The run column is added only when `withRun` is set. The header's widths match the rows
    // below.
    printFormatted(out, "%-28s %-16s %4s %9s %8s %7s%s\n", "port", "outcome", "exit", "bytes", "seconds", "resent",
                   withRun ? " run" : "");
    for (const auto& exchange : exchanges) {
        const CommandResult& first = exchange->results().front();
        const ExchangeFigures& f = first.figures;
        std::string run;
        if (withRun) {
            const CommandResult* ran = exchange->resultOf("run");
            run = " " + (ran != nullptr ? ran->outcome : std::string("not-started"));
        }
        printFormatted(out, "%-28s %-16s %4d %9u %8.2f %7u%s\n", exchange->port().c_str(), first.outcome.c_str(),
                       exchange->status(), f.totalBytes, f.seconds, f.resends, run.c_str());
    }
}

}  // namespace

// With --json, each exchange prints its own object. Otherwise one exchange gets its summary and
// several get one table. An empty vector prints nothing.
void printReport(const std::vector<std::unique_ptr<Exchange>>& exchanges, const SerialOptions& options) {
    for (const auto& exchange : exchanges) {
        if (options.json)
            printJson(*exchange);
        else if (exchanges.size() == 1)
            printOne(*exchange);
    }
    if (!options.json && exchanges.size() > 1) printTable(stdout, exchanges, options.runAfterWrite);
}

std::string unitReport(const Exchange& exchange, int unit, UnitOutcome outcome, const UnitTally& tally,
                       const SerialOptions& options) {
    // With --json, the outcome and tally are not used; the object carries the unit number instead.
    if (options.json) return jsonText(exchange, unit) + "\n";
    std::string text = "unit " + std::to_string(unit) + " on " + exchange.port() + ": ";
    const CommandResult& first = exchange.results().front();
    const CommandResult* ran = exchange.runAfterWrite ? exchange.resultOf("run") : nullptr;
    // snprintf truncates whatever exceeds the 96 bytes of the buffer.
    char figures[96];
    switch (outcome) {
        case UnitOutcome::Burnt:
            // From the first block: the wait for the PLC to be connected is the technician's, not the burn's.
            std::snprintf(figures, sizeof figures, "burnt %u bytes in %.2f s, %u resent", first.figures.totalBytes,
                          first.figures.burnSeconds, first.figures.resends);
            text += figures;
            if (ran != nullptr) text += ", started";
            break;
        case UnitOutcome::Failed:
            // The write's outcome is named, unless the write succeeded and a run followed. For
            // example, a good write whose run got no answer gives "failed (run no-answer)".
            text +=
                "failed (" + (first.status != kExitOk || ran == nullptr ? first.outcome : "run " + ran->outcome) + ")";
            break;
        case UnitOutcome::Stopped:
            text += "stopped";
            // The position is given only when bytes were counted, for example "stopped at 2048 of
            // 49152 bytes".
            if (first.figures.totalBytes > 0)
                text += " at " + std::to_string(first.figures.sentBytes) + " of " +
                        std::to_string(first.figures.totalBytes) + " bytes";
            break;
    }
    return text + "; " + tallyText(tally) + "\n";
}

void printTallies(const std::vector<PortTally>& tallies, const SerialOptions& options) {
    for (const PortTally& port : tallies) {
        if (options.json) {
            JsonObject json;
            json.add("port", port.port)
                .add("units", std::int64_t{port.tally.burnt + port.tally.failed + port.tally.stopped})
                .add("burnt", std::int64_t{port.tally.burnt})
                .add("failed", std::int64_t{port.tally.failed})
                .add("stopped", std::int64_t{port.tally.stopped})
                .add("exit_status", std::int64_t{port.status});
            printFormatted(stdout, "%s\n", json.text().c_str());
        } else {
            printFormatted(stdout, "%s: %s\n", port.port.c_str(), tallyText(port.tally).c_str());
        }
    }
}

}  // namespace cli
