// What write and run report once their exchanges ended: the English line after each command's ending,
// the burn log's line, and on stdout --json's object per PLC, one PLC's summary or the table of several.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/exchange.h"
#include "cli/production.h"
#include "cli/serial_options.h"

namespace cli {

// One line on stdout after a successful write: bytes, duration, throughput, resends, port.
void printSummary(std::FILE* out, const ExchangeFigures& figures);

// What a command's outcome on one PLC adds to the burn log and to --json.
struct ImageFacts {
    std::string programPath;  // absolute; empty for run
    std::int64_t bytes = 0;
    std::string sha256;
    int model = 0;
};

// The burn log's line for one command on one PLC; `unit` numbers the PLC on its port in automatic
// mode (0: none).
std::string logLine(const Exchange& exchange, const CommandResult& result, const ImageFacts& image, int unit = 0);

// After the system's texts: why each command on this PLC ended as it did, and what to do; one line each.
std::vector<std::string> explanationLines(const Exchange& exchange, const SerialOptions& options);
// The same on `err`.
void printExplanations(std::FILE* err, const Exchange& exchange, const SerialOptions& options);

// On stdout: --json's object per PLC, or the summary of one PLC, or the table of several.
void printReport(const std::vector<std::unique_ptr<Exchange>>& exchanges, const SerialOptions& options);

// Automatic mode, as each PLC's burn ends: --json's object for it, with its number, or its line
// ("unit 3 on /dev/ttyUSB0: burnt 1024 bytes in 1.52 s, 0 resent; 3 burnt, 0 failed").
std::string unitReport(const Exchange& exchange, int unit, UnitOutcome outcome, const UnitTally& tally,
                       const SerialOptions& options);

// Automatic mode's end: each port's tally on stdout, as a line or --json's object.
struct PortTally {
    std::string port;
    UnitTally tally;
    int status = 0;
};
void printTallies(const std::vector<PortTally>& tallies, const SerialOptions& options);

}  // namespace cli
