// Translating a large program: 60,000 instructions must translate well under 50 ms.
// Run from an optimised build: cmake --workflow --preset release && build/release/bin/plcburn_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "codegen/translate.h"
#include "support/program_source.h"

namespace {

// The image holds 65,536 items, so a program of 60,000 instructions is mostly one-item instructions. Each
// block of 100 has 97 of them, an applied instruction with a modifier, one with a 32-bit constant and a
// timer: 107 items, so 60,000 instructions fill 64,218 items. Nothing in it is unsupported.
constexpr const char* kSingles = "LD X0\nANI M1\nOUT Y0\nLDP X2\nAND X3\nORB\nMPS\nMPP\n";
constexpr const char* kOthers = "OUT Y1\nMOV K1 ~K4 Y10\nDMOV K100000 D10\nTIM T0 K50\n";
constexpr int kInstructionsPerBlock = 100;

progfile::ProgramBuffer bigProgram(int instructions) {
    std::string block;
    for (int i = 0; i < 12; ++i) block += kSingles;
    block += kOthers;
    std::string source;
    for (int i = 0; i < instructions / kInstructionsPerBlock; ++i) source += block;
    source += "END\n";
    const auto compiled = wpgtest::compileSource(source);
    progfile::ProgramBuffer buffer;
    buffer.assign(compiled.bytes.data(), compiled.bytes.size());
    return buffer;
}

void BM_Translate(benchmark::State& state) {
    const progfile::ProgramBuffer buffer = bigProgram(static_cast<int>(state.range(0)));
    const plc::PlcParameterBlock block = plc::fillParameterBlock(plc::defaultPositions());
    auto image = std::make_unique<codegen::CodeImage>();
    codegen::TranslationReport report;
    for (auto _ : state) {
        const std::int32_t count = codegen::translateProgram(buffer, block, *image, &report);
        if (count == 0 || image->unsupportedCount != 0) state.SkipWithError("the program did not translate");
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * buffer.fileSize);
}
BENCHMARK(BM_Translate)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace
