/*
 * Opens and appends to the burn log through host::AppendFile, turning each host failure into a
 * sentence that names the log's path, and supplies the timestamp and adapter serial number that go
 * into a log line.
 */
#include "cli/burn_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

#include "host/machine.h"
#include "host/output_file.h"
#include "host/serial_ports.h"

namespace cli {

bool BurnLog::open(const std::string& path, std::span<const std::string> inputs, std::string& error) {
    // Stored first, so the path is known even when opening fails.
    m_path = path;
    for (const std::string& input : inputs) {
        // Empty inputs are skipped; host::sameFile compares by file identity, so a log reached by
        // another name is refused before it is opened.
        if (!input.empty() && host::sameFile(path, input)) {
            error = "the burn log " + path + " is " + input + ", which this command reads";
            return false;
        }
    }
    std::string reason;
    if (!m_file.open(path, reason)) {
        error = "cannot open the burn log " + path + ": " + reason;
        return false;
    }
    return true;
}

bool BurnLog::append(const std::string& line, std::string& error) {
    host::AppendFailure failure;
    if (m_file.append(line + "\n", failure)) return true;
    // Each step gives its own cause: a failed write, a short write with its byte counts, or
    // written data that did not sync.
    switch (failure.step) {
        case host::AppendFailure::Step::Write:
            error = "cannot append to the burn log " + m_path + ": " + failure.reason;
            break;
        case host::AppendFailure::Step::Partial:
            error = "the burn log " + m_path + " took only part of a line (" + std::to_string(failure.written) +
                    " of " + std::to_string(failure.total) + " bytes)";
            break;
        case host::AppendFailure::Step::Sync:
            error = "the burn log " + m_path + " did not reach the disk: " + failure.reason;
            break;
    }
    return false;
}

std::string isoTimeNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same instant as the seconds, so the fraction belongs to the printed second:
    // 12.345 s gives .345.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::tm local = host::localTime(seconds);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    char text[64];
    std::snprintf(text, sizeof text, "%s.%03d%s", date, static_cast<int>(millis), host::zoneOffset(seconds).c_str());
    return text;
}

std::string adapterSerialNumber(const std::string& device) {
    const std::optional<host::PortInfo> port = host::findSerialPort(device);
    // A device with no matching port gives an empty string, not an error.
    return port ? port->serialNumber : std::string();
}

}  // namespace cli
