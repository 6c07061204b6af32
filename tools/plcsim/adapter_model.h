// What a USB-RS485 adapter does to the bytes on their way to the PC, which a pseudo-terminal does not:
// a two-wire adapter whose receiver stays on hands back every byte the PC sends; an FTDI-style chip
// holds bytes until its latency timer ticks or a USB packet is full; and USB packets come with gaps,
// so an answer may reach the PC in pieces. Every byte to the PC passes through one model, so that
// these compose. Time is given to it rather than read, so that it is tested without clocks.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <span>
#include <vector>

namespace plcsim {

struct AdapterConfig {
    bool echo = false;                         // every byte the PC sends comes back to it
    std::chrono::milliseconds latency{0};      // the latency timer's period; 0: bytes go on as they come
    std::chrono::milliseconds splitMaxGap{0};  // the longest gap inside an answer; 0: answers in one piece
};

// The payload of a full USB packet from the chip (64 bytes less its 2 status bytes): once this many
// have gathered they go to the PC without waiting for the latency timer.
inline constexpr std::size_t kAdapterPacketBytes = 62;
inline constexpr std::chrono::milliseconds kMaxAdapterLatency{255};

struct AnswerPiece {
    std::size_t bytes = 0;
    std::chrono::microseconds gapBefore{0};  // after the piece before; 0 for the first
};

// Where an answer is cut and how long each piece waits after the one before: 2 to 4 pieces (an answer
// is at least 5 bytes), each gap from 1 ms to `maxGap`. Seeded, so that a failing run repeats.
class AnswerSplitter {
public:
    explicit AnswerSplitter(std::uint64_t seed);
    std::vector<AnswerPiece> split(std::size_t length, std::chrono::milliseconds maxGap);

private:
    std::mt19937_64 m_random;
};

class AdapterModel {
public:
    using Clock = std::chrono::steady_clock;

    // The latency timer runs freely from `timerStart`, as the chip's runs from power-up: a byte
    // arriving does not restart it.
    AdapterModel(const AdapterConfig& config, std::uint64_t seed, Clock::time_point timerStart);

    bool echoes() const { return m_config.echo; }
    // Bytes the PC sent, as they reach the line at `at`: handed back when the adapter echoes.
    void fromPc(std::span<const std::uint8_t> bytes, Clock::time_point at);
    // An answer whose last byte reached the adapter at `at`.
    void answer(std::span<const std::uint8_t> bytes, Clock::time_point at);

    // When deliver() next has bytes for the PC; nothing while the adapter holds none.
    std::optional<Clock::time_point> nextDue() const;
    // Appends to `toPc` what reaches the PC by `now`, in the order it reached the adapter.
    void deliver(Clock::time_point now, std::vector<std::uint8_t>& toPc);

private:
    struct Arrival {
        Clock::time_point at;
        std::vector<std::uint8_t> bytes;
    };
    void arrive(std::span<const std::uint8_t> bytes, Clock::time_point at);
    // The first tick of the latency timer after `time`.
    Clock::time_point tickAfter(Clock::time_point time) const;

    AdapterConfig m_config;
    AnswerSplitter m_splitter;
    Clock::time_point m_timerStart;
    // Bytes on their way into the adapter (the later pieces of a split answer), in the order they
    // arrive: bytes on one wire never overtake each other.
    std::deque<Arrival> m_arriving;
    // In the adapter, waiting for the latency timer or a full packet; since m_heldSince.
    std::vector<std::uint8_t> m_held;
    Clock::time_point m_heldSince{};
};

}  // namespace plcsim
