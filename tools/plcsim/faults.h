// Seeded fault injection: the line and the loader misbehave at given rates, reproducibly.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace plcsim {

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
    // One random stream per kind of fault, so that switching one fault on or off does not move
    // the others: a failing seed stays reproducible while faults are added to narrow it down.
    enum Stream { Drop, Garble, BadChecksum, PageFail, StreamCount };
    bool happens(Stream stream, double rate);

    FaultRates m_rates;
    std::array<std::mt19937_64, StreamCount> m_streams;
};

// A wrong checksum that the PC cannot take for its own "no answer yet" marker 0xA5A5, which would
// leave it polling forever instead of sending the block again.
std::uint16_t wrongChecksum(std::uint16_t correct);

}  // namespace plcsim
