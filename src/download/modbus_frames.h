// The bytes a request and its answer take on an RTU line: for the trace file and for working out
// how long an exchange must take at a given baud rate.
#pragma once

#include <cstdint>
#include <vector>

#include "download/request_queue.h"

namespace download {

// Function codes: 3 reads, 6 writes one register, 16 several, 23 writes and reads in one request.
std::uint8_t functionCode(const ModbusRequest& request);

// The request as sent: station, function code, data, CRC low byte first.
std::vector<std::uint8_t> requestFrame(const ModbusRequest& request);

// Length of a normal (non-exception) answer to the request, CRC included.
std::size_t answerFrameLength(const ModbusRequest& request);

// Appends the CRC-16/MODBUS of `frame` to it, low byte first.
void appendCrc(std::vector<std::uint8_t>& frame);

// The silence that ends an RTU frame: 3.5 characters, a fixed 1750 us above 19200 baud.
std::uint64_t frameGapMicros(int baud);

// Microseconds an exchange needs on the wire: both frames at 11 bits per character (start, 8 data,
// parity, stop) and the silence that ends each frame.
std::uint64_t exchangeWireMicros(const ModbusRequest& request, int baud);

}  // namespace download
