// The expansion module address query window's slots as the user drives them: stations chosen in any
// slot (enabled or not, positions the list has and has not), module addresses typed in any bytes, channel
// boxes clicked and the PLC model changed, in any order. Nothing may crash, and after every event the
// slots keep the window's rules: the used slots first, in rising station order with no station twice,
// one free slot open after them, the rest disabled and empty; a refused event changes nothing; at most
// one message per station chosen; every text shown is UTF-8 and is what the slot's own text, kind and
// place give.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "addrtools/expansion_query.h"
#include "addrtools/messages.h"
#include "addrtools/module_kinds.h"
#include "fuzz_support.h"

namespace {

using namespace addrtools;
using fuzz::Input;
using fuzz::isUtf8;
using fuzz::require;

class CountingMessages : public common::MessageSink {
public:
    int count = 0;
    void show(const common::Message& message) override {
        require(isUtf8(message.text));
        ++count;
    }
};

bool sameSlot(const QuerySlot& a, const QuerySlot& b) {
    return a.station == b.station && a.eightChannels == b.eightChannels && a.moduleAddress == b.moduleAddress &&
           a.plcAddress == b.plcAddress && a.description == b.description &&
           a.stationListEnabled == b.stationListEnabled && a.moduleAddressEnabled == b.moduleAddressEnabled &&
           a.channelBoxVisible == b.channelBoxVisible;
}

bool sameSlots(const ExpansionQuery& query, const std::array<QuerySlot, kSlotCount>& before) {
    for (int k = 0; k < kSlotCount; ++k)
        if (!sameSlot(query.slot(k), before[static_cast<std::size_t>(k)])) return false;
    return true;
}

void checkRules(const ExpansionQuery& query) {
    require(query.plcModel() >= 0 && query.plcModel() < static_cast<int>(kQueryPlcModels.size()));
    require(isUtf8(query.expansionStartText()) && !query.expansionStartText().empty());
    int used = 0;
    while (used < kSlotCount && query.slot(used).station != kStationUnusedPosition) ++used;
    for (int k = 0; k < kSlotCount; ++k) {
        const QuerySlot& slot = query.slot(k);
        require(slot.station >= 0 && slot.station < kStationListSize);
        require(isUtf8(slot.plcAddress) && isUtf8(slot.description));
        if (k < used) {
            require(k == 0 || query.slot(k - 1).station < slot.station);
            require(slot.stationListEnabled && slot.moduleAddressEnabled);
            require(slot.channelBoxVisible == hasChannelBox(slot.station));
        } else {
            // Every slot after the used ones is free; only the first of them may be chosen.
            require(slot.station == kStationUnusedPosition);
            require(slot.stationListEnabled == (k == used));
            require(!slot.moduleAddressEnabled && !slot.channelBoxVisible);
            require(slot.moduleAddress.empty() && slot.plcAddress.empty() && slot.description == kTextNoData);
        }
    }
}

// What a used slot shows is what its text, its kind and the slots before it give: recomputing it changes
// nothing. Checked once an input's events are done, since it costs as much as the events themselves.
void checkShownTexts(ExpansionQuery& query) {
    for (int k = 0; k < kSlotCount && query.slot(k).station != kStationUnusedPosition; ++k) {
        const QuerySlot shown = query.slot(k);
        query.RecomputeSlot(k);
        require(sameSlot(query.slot(k), shown));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in({data, size});
    CountingMessages messages;
    ExpansionQuery query(messages);
    query.OnWindowShown();
    require(messages.count == 1);
    checkRules(query);

    for (int steps = 0; !in.empty() && steps < 128; ++steps) {
        const std::uint8_t op = in.byte();
        // Slot numbers and positions a little past both ends, so that refusals are tried too.
        const int slot = static_cast<int>(in.byte() % (kSlotCount + 2)) - 1;
        std::array<QuerySlot, kSlotCount> before;
        for (int k = 0; k < kSlotCount; ++k) before[static_cast<std::size_t>(k)] = query.slot(k);
        const int messagesBefore = messages.count;
        bool accepted = false;
        switch (op % 4) {
            case 0:
                accepted = query.OnStationChanged(slot, static_cast<int>(in.byte() % (kStationListSize + 2)) - 1);
                // Only the station just chosen can meet its twin.
                require(messages.count - messagesBefore <= 1);
                break;
            case 1: accepted = query.OnModuleAddressChanged(slot, in.text(16)); break;
            case 2: accepted = query.OnChannelBoxClicked(slot, in.byte() & 1); break;
            default: {
                const int model = static_cast<int>(in.byte() % (kQueryPlcModels.size() + 2)) - 1;
                const int modelBefore = query.plcModel();
                accepted = query.OnPlcModelChanged(model);
                require(accepted == (model >= 0 && model < static_cast<int>(kQueryPlcModels.size())));
                require(query.plcModel() == (accepted ? model : modelBefore));
                break;
            }
        }
        if (!accepted) require(sameSlots(query, before) && messages.count == messagesBefore);
        if (op % 4 != 0) require(messages.count == messagesBefore);
        checkRules(query);
    }
    checkShownTexts(query);
    return 0;
}
