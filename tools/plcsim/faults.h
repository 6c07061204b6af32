// Seeded fault injection: the line and the loader misbehave at given rates, reproducibly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace plcsim {

// Every kind of fault draws from a random stream of its own, so that switching one on or off does not
// move the others: a failing seed stays reproducible while faults are added to narrow it down. A new
// kind takes a new number at the end, so that a seed keeps meaning the same run.
enum class FaultStream : std::uint32_t { Drop, Garble, BadChecksum, PageFail, AnswerSplit };

std::mt19937_64 seededStream(std::uint64_t seed, FaultStream stream);

// 53 random bits as a uniform number in [0, 1): the same on every platform, unlike the standard
// distributions, so a seed means the same run everywhere.
double uniformFraction(std::mt19937_64& random);

// Each rate is a probability from 0 (never) to 1 (always).
struct FaultRates {
    double badChecksum = 0;  // the checksum register reports a wrong value for a block
    double drop = 0;         // a request is lost: no answer
    double garble = 0;       // the answer arrives damaged
    double pageFail = 0;     // programming a page fails (1 KiB loader only: it can say so)
};

class FaultInjector {
public:
    FaultInjector(const FaultRates& rates, std::uint64_t seed);

    bool dropRequest();
    // Damages the reply in place, either one byte changed (so its CRC fails) or noise in its place.
    // Returns false when this reply is left alone.
    bool garbleReply(std::vector<std::uint8_t>& reply);
    // The checksum the loader reports for a block whose true checksum is `correct`.
    std::uint16_t checksumToReport(std::uint16_t correct);
    bool failPage();

private:
    static constexpr std::size_t kStreams = static_cast<std::size_t>(FaultStream::PageFail) + 1;
    std::mt19937_64& stream(FaultStream which) { return m_streams[static_cast<std::size_t>(which)]; }
    bool happens(FaultStream which, double rate);

    FaultRates m_rates;
    std::array<std::mt19937_64, kStreams> m_streams;
};

// A wrong checksum that the PC cannot take for its own "no answer yet" marker 0xA5A5, which would
// leave it polling forever instead of sending the block again.
std::uint16_t wrongChecksum(std::uint16_t correct);

}  // namespace plcsim
