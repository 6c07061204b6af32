/*
 * Converts byte counts and baud rates into line times, so that replies are delayed as they would
 * be on a real serial line.
 */
#include "pacing.h"

namespace plcsim {

namespace {

// Whole microseconds, rounded up, for `halfCharacters` half characters at `baud`.
std::chrono::microseconds halfCharacterTime(std::size_t halfCharacters, unsigned baud) {
    // Counting in half characters keeps 3.5 characters exact: 7 half characters at 9600 baud is
    // 77,000,000 / 19,200, rounded up to 4011 us.
    const std::size_t bitMicros = std::size_t{1'000'000} * kBitsPerCharacter * halfCharacters;
    const std::size_t divisor = std::size_t{2} * baud;
    return std::chrono::microseconds((bitMicros + divisor - 1) / divisor);
}

}  // namespace

std::chrono::microseconds frameGap(unsigned baud) {
    constexpr unsigned kFixedGapAbove = 19200;
    return baud > kFixedGapAbove ? std::chrono::microseconds(1750) : halfCharacterTime(7, baud);
}

std::chrono::microseconds replyDelay(std::size_t requestBytes, std::size_t replyBytes, unsigned baud) {
    // Doubling the byte total turns whole characters into half characters.
    return halfCharacterTime(2 * (requestBytes + replyBytes), baud) + frameGap(baud);
}

}  // namespace plcsim
