// Listing and decoding a large program: 60,000 instructions must list well under 50 ms.
// Run from an optimised build: cmake --workflow --preset release && build/release/bin/plcburn_bench
#include <benchmark/benchmark.h>

#include <string>

#include "progfile/decoder.h"
#include "progfile/listing.h"
#include "support/program_source.h"

namespace {

// A mix of the common forms: contacts, coils, applied instructions with 16- and 32-bit operands, modifiers.
constexpr const char* kBlock =
    "LD X0\nANI M1\nOUT Y0\nLDP X2\nMOV K1234 D0\nDMOV K100000 D10\nADD D0 K1 D1\n"
    "MOV K1 ~K4 Y10\nTIM T0 K50\nORB\n";
constexpr int kInstructionsPerBlock = 10;

progfile::ProgramBuffer bigProgram(int instructions) {
    std::string source;
    for (int i = 0; i < instructions / kInstructionsPerBlock; ++i) source += kBlock;
    source += "END\n";
    const auto compiled = wpgtest::compileSource(source);
    progfile::ProgramBuffer buffer;
    buffer.assign(compiled.bytes.data(), compiled.bytes.size());
    return buffer;
}

void BM_Listing(benchmark::State& state) {
    const progfile::ProgramBuffer buffer = bigProgram(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string listing = progfile::buildListing(buffer);
        benchmark::DoNotOptimize(listing.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * buffer.fileSize);
}
BENCHMARK(BM_Listing)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_DecodeAll(benchmark::State& state) {
    const progfile::ProgramBuffer buffer = bigProgram(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        progfile::Decoder decoder(buffer);
        int tokens = 0;
        while (decoder.decodeNextToken()) ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeAll)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace
