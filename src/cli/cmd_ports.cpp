// plcburn ports: the serial ports this machine has, and whether this user may open them.
#include <QSerialPortInfo>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/serial_device.h"

namespace cli {

namespace {

int runPorts(std::span<const std::string_view> args, const CommandIo& io);

const Command kPorts{"ports", "", "list the serial ports with their adapters and whether you may open them", runPorts};

struct PortLine {
    std::string device;
    std::string byId;
    std::string description;
    std::string usbId;
    std::string serial;
    bool mayOpen;
};

std::string hex4(quint16 value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

int runPorts(std::span<const std::string_view> args, const CommandIo& io) {
    std::vector<std::string_view> operands;
    std::string error;
    if (!parseOperands(args, operands, error) || !expectOperands(operands, 0, {}, error))
        return usageError(kPorts, io, error);
    std::vector<PortLine> lines;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        PortLine line;
        line.device = info.systemLocation().toStdString();
        line.byId = byIdName(line.device);
        line.description =
            (info.manufacturer().isEmpty() ? info.description() : info.manufacturer() + " " + info.description())
                .trimmed()
                .toStdString();
        if (info.hasVendorIdentifier() && info.hasProductIdentifier())
            line.usbId = hex4(info.vendorIdentifier()) + ":" + hex4(info.productIdentifier());
        line.serial = info.serialNumber().toStdString();
        line.mayOpen = mayOpen(line.device);
        lines.push_back(std::move(line));
    }
    std::sort(lines.begin(), lines.end(), [](const PortLine& a, const PortLine& b) { return a.device < b.device; });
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
        std::fprintf(io.out, "    you may open it: %s\n",
                     line.mayOpen ? "yes" : "no (see 'plcburn write --port DEV' for the remedy)");
    }
    return kExitOk;
}

}  // namespace

const Command& portsCommand() { return kPorts; }

}  // namespace cli
