// plcburn ports [DEV...]: the serial ports this machine has (or the ones named), and whether this user may
// open them, with the reason and the remedy when not.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "host/serial_device.h"
#include "host/serial_ports.h"

namespace cli {

namespace {

int runPorts(std::span<const std::string_view> args, const CommandIo& io);

const Command kPorts{
    .name = "ports",
    .usage = "[DEV...]",
    .summary = "list the serial ports (or the ones named) with their adapters and whether you may open them",
    .run = runPorts,
    .operands = ValueKind::Port};

struct PortLine {
    std::string device;
    std::string byId;
    std::string description;
    std::string usbId;
    std::string serial;
    std::string refusal;  // why this user may not open it; empty when they may
};

std::string hex4(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

// The adapter as people name it: its maker, then its product; either may be missing.
std::string adapterName(const host::PortInfo& info) {
    const std::string name = info.manufacturer.empty() ? info.description : info.manufacturer + " " + info.description;
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto first = std::find_if_not(name.begin(), name.end(), isSpace);
    const auto last = std::find_if_not(name.rbegin(), name.rend(), isSpace).base();
    return first < last ? std::string(first, last) : std::string();
}

// `info` is what the system lists for the device; none for a device it does not list (a pseudo-terminal).
PortLine describe(const std::string& device, const std::optional<host::PortInfo>& info) {
    PortLine line;
    line.device = device;
    line.refusal = host::openRefusal(line.device);
    if (!info) {
        line.byId = host::byIdName(line.device);
        return line;
    }
    line.byId = info->byId;
    line.description = adapterName(*info);
    if (info->vendorId && info->productId) line.usbId = hex4(*info->vendorId) + ":" + hex4(*info->productId);
    line.serial = info->serialNumber;
    return line;
}

int runPorts(std::span<const std::string_view> args, const CommandIo& io) {
    std::vector<std::string_view> operands;
    std::string error;
    if (!parseOperands(args, operands, error)) return usageError(kPorts, io, error);
    std::vector<PortLine> lines;
    if (operands.empty())
        for (const host::PortInfo& info : host::listSerialPorts()) lines.push_back(describe(info.device, info));
    for (const std::string_view device : operands)
        lines.push_back(describe(std::string(device), host::findSerialPort(std::string(device))));
    if (lines.empty()) {
        std::fputs("no serial ports found (is the adapter plugged in?)\n", io.err);
        return kExitOk;
    }
    for (const auto& line : lines) {
        std::fprintf(io.out, "%s\n", line.device.c_str());
        if (!line.byId.empty()) std::fprintf(io.out, "    by-id:       %s\n", line.byId.c_str());
        if (!line.description.empty()) std::fprintf(io.out, "    adapter:     %s\n", line.description.c_str());
        if (!line.usbId.empty()) std::fprintf(io.out, "    usb:         %s\n", line.usbId.c_str());
        if (!line.serial.empty()) std::fprintf(io.out, "    serial no.:  %s\n", line.serial.c_str());
        // The same reason and remedy that a write on this port would give after the system's text.
        if (line.refusal.empty())
            std::fputs("    you may open it: yes\n", io.out);
        else
            std::fputs(wrapText(line.refusal, "    you may open it: no: ", 8).c_str(), io.out);
    }
    return kExitOk;
}

}  // namespace

const Command& portsCommand() { return kPorts; }

}  // namespace cli
