// How long exchanges take on a real serial line. A pseudo-terminal delivers bytes at once, so
// without this a client's timing (time-outs, progress, throughput) is never exercised.
#pragma once

#include <chrono>
#include <cstddef>

namespace plcsim {

// Bits per character on the line: start, 8 data, parity, stop.
inline constexpr unsigned kBitsPerCharacter = 11;

// The silence that ends an RTU frame: 3.5 characters, but a fixed 1750 us above 19200 baud, where the
// character time alone would make it too short for the receivers' timers.
std::chrono::microseconds frameGap(unsigned baud);

// From the first byte of a request to the last byte of its reply: the request, the gap that ends it,
// and the reply. The gap after the reply comes on top before the next request may start.
std::chrono::microseconds replyDelay(std::size_t requestBytes, std::size_t replyBytes, unsigned baud);

}  // namespace plcsim
