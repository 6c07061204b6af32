/*
 * Builds the RTU bytes of a ModbusRequest and works out how long its exchange takes on the wire.
 * functionCode picks the function from the request's kind and value count; requestFrame writes the
 * station, that code and the big-endian fields, then appendCrc adds the checksum.
 * answerFrameLength gives the size of a normal answer, and exchangeWireMicros prices both frames
 * at 11 bits per character plus two frame gaps.
 */
#include "download/modbus_frames.h"

#include "download/block_checksum.h"

namespace download {

namespace {

constexpr std::uint8_t kReadHolding = 3;
constexpr std::uint8_t kWriteSingle = 6;
constexpr std::uint8_t kWriteMultiple = 16;
constexpr std::uint8_t kReadWriteMultiple = 23;

void put16(std::vector<std::uint8_t>& frame, std::uint16_t value) {
    frame.push_back(static_cast<std::uint8_t>(value >> 8));
    frame.push_back(static_cast<std::uint8_t>(value));
}

}  // namespace

std::uint8_t functionCode(const ModbusRequest& request) {
    switch (request.kind) {
        case ModbusRequest::Kind::Read: return kReadHolding;
        // One value uses 6, which carries no count field; any other count uses 16.
        case ModbusRequest::Kind::Write: return request.values.size() == 1 ? kWriteSingle : kWriteMultiple;
        case ModbusRequest::Kind::ReadWrite: return kReadWriteMultiple;
    }
    // Only for a kind outside the enum; 0 matches no case in requestFrame, which then adds no
    // fields.
    return 0;
}

void appendCrc(std::vector<std::uint8_t>& frame) {
    // The CRC covers every byte already in the frame, so this must come last.
    const std::uint16_t crc = blockChecksum(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(crc));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

std::vector<std::uint8_t> requestFrame(const ModbusRequest& request) {
    std::vector<std::uint8_t> frame{request.station, functionCode(request)};
    const auto count = static_cast<std::uint16_t>(request.values.size());
    switch (functionCode(request)) {
        case kReadHolding:
            put16(frame, request.readStart);
            put16(frame, request.readCount);
            break;
        case kWriteSingle:
            put16(frame, request.writeStart);
            put16(frame, request.values[0]);
            break;
        case kWriteMultiple:
            put16(frame, request.writeStart);
            put16(frame, count);
            // The byte count is a single byte: 10 registers give 20.
            frame.push_back(static_cast<std::uint8_t>(count * 2));
            for (std::uint16_t v : request.values) put16(frame, v);
            break;
        case kReadWriteMultiple:
            put16(frame, request.readStart);
            put16(frame, request.readCount);
            put16(frame, request.writeStart);
            put16(frame, count);
            frame.push_back(static_cast<std::uint8_t>(count * 2));
            for (std::uint16_t v : request.values) put16(frame, v);
            break;
    }
    appendCrc(frame);
    return frame;
}

std::size_t answerFrameLength(const ModbusRequest& request) {
    constexpr std::size_t kStationFunctionCrc = 4;
    switch (functionCode(request)) {
        case kReadHolding:
        // Example: a read of 6 registers answers with 4 + 1 + 12 = 17 bytes.
        case kReadWriteMultiple: return kStationFunctionCrc + 1 + 2u * request.readCount;
        default: return kStationFunctionCrc + 4;  // echoes address and value or count
    }
}

namespace {
constexpr std::uint64_t kBitsPerChar = 11;
}  // namespace

std::uint64_t frameGapMicros(int baud) {
    constexpr int kFixedGapAbove = 19200;
    constexpr std::uint64_t kFixedGapMicros = 1750;
    if (baud > kFixedGapAbove) return kFixedGapMicros;
    // Example: at 9600 baud, 35 × 11 × 1000000 / 96000 = 4010 us after integer division.
    return 35 * kBitsPerChar * 1000000 / (10 * static_cast<std::uint64_t>(baud));
}

std::uint64_t exchangeWireMicros(const ModbusRequest& request, int baud) {
    const std::uint64_t chars = requestFrame(request).size() + answerFrameLength(request);
    // Example: a one-register read at 38400 baud is an 8-byte request and a 7-byte answer. 15 × 11
    // × 1000000 / 38400 = 4296, plus 2 × 1750 gives 7796 us.
    return chars * kBitsPerChar * 1000000 / static_cast<std::uint64_t>(baud) + 2 * frameGapMicros(baud);
}

}  // namespace download
