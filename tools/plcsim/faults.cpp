#include "faults.h"

#include "rtu_framing.h"

namespace plcsim {

namespace {

constexpr std::uint16_t kNoAnswerMarker = 0xA5A5;

}  // namespace

std::uint16_t wrongChecksum(std::uint16_t correct) {
    const auto wrong = static_cast<std::uint16_t>(correct ^ 0x00FF);
    return wrong != kNoAnswerMarker ? wrong : static_cast<std::uint16_t>(correct ^ 0xFF00);
}

FaultInjector::FaultInjector(const FaultRates& rates, std::uint64_t seed) : m_rates(rates) {
    for (std::uint32_t stream = 0; stream < StreamCount; ++stream) {
        std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32), stream};
        m_streams[stream].seed(sequence);
    }
}

bool FaultInjector::happens(Stream stream, double rate) {
    // 53 random bits as a uniform number in [0, 1): the same on every platform, unlike the
    // standard distributions, so a seed means the same run everywhere.
    const double uniform = static_cast<double>(m_streams[stream]() >> 11) * 0x1.0p-53;
    return uniform < rate;
}

bool FaultInjector::dropRequest() { return happens(Drop, m_rates.drop); }

bool FaultInjector::failPage() { return happens(PageFail, m_rates.pageFail); }

std::uint16_t FaultInjector::checksumToReport(std::uint16_t correct) {
    return happens(BadChecksum, m_rates.badChecksum) ? wrongChecksum(correct) : correct;
}

bool FaultInjector::garbleReply(std::vector<std::uint8_t>& reply) {
    if (reply.empty() || !happens(Garble, m_rates.garble)) return false;
    auto& random = m_streams[Garble];
    if (random() % 2 == 0) {
        // Changing any one byte of a frame always breaks its CRC.
        const std::size_t at = random() % reply.size();
        reply[at] ^= static_cast<std::uint8_t>(1 + random() % 255);
        return true;
    }
    reply.resize(1 + random() % reply.size());
    for (auto& byte : reply) byte = static_cast<std::uint8_t>(random());
    if (crcMatches(reply)) reply.back() ^= 0x01;  // noise must not pass for a frame
    return true;
}

}  // namespace plcsim
