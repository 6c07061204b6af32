#include "addrtools/expansion_query.h"

#include <algorithm>

#include "addrtools/messages.h"
#include "common/code_page.h"
#include "common/format.h"

namespace addrtools {

namespace {

bool isSlot(int slot) { return slot >= 0 && slot < kSlotCount; }

std::int32_t baseOf(AreaCode area, const AreaBases& bases) {
    switch (area) {
        case AreaCode::ModuleBits: return bases.bit;
        case AreaCode::ModuleWords: return bases.word;
        case AreaCode::AnalogueInputs: return bases.ai;
        case AreaCode::AnalogueOutputs: return bases.aq;
        case AreaCode::Inputs: return bases.input;
        case AreaCode::Outputs: return bases.output;
        // The data register that holds 16 relays of the module's bit block.
        case AreaCode::PackedBits: return bases.bit / kBitsPerRegister + kMFirstBit / kBitsPerRegister;
    }
    return 0;
}

std::string plcAddressOf(const CatalogueEntry& entry, ModuleKind kind, const AreaBases& bases, std::int32_t offset) {
    const std::int32_t number = baseOf(entry.area, bases) + offset;
    const bool analogue = entry.area == AreaCode::AnalogueInputs || entry.area == AreaCode::AnalogueOutputs;
    if (kind == ModuleKind::AdModule && analogue)
        return std::string(entry.device) +
               common::formatText(kAnalogueAddress, number + kSpecialRegisterDistance, number);
    return std::string(entry.device) + common::formatText("%d", number);
}

}  // namespace

ExpansionQuery::ExpansionQuery(common::MessageSink& messages) : m_messages(messages) {
    for (QuerySlot& slot : m_slots) slot.description = kTextNoData;
    m_slots.front().stationListEnabled = true;
    OnPlcModelChanged(0);
}

void ExpansionQuery::say(std::string_view text) { m_messages.show({kQueryWindowCaption, text}); }

void ExpansionQuery::OnWindowShown() { say(kMsgConfigureFirst); }

bool ExpansionQuery::OnPlcModelChanged(int model) {
    if (model < 0 || model >= static_cast<int>(kQueryPlcModels.size())) return false;
    m_model = model;
    const QueryPlcModel& row = kQueryPlcModels[static_cast<std::size_t>(model)];
    m_expansionStart = common::formatText(kExpansionStart, row.firstInput, row.firstOutput);
    recomputeUsedSlots();
    return true;
}

bool ExpansionQuery::OnStationChanged(int slot, int stationPosition) {
    if (!isSlot(slot) || !at(slot).stationListEnabled) return false;
    if (stationPosition < 0 || stationPosition >= kStationListSize) return false;
    at(slot).station = stationPosition;
    dropDuplicates();
    sortByStation();
    packUsedFirst();
    applyEnableRules();
    recomputeUsedSlots();
    return true;
}

bool ExpansionQuery::OnModuleAddressChanged(int slot, std::string_view text) {
    if (!isSlot(slot) || !at(slot).moduleAddressEnabled) return false;
    setModuleAddress(slot, text);
    return true;
}

bool ExpansionQuery::OnChannelBoxClicked(int slot, bool checked) {
    if (!isSlot(slot) || !at(slot).channelBoxVisible) return false;
    at(slot).eightChannels = checked;
    // The slot itself is used (its box is shown), so this recomputes it along with the slots after it.
    recomputeUsedSlots();
    return true;
}

ModuleKind ExpansionQuery::kindOf(int slot) const {
    const QuerySlot& s = m_slots[static_cast<std::size_t>(slot)];
    return moduleKindOf(s.station, s.eightChannels);
}

AreaBases ExpansionQuery::basesOf(int slot) const {
    AreaBases bases = startBases(kQueryPlcModels[static_cast<std::size_t>(m_model)]);
    for (int c = slot - 1; c >= 0; --c) bases += moduleKindRow(kindOf(c)).block;
    return bases;
}

void ExpansionQuery::RecomputeSlot(int slot) {
    QuerySlot& target = at(slot);
    std::string name = common::toCodePage(target.moduleAddress);
    if (name.size() < 2) {
        target.description = name.empty() ? kTextNoData : kTextTypeMore;
        target.plcAddress.clear();
        return;
    }
    const AreaBases bases = basesOf(slot);
    common::upperCaseCodePage(name);
    const ModuleKindRow& kind = moduleKindRow(kindOf(slot));
    // A free slot keeps what it showed; its text is cleared when the slots are rearranged.
    const Catalogue* catalogue = catalogueOf(kind.catalogue);
    if (catalogue == nullptr) return;
    const CatalogueEntry* entry = findEntry(*catalogue, name);
    if (entry == nullptr) {
        target.description = std::string(kind.prefix) + std::string(kTextInvalid);
        target.plcAddress = kTextInvalid;
        return;
    }
    target.description = std::string(kind.prefix) + std::string(entry->description);
    const std::int32_t offset = kind.offset == OffsetColumn::Offset4 ? entry->offset4 : entry->offset8;
    target.plcAddress = plcAddressOf(*entry, kind.kind, bases, offset);
}

// Setting a text recomputes its slot, whoever sets it.
void ExpansionQuery::setModuleAddress(int slot, std::string_view text) {
    at(slot).moduleAddress = text;
    RecomputeSlot(slot);
}

// The texts go last, so that both slots are recomputed with their new station and channel box.
void ExpansionQuery::exchange(int left, int right) {
    std::swap(at(left).station, at(right).station);
    std::swap(at(left).eightChannels, at(right).eightChannels);
    const std::string leftText = at(left).moduleAddress;
    setModuleAddress(left, at(right).moduleAddress);
    setModuleAddress(right, leftText);
}

// The lowest slot that holds a station keeps it; later ones fall back to "未使用", each with a message.
void ExpansionQuery::dropDuplicates() {
    std::array<bool, kStationListSize> taken{};
    for (QuerySlot& slot : m_slots) {
        if (slot.station == kStationUnusedPosition) continue;
        bool& seen = taken[static_cast<std::size_t>(slot.station)];
        if (seen) {
            slot.station = kStationUnusedPosition;
            say(kMsgStationInUse);
        }
        seen = true;
    }
}

// Bubble sort by station position, free slots first; each pass ends where the previous one last exchanged.
void ExpansionQuery::sortByStation() {
    int end = kSlotCount - 1;
    while (end > 0) {
        int lastExchange = 0;
        for (int k = 0; k < end; ++k) {
            if (at(k).station <= at(k + 1).station) continue;
            exchange(k, k + 1);
            lastExchange = k;
        }
        end = lastExchange;
    }
}

// Each pass carries the free slot at the front to the end, until slot #1 holds a module.
void ExpansionQuery::packUsedFirst() {
    const bool anyUsed = std::any_of(m_slots.begin(), m_slots.end(),
                                     [](const QuerySlot& slot) { return slot.station != kStationUnusedPosition; });
    if (!anyUsed) return;
    while (!isUsed(0))
        for (int k = 0; k + 1 < kSlotCount; ++k)
            if (!isUsed(k)) exchange(k, k + 1);
}

// Slots are filled in order: the used ones, then one free slot whose station list is enabled; the slots
// after it stay disabled and empty.
void ExpansionQuery::applyEnableRules() {
    for (QuerySlot& slot : m_slots) {
        const bool used = slot.station != kStationUnusedPosition;
        slot.moduleAddressEnabled = used;
        slot.channelBoxVisible = used && hasChannelBox(slot.station);
    }
    bool pastFirstFree = false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        at(slot).stationListEnabled = !pastFirstFree;
        if (pastFirstFree || !isUsed(slot)) setModuleAddress(slot, "");
        if (!isUsed(slot)) pastFirstFree = true;
    }
}

// A module's blocks move the bases of every slot after it, so the slots are recomputed in slot order.
void ExpansionQuery::recomputeUsedSlots() {
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (isUsed(slot)) RecomputeSlot(slot);
}

}  // namespace addrtools
