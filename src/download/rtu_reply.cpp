#include "download/rtu_reply.h"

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
    ReplyScan scan{true, AnswerKind::Answered, 0, {frame.begin(), frame.end()}, {}};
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

ReplyScan scanReply(const ModbusRequest& request, std::span<const std::uint8_t> received, bool lineSilent) {
    for (std::size_t at = 0; at < received.size(); ++at) {
        const std::size_t length = candidateLength(request, received, at);
        if (length == 0) continue;
        if (length > received.size() - at) continue;  // it may still complete, or a later one
        const auto frame = received.subspan(at, length);
        if (crcGood(frame) && answerMatches(request, frame)) return decided(frame, request);
    }
    if (!lineSilent) return {};
    ReplyScan scan{true, received.empty() ? AnswerKind::Silent : AnswerKind::Damaged, 0, {}, {}};
    scan.frame.assign(received.begin(), received.end());
    return scan;
}

}  // namespace download
