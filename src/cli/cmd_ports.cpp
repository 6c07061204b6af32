// plcburn ports [DEV...]: the serial ports this machine has (or the ones named), and whether this user may
// open them, with the reason and the remedy when not.
#include <QSerialPortInfo>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command.h"
#include "host/serial_device.h"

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

std::string hex4(quint16 value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

PortLine describe(const std::string& device, const QSerialPortInfo& info) {
    PortLine line;
    line.device = device;
    line.byId = host::byIdName(line.device);
    line.description =
        (info.manufacturer().isEmpty() ? info.description() : info.manufacturer() + " " + info.description())
            .trimmed()
            .toStdString();
    if (info.hasVendorIdentifier() && info.hasProductIdentifier())
        line.usbId = hex4(info.vendorIdentifier()) + ":" + hex4(info.productIdentifier());
    line.serial = info.serialNumber().toStdString();
    line.refusal = host::openRefusal(line.device);
    return line;
}

// What the system knows of a device named on the command line: the listed port it is (by any of its
// names), or nothing beyond its name.
QSerialPortInfo infoOf(const std::string& device) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(device, error);
    if (!error)
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            if (std::filesystem::canonical(info.systemLocation().toStdString(), error) == target) return info;
    return {};
}

int runPorts(std::span<const std::string_view> args, const CommandIo& io) {
    std::vector<std::string_view> operands;
    std::string error;
    if (!parseOperands(args, operands, error)) return usageError(kPorts, io, error);
    std::vector<PortLine> lines;
    if (operands.empty()) {
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            lines.push_back(describe(info.systemLocation().toStdString(), info));
        std::sort(lines.begin(), lines.end(), [](const PortLine& a, const PortLine& b) { return a.device < b.device; });
    }
    for (const std::string_view device : operands)
        lines.push_back(describe(std::string(device), infoOf(std::string(device))));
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
