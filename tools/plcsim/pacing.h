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

// A request and its reply, each followed by a frame gap.
std::chrono::microseconds exchangeTime(std::size_t requestBytes, std::size_t replyBytes, unsigned baud);

}  // namespace plcsim
