/*
 * Shapes the byte stream to the PC as a USB-RS485 adapter would, on times supplied by the caller.
 * fromPc and answer queue timed arrivals in m_arriving, and an answer is first cut into pieces by
 * AnswerSplitter. arrive keeps that queue in time order. deliver moves arrivals due by `now` into
 * m_held and hands held bytes on at a latency-timer tick or in whole packets. nextDue tells the
 * caller when deliver next has something, so queued and held bytes keep one order and never
 * overtake each other.
 */
#include "adapter_model.h"

#include <algorithm>

#include "faults.h"

namespace plcsim {

namespace {

// Upper bound on pieces per answer: the draw 2 + r % (kMaxPieces - 1) gives 2, 3 or 4.
constexpr std::size_t kMaxPieces = 4;
// The shortest gap between pieces. It is also used when maxGap is shorter, so later pieces always
// wait at least 1 ms.
constexpr std::chrono::microseconds kShortestGap{1000};

}  // namespace

AnswerSplitter::AnswerSplitter(std::uint64_t seed) : m_random(seededStream(seed, FaultStream::AnswerSplit)) {}

std::vector<AnswerPiece> AnswerSplitter::split(std::size_t length, std::chrono::milliseconds maxGap) {
    // Capped by the length, so a 1-byte answer comes back as one whole piece and a 2-byte answer
    // is cut at most once.
    const std::size_t pieces = std::min<std::size_t>(2 + m_random() % (kMaxPieces - 1), length);
    if (pieces < 2) return {AnswerPiece{length, {}}};
    // Distinct cuts inside the answer; an answer has at least as many gaps between bytes as cuts wanted.
    std::vector<std::size_t> cuts;
    while (cuts.size() < pieces - 1) {
        // Cuts range over 1..length-1, so no piece is empty, and a repeated cut is drawn again.
        // For example, length 5 has 4 possible cuts, and at most 3 are wanted.
        const std::size_t cut = 1 + m_random() % (length - 1);
        if (std::find(cuts.begin(), cuts.end(), cut) == cuts.end()) cuts.push_back(cut);
    }
    std::sort(cuts.begin(), cuts.end());
    // The final end closes the last piece, so the pieces cover the whole length. Cuts {2,4} for
    // length 7 give pieces of 2, 2 and 3 bytes.
    cuts.push_back(length);

    const auto longest = std::max<std::chrono::microseconds>(maxGap, kShortestGap);
    // Counts the whole-microsecond gaps from 1 ms to the longest, inclusive. maxGap 5 ms gives
    // 4001 choices (1000..5000 µs), and maxGap 0 gives one choice, always 1 ms.
    const auto gapChoices = static_cast<std::uint64_t>((longest - kShortestGap).count()) + 1;
    std::vector<AnswerPiece> split;
    std::size_t start = 0;
    for (const std::size_t end : cuts) {
        // The first piece leaves at the answer's own time; each later piece waits after the one
        // before it.
        const auto gap = split.empty() ? std::chrono::microseconds(0)
                                       : kShortestGap + std::chrono::microseconds(m_random() % gapChoices);
        split.push_back(AnswerPiece{end - start, gap});
        start = end;
    }
    return split;
}

AdapterModel::AdapterModel(const AdapterConfig& config, std::uint64_t seed, Clock::time_point timerStart)
    : m_config(config), m_splitter(seed), m_timerStart(timerStart) {}

void AdapterModel::fromPc(std::span<const std::uint8_t> bytes, Clock::time_point at) {
    if (m_config.echo) arrive(bytes, at);
}

void AdapterModel::answer(std::span<const std::uint8_t> bytes, Clock::time_point at) {
    // With splitting off, the answer arrives whole. An empty answer goes to arrive, which drops
    // it.
    if (m_config.splitMaxGap.count() == 0 || bytes.empty()) {
        arrive(bytes, at);
        return;
    }
    for (const AnswerPiece& piece : m_splitter.split(bytes.size(), m_config.splitMaxGap)) {
        // Gaps accumulate, so each piece reaches the adapter its gap after the previous piece.
        at += piece.gapBefore;
        arrive(bytes.first(piece.bytes), at);
        bytes = bytes.subspan(piece.bytes);
    }
}

void AdapterModel::arrive(std::span<const std::uint8_t> bytes, Clock::time_point at) {
    if (bytes.empty()) return;
    // Clamped to the last queued arrival so that the deque stays sorted by time and its front is
    // the earliest. A later call can never slip ahead of bytes already queued.
    if (!m_arriving.empty()) at = std::max(at, m_arriving.back().at);
    m_arriving.push_back(Arrival{at, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
}

AdapterModel::Clock::time_point AdapterModel::tickAfter(Clock::time_point time) const {
    const auto elapsed = std::max(time - m_timerStart, Clock::duration::zero());
    // Returns the first tick strictly after `time`, counted in whole periods from m_timerStart.
    // With latency 16 ms, 40 ms after the start gives 48 ms, and exactly 32 ms also gives 48 ms. A
    // time before the start gives the first tick. It is only called while bytes are held, which
    // needs a non-zero latency.
    return m_timerStart + (elapsed / m_config.latency + 1) * m_config.latency;
}

std::optional<AdapterModel::Clock::time_point> AdapterModel::nextDue() const {
    std::optional<Clock::time_point> due;
    if (!m_arriving.empty()) due = m_arriving.front().at;
    // Held bytes are due at the first tick after they began to gather, unless a queued arrival is
    // due sooner.
    if (!m_held.empty()) due = std::min(due.value_or(Clock::time_point::max()), tickAfter(m_heldSince));
    return due;
}

void AdapterModel::deliver(Clock::time_point now, std::vector<std::uint8_t>& toPc) {
    for (;;) {
        // The loop runs until neither a tick nor an arrival is due by `now`, so one call catches
        // up over several ticks and arrivals in time order.
        const bool arrivalDue = !m_arriving.empty() && m_arriving.front().at <= now;
        if (!m_held.empty()) {
            // The timer ticks before a byte arriving at the same moment, which then waits a whole period.
            const Clock::time_point tick = tickAfter(m_heldSince);
            if (tick <= now && (!arrivalDue || tick <= m_arriving.front().at)) {
                toPc.insert(toPc.end(), m_held.begin(), m_held.end());
                m_held.clear();
                continue;
            }
        }
        if (!arrivalDue) return;
        const Arrival arrival = std::move(m_arriving.front());
        m_arriving.pop_front();
        if (m_config.latency.count() == 0) {
            toPc.insert(toPc.end(), arrival.bytes.begin(), arrival.bytes.end());
            continue;
        }
        // The tick is reckoned from the first byte of a batch; later bytes join the batch and go
        // with it.
        if (m_held.empty()) m_heldSince = arrival.at;
        m_held.insert(m_held.end(), arrival.bytes.begin(), arrival.bytes.end());
        // Full packets go at once. What is left waits for the tick the held bytes were waiting for:
        // none has passed since they came, or they would have gone with it.
        std::size_t sent = 0;
        while (m_held.size() - sent >= kAdapterPacketBytes) sent += kAdapterPacketBytes;
        // Example: 10 held bytes plus 120 arriving make 130. Of these, 124 go at once as two
        // packets and 6 stay held.
        toPc.insert(toPc.end(), m_held.begin(), m_held.begin() + static_cast<std::ptrdiff_t>(sent));
        m_held.erase(m_held.begin(), m_held.begin() + static_cast<std::ptrdiff_t>(sent));
    }
}

}  // namespace plcsim
