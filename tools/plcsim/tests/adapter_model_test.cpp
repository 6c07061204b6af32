// The adapter between the line and the PC, on a clock of the test's own: echo, latency timer, split
// answers and how they compose.
#include "adapter_model.h"

#include <gtest/gtest.h>

#include <ostream>

namespace plcsim {
namespace {

using Clock = AdapterModel::Clock;
using Bytes = std::vector<std::uint8_t>;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// kStart lies an hour after the clock's zero point. Every offset in these tests is measured from
// it, and each adapter is built with this instant, so its timer ticks count from here.
const Clock::time_point kStart = Clock::time_point{} + std::chrono::hours(1);

Clock::time_point at(microseconds offset) { return kStart + offset; }

// One hand-over to the PC: when it happened relative to kStart, and how many bytes. Equality and
// operator<< let gtest compare and print vectors of bursts.
struct Burst {
    microseconds at;
    std::size_t bytes;
    bool operator==(const Burst&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Burst& burst) {
    return out << "{" << burst.at.count() << " us, " << burst.bytes << " bytes}";
}

// One event fed to the adapter at an offset from kStart: bytes the PC sends when fromPc is true,
// otherwise an answer coming from the line.
struct Input {
    microseconds at;
    std::size_t bytes;
    bool fromPc = false;  // else an answer
};

// Feeds the inputs in order and collects what the PC gets, calling deliver() when the adapter asks to
// be called and after every input, as the serve loop does. Every byte reaches the PC once, in order.
std::vector<Burst> run(AdapterModel& adapter, const std::vector<Input>& inputs) {
    std::vector<Burst> bursts;
    Bytes sent;
    Bytes received;
    const auto step = [&](Clock::time_point now) {
        Bytes toPc;
        adapter.deliver(now, toPc);
        if (!toPc.empty()) bursts.push_back({std::chrono::duration_cast<microseconds>(now - kStart), toPc.size()});
        received.insert(received.end(), toPc.begin(), toPc.end());
    };
    for (const Input& input : inputs) {
        while (adapter.nextDue() && *adapter.nextDue() <= at(input.at)) step(*adapter.nextDue());
        Bytes bytes(input.bytes);
        // Each byte carries its position in the whole expected stream (mod 256), so a lost,
        // repeated or reordered byte fails the final comparison.
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(sent.size() + (&byte - bytes.data()));
        if (input.fromPc) {
            adapter.fromPc(bytes, at(input.at));
            // Bytes from the PC are expected back only when the adapter echoes; answers are always
            // expected.
            if (adapter.echoes()) sent.insert(sent.end(), bytes.begin(), bytes.end());
        } else {
            adapter.answer(bytes, at(input.at));
            sent.insert(sent.end(), bytes.begin(), bytes.end());
        }
        // The adapter is also called at the input's own time, since bytes with nothing holding
        // them back leave at once.
        step(at(input.at));
    }
    while (adapter.nextDue()) step(*adapter.nextDue());
    EXPECT_EQ(received, sent) << "every byte once, in order";
    return bursts;
}

// Fractional milliseconds as microseconds: ms(7.5) is 7500 us and ms(2.2) is 2200 us.
microseconds ms(double value) { return microseconds(static_cast<std::int64_t>(value * 1000)); }

TEST(AdapterModel, WithoutAModelAnswersPassAtOnceAndNothingEchoes) {
    AdapterModel adapter({}, 1, kStart);
    // With the default configuration the 8 PC bytes never come back, and each answer reaches the
    // PC whole at the moment it arrives; even 300 bytes come as one burst.
    EXPECT_EQ(run(adapter, {{ms(3), 8, true}, {ms(3), 9}, {ms(7.5), 300}}),
              (std::vector<Burst>{{ms(3), 9}, {ms(7.5), 300}}));
}

TEST(AdapterModel, EchoesWhatThePcSendsBeforeTheAnswer) {
    AdapterModel adapter({.echo = true}, 1, kStart);
    Bytes toPc;
    const Bytes request{0xFF, 0x03, 0x07, 0xC0, 0x00, 0x01, 0x91, 0x54};
    const Bytes reply{0xFF, 0x03, 0x02, 0x00, 0x00, 0x90, 0x50};
    adapter.fromPc(request, kStart);
    adapter.answer(reply, kStart);
    // Echo and answer arrive at the same instant with no latency, so a single delivery carries the
    // request first and then the reply.
    adapter.deliver(kStart, toPc);
    Bytes expected = request;
    expected.insert(expected.end(), reply.begin(), reply.end());
    EXPECT_EQ(toPc, expected);
}

// The latency timer ticks every period from the adapter's start, whenever bytes come; a full packet
// goes at once.
TEST(AdapterModel, LatencyHoldsBytesUntilTheTimerTicksOrAPacketIsFull) {
    struct Row {
        const char* what;
        std::chrono::milliseconds latency;
        std::vector<Input> inputs;
        std::vector<Burst> bursts;
    };
    // The rows are traced on ticks at 16, 32 ms and so on. A byte at 17 ms waits until 32 ms; 69
    // bytes at 5 ms send one 62-byte packet at once and 7 bytes at 16 ms. 40 + 40 bytes fill a
    // packet at 10 ms, and the other 18 bytes go at 16 ms.
    const Row rows[] = {
        {"an answer waits for the tick", milliseconds(16), {{ms(5), 9}}, {{ms(16), 9}}},
        {"the timer runs freely: a byte does not restart it", milliseconds(16), {{ms(17), 9}}, {{ms(32), 9}}},
        {"a byte coming with a tick waits for the next", milliseconds(16), {{ms(16), 9}}, {{ms(32), 9}}},
        {"the shortest timer", milliseconds(1), {{ms(0.5), 9}, {ms(2.2), 9}}, {{ms(1), 9}, {ms(3), 9}}},
        {"bytes within one period go together", milliseconds(16), {{ms(3), 9}, {ms(10), 7}}, {{ms(16), 16}}},
        {"62 bytes go at once, the rest with the tick", milliseconds(16), {{ms(5), 69}}, {{ms(5), 62}, {ms(16), 7}}},
        {"several full packets", milliseconds(16), {{ms(5), 130}}, {{ms(5), 124}, {ms(16), 6}}},
        {"a packet fills across arrivals", milliseconds(16), {{ms(3), 40}, {ms(10), 40}}, {{ms(10), 62}, {ms(16), 18}}},
        {"exactly a packet leaves nothing for the tick", milliseconds(255), {{ms(3), 62}}, {{ms(3), 62}}},
        {"echo and answer share the tick", milliseconds(16), {{ms(3), 8, true}, {ms(4), 9}}, {{ms(16), 17}}},
    };
    for (const Row& row : rows) {
        // Echo is on in every row but matters only in the last, where 8 echoed bytes and 9 answer
        // bytes leave together at 16 ms.
        AdapterModel adapter({.echo = true, .latency = row.latency}, 1, kStart);
        EXPECT_EQ(run(adapter, row.inputs), row.bursts) << row.what;
    }
}

TEST(AnswerSplitter, CutsAnAnswerIntoTwoToFourPiecesWithGapsUpToTheLongest) {
    const milliseconds longest(20);
    // Indexed by piece count, so slots 0 and 1 stay unused. Fifty seeds across five lengths must
    // produce each of 2, 3 and 4 pieces at least once.
    std::vector<std::size_t> pieceCounts(5);
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        AnswerSplitter splitter(seed);
        for (const std::size_t length : {5u, 7u, 9u, 45u, 255u}) {
            const std::vector<AnswerPiece> pieces = splitter.split(length, longest);
            ASSERT_GE(pieces.size(), 2u);
            ASSERT_LE(pieces.size(), 4u);
            ++pieceCounts[pieces.size()];
            // The first piece leaves at once; each later gap lies between 1 ms and the longest gap
            // allowed.
            EXPECT_EQ(pieces[0].gapBefore, microseconds(0));
            std::size_t total = 0;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                EXPECT_GT(pieces[i].bytes, 0u);
                total += pieces[i].bytes;
                if (i == 0) continue;
                EXPECT_GE(pieces[i].gapBefore, milliseconds(1));
                EXPECT_LE(pieces[i].gapBefore, longest);
            }
            EXPECT_EQ(total, length);
        }
    }
    EXPECT_NE(pieceCounts[2], 0u);
    EXPECT_NE(pieceCounts[3], 0u);
    EXPECT_NE(pieceCounts[4], 0u);
    // Noise cut short to a single byte cannot be cut further.
    EXPECT_EQ(AnswerSplitter(1).split(1, longest).size(), 1u);
}

TEST(AnswerSplitter, ASeedRepeatsItsCuts) {
    const auto cuts = [](std::uint64_t seed) {
        AnswerSplitter splitter(seed);
        std::vector<std::pair<std::size_t, std::int64_t>> out;
        for (int i = 0; i < 20; ++i)
            for (const AnswerPiece& piece : splitter.split(45, milliseconds(30)))
                out.emplace_back(piece.bytes, piece.gapBefore.count());
        return out;
    };
    // The same seed gives the same cuts over 20 successive splits, and a different seed changes
    // them.
    EXPECT_EQ(cuts(7), cuts(7));
    EXPECT_NE(cuts(7), cuts(8));
}

// Predicts the bursts of a split answer by running a fresh splitter with the same seed and adding
// up the gaps from `from`.
std::vector<Burst> expectedPieces(std::uint64_t seed, std::size_t length, milliseconds longest, microseconds from) {
    std::vector<Burst> bursts;
    for (const AnswerPiece& piece : AnswerSplitter(seed).split(length, longest)) {
        from += piece.gapBefore;
        bursts.push_back({from, piece.bytes});
    }
    return bursts;
}

TEST(AdapterModel, SplitAnswersComeInTheSeededPiecesAfterTheEcho) {
    // No latency is set, so the echo leaves at 2 ms and each piece leaves as soon as its gap has
    // passed, starting right after the echo.
    AdapterModel adapter({.echo = true, .splitMaxGap = milliseconds(30)}, 9, kStart);
    std::vector<Burst> expected{{ms(2), 8}};
    const std::vector<Burst> pieces = expectedPieces(9, 45, milliseconds(30), ms(2));
    expected.insert(expected.end(), pieces.begin(), pieces.end());
    EXPECT_EQ(run(adapter, {{ms(2), 8, true}, {ms(2), 45}}), expected);
}

// Bytes on one wire never overtake each other: what the PC sends while an answer is still coming in
// pieces is echoed after it.
TEST(AdapterModel, AnEchoWaitsForTheAnswerStillComing) {
    AdapterModel adapter({.echo = true, .splitMaxGap = milliseconds(30)}, 9, kStart);
    std::vector<Burst> expected = expectedPieces(9, 45, milliseconds(30), ms(0));
    // The 8 bytes the PC sends at 1 ms are echoed only together with the last piece of the 45-byte
    // answer, so they are added to that final burst.
    expected.back().bytes += 8;
    EXPECT_EQ(run(adapter, {{ms(0), 45}, {ms(1), 8, true}}), expected);
}

TEST(AdapterModel, SplitPiecesGatherUntilTheTimerTicks) {
    const milliseconds latency(16);
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        // Echo is off and latency is 16 ms, so whatever the seed, each burst must fall on a tick
        // or consist only of full packets.
        AdapterModel adapter({.latency = latency, .splitMaxGap = milliseconds(40)}, seed, kStart);
        const std::vector<Burst> bursts = run(adapter, {{ms(5), 45}, {ms(300), 130}});
        for (const Burst& burst : bursts)
            EXPECT_TRUE(burst.at % latency == microseconds(0) || burst.bytes % kAdapterPacketBytes == 0)
                << "seed " << seed << ": " << burst;
    }
}

}  // namespace
}  // namespace plcsim
