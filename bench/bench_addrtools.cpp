// The address tools recompute on every key press: one conversion and one slot recompute must each stay
// well under a microsecond.
// Run from an optimised build: cmake --workflow --preset release && build/release/bin/plcburn_bench
#include <benchmark/benchmark.h>

#include "addrtools/address_conversion.h"
#include "addrtools/expansion_query.h"

namespace {

using namespace addrtools;

void BM_MitsubishiToModbus(benchmark::State& state) {
    const AddressMapProfile& profile = kAddressMapProfiles[1];
    for (auto _ : state) {
        auto texts = mitsubishiToModbus("C255", profile);
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(BM_MitsubishiToModbus)->Unit(benchmark::kNanosecond);

void BM_ModbusToMitsubishi(benchmark::State& state) {
    const AddressMapProfile& profile = kAddressMapProfiles[1];
    for (auto _ : state) {
        auto texts = modbusToMitsubishi("W3729", profile);
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(BM_ModbusToMitsubishi)->Unit(benchmark::kNanosecond);

class NoMessages : public common::MessageSink {
public:
    void show(const common::Message&) override {}
};

// The worst slot: the last of sixteen temperature controllers, asking for the catalogue's last register.
void BM_RecomputeLastSlot(benchmark::State& state) {
    NoMessages messages;
    ExpansionQuery query(messages);
    for (int slot = 0; slot < kSlotCount; ++slot) query.OnStationChanged(slot, stationPosition(20 + slot));
    query.OnModuleAddressChanged(kSlotCount - 1, "w834");
    for (auto _ : state) {
        query.RecomputeSlot(kSlotCount - 1);
        benchmark::DoNotOptimize(query.slot(kSlotCount - 1).plcAddress.data());
    }
}
BENCHMARK(BM_RecomputeLastSlot)->Unit(benchmark::kNanosecond);

}  // namespace
