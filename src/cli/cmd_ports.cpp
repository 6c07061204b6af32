// plcburn ports [DEV...]: the serial ports this machine has (or the ones named), an FTDI adapter's latency
// timer, and whether this user may open them, with the reason and the remedy when not.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/explanations.h"
#include "cli/port_listing.h"
#include "cli/print.h"
#include "host/serial_ports.h"

namespace cli {

namespace {

int runPorts(std::span<const std::string_view> args, const CommandIo& io);

const Command kPorts{
    .name = "ports",
    .usage = "[DEV...]",
    .summary =
        "list the serial ports (or the ones named) with their adapters, an FTDI adapter's latency timer, "
        "and whether you may open them",
    .run = runPorts,
    .operands = ValueKind::Port,
    .notes = kLatencyHelp};

int runPorts(std::span<const std::string_view> args, const CommandIo& io) {
    std::vector<std::string_view> operands;
    std::string error;
    if (!parseOperands(args, operands, error)) return usageError(kPorts, io, error);
    std::vector<PortLine> lines;
    if (operands.empty())
        for (const host::PortInfo& info : host::listSerialPorts()) lines.push_back(describePort(info.device, info));
    for (const std::string_view device : operands)
        lines.push_back(describePort(std::string(device), host::findSerialPort(std::string(device))));
    if (lines.empty()) {
        print(io.err, "no serial ports found (is the adapter plugged in?)\n");
        return kExitOk;
    }
    for (const auto& line : lines) print(io.out, portLines(line));
    return kExitOk;
}

}  // namespace

const Command& portsCommand() { return kPorts; }

}  // namespace cli
