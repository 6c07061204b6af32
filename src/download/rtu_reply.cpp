#include "download/rtu_reply.h"

#include <algorithm>

#include "download/block_checksum.h"
#include "download/modbus_frames.h"

namespace download {

namespace {

constexpr std::int64_t kBitsPerChar = 11;
constexpr std::uint8_t kExceptionFlag = 0x80;
constexpr std::size_t kExceptionLength = 5;  // station, function, code, CRC
constexpr std::size_t kEchoLength = 8;       // station, function, register, value or count, CRC

std::uint16_t get16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

bool crcGood(std::span<const std::uint8_t> frame) {
    const std::size_t body = frame.size() - 2;
    const std::uint16_t crc = blockChecksum(frame.data(), body);
    return frame[body] == static_cast<std::uint8_t>(crc) && frame[body + 1] == static_cast<std::uint8_t>(crc >> 8);
}

bool returnsRegisters(const ModbusRequest& request) { return request.kind != ModbusRequest::Kind::Write; }

// The length of the frame that starts at `at`, if it may be the answer: 0 when it cannot be, and
// SIZE_MAX while too few bytes have come to tell.
std::size_t candidateLength(const ModbusRequest& request, std::span<const std::uint8_t> bytes, std::size_t at) {
    constexpr std::size_t kUnknown = SIZE_MAX;
    if (bytes[at] != request.station) return 0;
    if (at + 1 >= bytes.size()) return kUnknown;
    const std::uint8_t function = functionCode(request);
    if (bytes[at + 1] == (function | kExceptionFlag)) return kExceptionLength;
    if (bytes[at + 1] != function) return 0;
    if (!returnsRegisters(request)) return kEchoLength;
    if (at + 2 >= bytes.size()) return kUnknown;
    // The byte count must be the one asked for: anything else is a stray frame, or noise that looks like one.
    return bytes[at + 2] == 2u * request.readCount ? 5u + bytes[at + 2] : 0;
}

// A complete frame with a good CRC: the answer, or a stray frame (an echo that does not match).
bool answerMatches(const ModbusRequest& request, std::span<const std::uint8_t> frame) {
    if (frame.size() == kExceptionLength && (frame[1] & kExceptionFlag) != 0) return true;
    if (returnsRegisters(request)) return true;
    const std::uint16_t second =
        request.values.size() == 1 ? request.values[0] : static_cast<std::uint16_t>(request.values.size());
    return get16(frame, 2) == request.writeStart && get16(frame, 4) == second;
}

ReplyScan decided(std::span<const std::uint8_t> frame, const ModbusRequest& request) {
    ReplyScan scan;
    scan.decided = true;
    scan.kind = AnswerKind::Answered;
    scan.frame.assign(frame.begin(), frame.end());
    if ((frame[1] & kExceptionFlag) != 0) {
        scan.kind = AnswerKind::Exception;
        scan.exceptionCode = frame[2];
        return scan;
    }
    if (returnsRegisters(request))
        for (std::size_t i = 0; i < request.readCount; ++i) scan.values.push_back(get16(frame, 3 + 2 * i));
    return scan;
}

}  // namespace

RtuTiming rtuTiming(int baud, const LinkTiming& timing) {
    using std::chrono::microseconds;
    RtuTiming t;
    t.character = microseconds((kBitsPerChar * 1000000 + baud - 1) / baud);
    t.frameGap = microseconds(frameGapMicros(baud));
    // 1.5 characters: fixed at 750 us above 19200 baud, as the 3.5 are at 1750 us.
    t.endGap = microseconds(frameGapMicros(baud) * 3 / 7) + kDeliveryAllowance;
    t.turnaround = 2 * std::chrono::milliseconds(timing.answerTimeoutMs);
    return t;
}

std::chrono::microseconds RtuTiming::responseTimeout(const ModbusRequest& request) const {
    return wire(requestFrame(request).size()) + frameGap + wire(answerFrameLength(request)) + turnaround;
}

namespace {

// The first answer in `bytes`, which start at `offset` in what was received; undecided when none yet.
ReplyScan findAnswer(const ModbusRequest& request, std::span<const std::uint8_t> bytes, std::size_t offset,
                     bool exceptionsOnly) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const std::size_t length = candidateLength(request, bytes, at);
        if (length == 0) continue;
        if (length > bytes.size() - at) continue;  // it may still complete, or a later one
        const auto frame = bytes.subspan(at, length);
        if (exceptionsOnly && (frame[1] & kExceptionFlag) == 0) continue;
        if (crcGood(frame) && answerMatches(request, frame)) {
            ReplyScan scan = decided(frame, request);
            scan.answerAt = offset + at;
            return scan;
        }
    }
    return {};
}

bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// Bytes that may still grow into the request's echo.
bool mayBecome(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> whole) {
    return !bytes.empty() && bytes.size() < whole.size() && std::equal(bytes.begin(), bytes.end(), whole.begin());
}

}  // namespace

ReplyScan scanReply(const ModbusRequest& request, std::span<const std::uint8_t> received, bool lineSilent,
                    LineEcho echo) {
    const std::vector<std::uint8_t> sent = requestFrame(request);
    const bool answeredWithItself = request.kind == ModbusRequest::Kind::Write && request.values.size() == 1;
    // The bytes so far may be the start of the echo: wait for them to show whether they are.
    if (!lineSilent && mayBecome(received, sent) && (echo == LineEcho::Echoes || !answeredWithItself)) return {};

    std::size_t echoLength = 0;
    if (startsWith(received, sent) && (echo == LineEcho::Echoes || !answeredWithItself)) echoLength = sent.size();
    std::span<const std::uint8_t> rest = received.subspan(echoLength);
    bool exceptionsOnly = false;
    if (answeredWithItself && echo == LineEcho::Echoes && echoLength == 0) {
        // The echo did not come whole at the front: only a copy after some copy of the request answers.
        const auto copy = std::search(received.begin(), received.end(), sent.begin(), sent.end());
        if (copy == received.end()) {
            exceptionsOnly = true;
        } else {
            rest = received.subspan(static_cast<std::size_t>(copy - received.begin()) + sent.size());
        }
    }
    const std::size_t restAt = received.size() - rest.size();
    ReplyScan scan = findAnswer(request, rest, restAt, exceptionsOnly);
    if (!scan.decided && lineSilent) {
        scan.decided = true;
        scan.kind = rest.empty() && restAt == echoLength ? AnswerKind::Silent : AnswerKind::Damaged;
        scan.frame.assign(received.begin() + static_cast<std::ptrdiff_t>(echoLength), received.end());
        scan.answerAt = echoLength;
    }
    if (!scan.decided) return scan;
    scan.echo.assign(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(echoLength));
    // What the line showed: a request that came back, or an answer that cannot be taken for its
    // request's echo, first and alone (bytes before it may be an echo garbled on the wire).
    if (echoLength > 0) {
        scan.seen = LineEcho::Echoes;
    } else if (!answeredWithItself && scan.answerAt == 0 &&
               (scan.kind == AnswerKind::Answered || scan.kind == AnswerKind::Exception)) {
        scan.seen = LineEcho::Quiet;
    }
    return scan;
}

}  // namespace download
