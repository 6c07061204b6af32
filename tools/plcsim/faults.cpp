/*
 * Makes the seeded fault decisions. seededStream derives one generator per FaultStream from the
 * run's seed. FaultInjector holds the four fault streams (Drop to PageFail), and each query draws
 * from its own stream and compares the draw with its rate. The AnswerSplit stream is seeded by
 * AnswerSplitter instead.
 */
#include "faults.h"

#include "rtu_framing.h"

namespace plcsim {

namespace {

constexpr std::uint16_t kNoAnswerMarker = 0xA5A5;

}  // namespace

std::uint16_t wrongChecksum(std::uint16_t correct) {
    const auto wrong = static_cast<std::uint16_t>(correct ^ 0x00FF);
    // Flipping the low byte always changes the value. Only when that result lands on the marker
    // (correct 0xA55A) is the high byte flipped instead, giving 0x5A5A, which is neither the
    // correct value nor the marker.
    return wrong != kNoAnswerMarker ? wrong : static_cast<std::uint16_t>(correct ^ 0xFF00);
}

std::mt19937_64 seededStream(std::uint64_t seed, FaultStream stream) {
    // The stream number is mixed in with both halves of the seed, so each kind of fault gets its
    // own sequence from one seed.
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                           static_cast<std::uint32_t>(stream)};
    return std::mt19937_64(sequence);
}

// The top 53 bits times 2^-53 is always below 1, so a rate of 1 always happens and a rate of 0
// never does.
double uniformFraction(std::mt19937_64& random) { return static_cast<double>(random() >> 11) * 0x1.0p-53; }

FaultInjector::FaultInjector(const FaultRates& rates, std::uint64_t seed) : m_rates(rates) {
    for (std::size_t i = 0; i < kStreams; ++i) m_streams[i] = seededStream(seed, static_cast<FaultStream>(i));
}

bool FaultInjector::happens(FaultStream which, double rate) { return uniformFraction(stream(which)) < rate; }

bool FaultInjector::dropRequest() { return happens(FaultStream::Drop, m_rates.drop); }

bool FaultInjector::failPage() { return happens(FaultStream::PageFail, m_rates.pageFail); }

std::uint16_t FaultInjector::checksumToReport(std::uint16_t correct) {
    return happens(FaultStream::BadChecksum, m_rates.badChecksum) ? wrongChecksum(correct) : correct;
}

bool FaultInjector::garbleReply(std::vector<std::uint8_t>& reply) {
    // An empty reply draws nothing from the stream. Otherwise one draw decides whether to garble,
    // and further draws pick the damage.
    if (reply.empty() || !happens(FaultStream::Garble, m_rates.garble)) return false;
    auto& random = stream(FaultStream::Garble);
    if (random() % 2 == 0) {
        // Changing any one byte of a frame always breaks its CRC.
        const std::size_t at = random() % reply.size();
        // The mask is 1..255, never 0, so the chosen byte always changes.
        reply[at] ^= static_cast<std::uint8_t>(1 + random() % 255);
        return true;
    }
    // The noise is 1 byte up to the reply's original length.
    reply.resize(1 + random() % reply.size());
    for (auto& byte : reply) byte = static_cast<std::uint8_t>(random());
    if (crcMatches(reply)) reply.back() ^= 0x01;  // noise must not pass for a frame
    return true;
}

}  // namespace plcsim
