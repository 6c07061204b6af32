// plcburn expaddr [--model NAME] SLOT...: the expansion module address query
// window, driven as a user would. Each SLOT, STATION[:4|:8][=NAME], chooses STATION in the first free
// slot, then sets the channel box and types NAME in the slot where that module now stands. The 16 slots
// are then printed as "#<n>\t<PLC address>\t<description>".
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "addrtools/expansion_query.h"
#include "cli/command.h"
#include "cli/print.h"
#include "cli/stderr_messages.h"

namespace cli {

namespace {

int runExpAddr(std::span<const std::string_view> args, const CommandIo& io);

struct Options {
    int model = 0;  // the window opens with the first model
};

std::optional<int> modelPosition(std::string_view name) {
    for (std::size_t i = 0; i < addrtools::kQueryPlcModels.size(); ++i)
        if (addrtools::kQueryPlcModels[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

bool setModel(Options& options, std::string_view value, std::string& error) {
    const std::optional<int> position = modelPosition(value);
    if (!position) {
        error = "--model takes VQT300-A, ZDK300-B or ZDK301-C";
        return false;
    }
    options.model = *position;
    return true;
}

// The completion offers these words; they are the query window's models, in its order.
constexpr std::string_view kModelNames = "VQT300-A ZDK300-B ZDK301-C";

constexpr bool namesTheModels(std::string_view words) {
    for (const auto& model : addrtools::kQueryPlcModels) {
        const std::string_view word = words.substr(0, words.find(' '));
        if (word != model.name) return false;
        words = word.size() < words.size() ? words.substr(word.size() + 1) : std::string_view{};
    }
    return words.empty();
}
static_assert(namesTheModels(kModelNames));

constexpr std::array kOptions{
    OptionRow<Options>{"--model", "", "NAME", "the PLC: VQT300-A (the default), ZDK300-B or ZDK301-C", setModel,
                       kModelNames},
};
constexpr auto kOptionInfos = infosOf(kOptions);

const Command kExpAddr{.name = "expaddr",
                       .usage = "[options] STATION[:4|:8][=NAME]...",
                       .summary = "which PLC address a register of an expansion module occupies, slot by slot",
                       .run = runExpAddr,
                       .options = kOptionInfos,
                       .operands = ValueKind::Text};

struct SlotChoice {
    int stationPosition;
    std::optional<bool> eightChannels;  // from ":8" or ":4"
    std::optional<std::string_view> name;
};

std::optional<SlotChoice> parseSlot(std::string_view text) {
    SlotChoice choice{};
    if (const auto equals = text.find('='); equals != std::string_view::npos) {
        choice.name = text.substr(equals + 1);
        text = text.substr(0, equals);
    }
    std::optional<std::string_view> channels;
    if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        channels = text.substr(colon + 1);
        text = text.substr(0, colon);
    }
    int station = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), station);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    choice.stationPosition = addrtools::stationPosition(station);
    if (choice.stationPosition == addrtools::kStationUnusedPosition) return std::nullopt;
    if (channels) {
        // Only temperature controllers have a channel box.
        if ((*channels != "4" && *channels != "8") || !addrtools::hasChannelBox(choice.stationPosition))
            return std::nullopt;
        choice.eightChannels = *channels == "8";
    }
    return choice;
}

int slotHolding(const addrtools::ExpansionQuery& query, int stationPosition) {
    for (int slot = 0; slot < addrtools::kSlotCount; ++slot)
        if (query.slot(slot).station == stationPosition) return slot;
    return -1;
}

// Where the user chooses the next station: the enabled free slot.
int firstFreeSlot(const addrtools::ExpansionQuery& query) {
    for (int slot = 0; slot < addrtools::kSlotCount; ++slot)
        if (query.slot(slot).stationListEnabled && query.slot(slot).station == addrtools::kStationUnusedPosition)
            return slot;
    return -1;
}

void place(addrtools::ExpansionQuery& query, const SlotChoice& choice) {
    // A station already in use is refused by the window with its message; the rest of the SLOT goes with it.
    const bool inUse = slotHolding(query, choice.stationPosition) >= 0;
    query.OnStationChanged(firstFreeSlot(query), choice.stationPosition);
    if (inUse) return;
    const int slot = slotHolding(query, choice.stationPosition);
    const bool eightChannels = choice.eightChannels.value_or(true);
    if (query.slot(slot).channelBoxVisible && query.slot(slot).eightChannels != eightChannels)
        query.OnChannelBoxClicked(slot, eightChannels);
    if (choice.name) query.OnModuleAddressChanged(slot, *choice.name);
}

int runExpAddr(std::span<const std::string_view> args, const CommandIo& io) {
    Options options;
    std::vector<std::string_view> slots;
    std::string error;
    if (!parseOptions(args, kOptions, options, slots, error)) return usageError(kExpAddr, io, error);
    std::vector<SlotChoice> choices;
    for (const std::string_view text : slots) {
        const auto choice = parseSlot(text);
        if (!choice)
            return usageError(kExpAddr, io,
                              "a SLOT is STATION[:4|:8][=NAME] with a station of 20-35, 50-57, 60-67 or 70-77 (:4 "
                              "and :8 only for 20-35): " +
                                  std::string(text));
        choices.push_back(*choice);
    }
    if (choices.empty() || choices.size() > static_cast<std::size_t>(addrtools::kSlotCount))
        return usageError(kExpAddr, io, "give 1 to 16 SLOTs");

    StreamMessages messages(io.err);  // the query window's message boxes, as lines
    addrtools::ExpansionQuery query(messages);
    query.OnPlcModelChanged(options.model);
    for (const SlotChoice& choice : choices) place(query, choice);

    for (int slot = 0; slot < addrtools::kSlotCount; ++slot)
        printFormatted(io.out, "#%d\t%s\t%s\n", slot + 1, query.slot(slot).plcAddress.c_str(),
                       query.slot(slot).description.c_str());
    return kExitOk;
}

}  // namespace

const Command& expAddrCommand() { return kExpAddr; }

}  // namespace cli
