/*
 * Builds the `ports` entry of a device. describePort gathers what the system reports, and whether
 * the port would open, into a PortLine. portLines then renders it as the device name, followed by
 * indented label lines, any latency advice and the open verdict.
 */
#include "cli/port_listing.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "cli/command.h"
#include "cli/explanations.h"
#include "host/serial_device.h"
#include "session/port_failure.h"

namespace cli {

namespace {

std::string hex4(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

// The adapter as people name it: its maker, then its product; either may be missing.
std::string adapterName(const host::PortInfo& info) {
    // Trimmed after joining, so a missing maker leaves no leading space, and blank fields give an
    // empty name, which portLines leaves out.
    const std::string name = info.manufacturer.empty() ? info.description : info.manufacturer + " " + info.description;
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto first = std::find_if_not(name.begin(), name.end(), isSpace);
    const auto last = std::find_if_not(name.rbegin(), name.rend(), isSpace).base();
    return first < last ? std::string(first, last) : std::string();
}

// The value column starts at 17: "    serial no.:  ".
std::string field(const char* label, const std::string& value) {
    std::string line = "    " + std::string(label) + ":";
    line.resize(17, ' ');
    return line + value + "\n";
}

}  // namespace

PortLine describePort(const std::string& device, const std::optional<host::PortInfo>& info) {
    PortLine line;
    line.device = device;
    // Checked even when the system gave no details, so every device gets a verdict.
    if (const std::optional<host::PortOpenError> refusal = host::openRefusal(line.device))
        line.refusal = session::portFailureReason(line.device, *refusal, session::ReasonAudience::CommandLine);
    if (!info) {
        line.byId = host::byIdName(line.device);
        return line;
    }
    line.byId = info->byId;
    line.description = adapterName(*info);
    // Shown only when both IDs are known, as four hex digits each: 0x1a2 and 0x3 print as
    // 01a2:0003.
    if (info->vendorId && info->productId) line.usbId = hex4(*info->vendorId) + ":" + hex4(*info->productId);
    line.serial = info->serialNumber;
    line.latencyTimerMs = info->latencyTimerMs;
    line.listedDevice = info->device;
    return line;
}

std::string portLines(const PortLine& line) {
    std::string text = line.device + "\n";
    if (!line.byId.empty()) text += field("by-id", line.byId);
    if (!line.description.empty()) text += field("adapter", line.description);
    if (!line.usbId.empty()) text += field("usb", line.usbId);
    if (!line.serial.empty()) text += field("serial no.", line.serial);
    if (line.latencyTimerMs) {
        text += field("latency", std::to_string(*line.latencyTimerMs) + " ms");
        // Advice is asked for the device the system listed; it is empty at 2 ms or less, and its
        // commands follow at column 10.
        const LatencyAdvice advice = adviseOnLatency(line.listedDevice, *line.latencyTimerMs);
        if (!advice.text.empty()) text += wrapText(advice.text, "        ", 8);
        // A command is typed as it stands: never broken, whatever its length.
        for (const std::string& command : advice.commands) text += "          " + command + "\n";
    }
    // The same reason and remedy that a write on this port would give after the system's text.
    if (line.refusal.empty()) return text + "    you may open it: yes\n";
    // An empty refusal means openRefusal found nothing; otherwise the reason wraps, with its
    // continuation lines at 8.
    return text + wrapText(line.refusal, "    you may open it: no: ", 8);
}

}  // namespace cli
