/*
 * Formats a serial exchange's trace as time-stamped lines. Decisions appear as "==" lines,
 * requests as "->" with hex, function code and a decoded summary, and answers as "<-" with hex,
 * round-trip time and their classification. An answer carries no request of its own, so frame()
 * remembers the last request seen and decodes the answer that follows against it; each request
 * must reach the writer before its answer. Every line is flushed as soon as it is written.
 */
#include "cli/trace_writer.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "cli/print.h"
#include "download/modbus_frames.h"
#include "host/machine.h"

namespace cli {

namespace {

// "2026-12-16 12:03:04.123456"
std::string timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Microseconds within the current second: a moment at 04.123456 s yields 123456 for the
    // six-digit fraction.
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
    const std::tm local = host::localTime(seconds);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%06ld", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<long>(micros));
    return text;
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    // Room for a space, two hex digits and the terminating zero.
    char byte[4];
    for (const auto b : bytes) {
        std::snprintf(byte, sizeof byte, " %02X", b);
        text += byte;
    }
    return text;
}

std::string values(const std::vector<std::uint16_t>& list) {
    // Long lists show only their first eight values, so ten values print eight followed by " ...".
    constexpr std::size_t kShown = 8;
    std::string text;
    for (std::size_t i = 0; i < list.size() && i < kShown; ++i) text += " " + std::to_string(list[i]);
    if (list.size() > kShown) text += " ...";
    return text;
}

const char* exceptionMeaning(std::uint8_t code) {
    switch (code) {
        case 1: return "illegal function";
        case 2: return "illegal data address";
        case 3: return "illegal data value";
        case 4: return "server device failure";
        case 6: return "server device busy";
        default: return "exception";
    }
}

// The registers an answer carries: the read part's values, from the answer's byte count on.
std::string answeredValues(const download::ModbusRequest& request, const std::vector<std::uint8_t>& frame) {
    // A write carries no read part, and a frame shorter than five bytes cannot hold the address,
    // function code, byte count and two-byte CRC.
    if (request.kind == download::ModbusRequest::Kind::Write || frame.size() < 5) return {};
    std::vector<std::uint16_t> read;
    // Register pairs start after the address, function code and byte count and stop before the two
    // CRC bytes: a nine-byte frame with byte count 4 yields the pairs at bytes 3–4 and 5–6.
    for (std::size_t at = 3; at + 1 < frame.size() - 2; at += 2)
        read.push_back(static_cast<std::uint16_t>(frame[at] << 8 | frame[at + 1]));
    return ": " + std::to_string(request.readStart) + " =" + values(read);
}

}  // namespace

std::string describeRequest(const download::ModbusRequest& request) {
    using Kind = download::ModbusRequest::Kind;
    const std::string written = std::to_string(request.writeStart);
    switch (request.kind) {
        case Kind::Read: return "read " + std::to_string(request.readStart) + " x" + std::to_string(request.readCount);
        case Kind::Write: return "write " + written + " =" + values(request.values);
        case Kind::ReadWrite:
            // The last written register is the start plus the count minus one, so 64 values from
            // 1024 give 1024..1087.
            return "write " + written + ".." + std::to_string(request.writeStart + request.values.size() - 1) + " (" +
                   std::to_string(request.values.size()) + " registers), read " + std::to_string(request.readStart) +
                   " x" + std::to_string(request.readCount);
    }
    // Reached only for a kind outside the three handled above.
    return {};
}

void TraceWriter::line(std::string_view port, std::string_view text) {
    // The "==" marks a decision or note, setting it apart from the "->" and "<-" frame lines.
    printFormatted(m_stream, "%s %.*s == %.*s\n", timestamp().c_str(), static_cast<int>(port.size()), port.data(),
                   static_cast<int>(text.size()), text.data());
    std::fflush(m_stream);
}

void TraceWriter::frame(std::string_view port, const download::TraceFrame& frame) {
    const int portLength = static_cast<int>(port.size());
    // Round-trip time in milliseconds, printed to one decimal place: 12345 µs shows as 12.3 ms.
    const double ms = static_cast<double>(frame.elapsedMicros) / 1000.0;
    if (frame.isRequest) {
        // A request frame without a decoded request keeps the previous one, so its function code
        // and summary repeat that earlier request's.
        if (frame.request != nullptr) m_lastRequest = *frame.request;
        printFormatted(m_stream, "%s %.*s ->%s  fc %u %s\n", timestamp().c_str(), portLength, port.data(),
                       hex(frame.bytes).c_str(), download::functionCode(m_lastRequest),
                       describeRequest(m_lastRequest).c_str());
    } else {
        // A two-wire adapter hands back what it sends: that is not the PLC speaking.
        if (!frame.echo.empty())
            printFormatted(m_stream, "%s %.*s <-%s  echo of the request, not an answer\n", timestamp().c_str(),
                           portLength, port.data(), hex(frame.echo).c_str());
        std::string summary;
        switch (frame.kind) {
            case download::AnswerKind::Answered:
                // Values appear only for an answered read or read-write; an answer to a plain
                // write gets the bare word.
                summary = "answered" + answeredValues(m_lastRequest, frame.bytes);
                break;
            case download::AnswerKind::Exception:
                summary = "exception " + std::to_string(frame.exceptionCode) + " (" +
                          exceptionMeaning(frame.exceptionCode) + ")";
                break;
            case download::AnswerKind::Damaged: summary = "damaged: garbled or a wrong CRC, not used"; break;
            case download::AnswerKind::Silent: summary = "silent: no answer"; break;
        }
        printFormatted(m_stream, "%s %.*s <-%s  (%.1f ms) %s\n", timestamp().c_str(), portLength, port.data(),
                       hex(frame.bytes).c_str(), ms, summary.c_str());
    }
    std::fflush(m_stream);
}

}  // namespace cli
