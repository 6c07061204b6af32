// The expansion module address query window without its widgets: 16 slots, one module each, and the
// rules that tie them together. A window binds each control to a field of QuerySlot, forwards the user's own events to
// the On... functions and then shows the fields again. The model runs every recompute that a text set by the program
// would trigger, so the window must not forward its own programmatic changes back.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "addrtools/module_kinds.h"
#include "common/message.h"

namespace addrtools {

inline constexpr int kSlotCount = 16;

// What the controls of one slot show. Texts are UTF-8.
struct QuerySlot {
    int station = kStationUnusedPosition;  // the station list's position
    bool eightChannels = true;             // the channel box is checked
    std::string moduleAddress;             // the register name the user typed
    std::string plcAddress;                // read-only result
    std::string description;
    bool stationListEnabled = false;
    bool moduleAddressEnabled = false;
    bool channelBoxVisible = false;
};

// The channel box's text always follows its state.
constexpr std::string_view channelBoxText(const QuerySlot& slot) {
    return slot.eightChannels ? kChannelBox8 : kChannelBox4;
}

// Slots are numbered from 0 here (slot #1 is 0). An event for a control the window shows disabled or
// hidden, or with a value its control cannot have, changes nothing and returns false.
class ExpansionQuery {
public:
    // The window as it opens: model "VQT300-A", every slot "未使用" with "暂无数据", only slot #1's
    // station list enabled. The opening message is left to OnWindowShown. Messages are OK-only boxes
    // captioned with the query window's caption.
    explicit ExpansionQuery(common::MessageSink& messages);

    // Shows the message that asks for the PLC model first and the stations next.
    void OnWindowShown();

    // A position of the model list: stores its start numbers and the text beside the list, then
    // recomputes every used slot.
    bool OnPlcModelChanged(int model);
    // The station list of `slot` now shows `stationPosition`: resolves duplicates (one message each),
    // sorts and packs the slots, sets what is enabled and shown, and recomputes every used slot.
    bool OnStationChanged(int slot, int stationPosition);
    // The user changed the module address text of `slot`.
    bool OnModuleAddressChanged(int slot, std::string_view text);
    // The user clicked the channel box of `slot`, which now shows `checked`. The module's kind changes and
    // so do the blocks of the slots after it: every used slot is recomputed.
    bool OnChannelBoxClicked(int slot, bool checked);

    // The PLC address and description of `slot` from its text, its kind and the slots before it.
    void RecomputeSlot(int slot);

    int plcModel() const { return m_model; }
    const std::string& expansionStartText() const { return m_expansionStart; }
    const QuerySlot& slot(int slot) const { return m_slots[static_cast<std::size_t>(slot)]; }
    std::span<const QuerySlot, kSlotCount> slots() const { return m_slots; }

    ModuleKind kindOf(int slot) const;
    // Where slot `slot`'s blocks start: the model's start numbers plus the blocks of the slots before it.
    AreaBases basesOf(int slot) const;

private:
    bool isUsed(int slot) const { return m_slots[static_cast<std::size_t>(slot)].station != kStationUnusedPosition; }
    QuerySlot& at(int slot) { return m_slots[static_cast<std::size_t>(slot)]; }
    void setModuleAddress(int slot, std::string_view text);
    void exchange(int left, int right);
    void dropDuplicates();
    void sortByStation();
    void packUsedFirst();
    void applyEnableRules();
    void recomputeUsedSlots();
    void say(std::string_view text);

    common::MessageSink& m_messages;
    int m_model = 0;
    std::string m_expansionStart;
    std::array<QuerySlot, kSlotCount> m_slots;
};

}  // namespace addrtools
