// plcburn addr [options] TEXT...: the protocol address converter of the main window, one line
// "<output>\t<explanation>" per TEXT (only the output with -q).
#include <array>
#include <optional>
#include <vector>

#include "addrtools/address_conversion.h"
#include "cli/command.h"
#include "cli/print.h"
#include "cli/settings_option.h"
#include "settings/system_settings.h"

namespace cli {

namespace {

int runAddr(std::span<const std::string_view> args, const CommandIo& io);

enum class From { Guess, Modbus, Mitsubishi };

struct Options {
    std::optional<int> model;
    From from = From::Guess;
    std::optional<std::string> settingsPath;
    Verbosity verbosity = Verbosity::Normal;
};

bool setFrom(Options& options, std::string_view value, std::string& error) {
    if (value == "modbus" || value == "mitsubishi") {
        options.from = value == "modbus" ? From::Modbus : From::Mitsubishi;
        return true;
    }
    error = "--from takes modbus or mitsubishi";
    return false;
}

// clang-format off
constexpr std::array kOptions{
    modelOption<Options>(),
    OptionRow<Options>{"--from", "", "KIND", "modbus or mitsubishi: what every TEXT is (default: W and B "
                       "begin Modbus addresses)", setFrom, "modbus mitsubishi"},
    settingsOption<Options>(),
    quietOption<Options>("print only the converted addresses, without the explanations"),
};
// clang-format on
constexpr auto kOptionInfos = infosOf(kOptions);
static_assert(namesAreUnique(kOptionInfos));

const Command kAddr{.name = "addr",
                    .usage = "[options] TEXT...",
                    .summary = "convert Mitsubishi device addresses to Modbus addresses and back",
                    .run = runAddr,
                    .options = kOptionInfos,
                    .operands = ValueKind::Text};

// Modbus addresses start with W (a word) or B (a bit), in either case.
bool isModbusAddress(std::string_view text) {
    return !text.empty() && (text[0] == 'W' || text[0] == 'w' || text[0] == 'B' || text[0] == 'b');
}

int runAddr(std::span<const std::string_view> args, const CommandIo& io) {
    Options options;
    std::vector<std::string_view> texts;
    std::string error;
    if (!parseOptions(args, kOptions, options, texts, error) || texts.empty()) {
        return usageError(kAddr, io, error);
    }

    int settingsStatus = kExitOk;
    const auto store = settingsStore(options.settingsPath, kAddr.name, io.err, settingsStatus);
    if (!store) return settingsStatus;
    const int storedModel = store->load().value_or(settings::defaultSettings()).positions.model;
    // A settings file without a usable model leaves the converter's map empty, as in the window.
    const addrtools::AddressMapProfile* profile = addrtools::profileForModel(options.model.value_or(storedModel));
    if (profile == nullptr) profile = &addrtools::kUnloadedProfile;

    for (const std::string_view text : texts) {
        const bool fromModbus = options.from == From::Modbus || (options.from == From::Guess && isModbusAddress(text));
        // The letter R keeps the window's fields as they were; a line has nothing to keep.
        const addrtools::ConversionTexts shown =
            fromModbus ? addrtools::modbusToMitsubishi(text, *profile)
                       : addrtools::mitsubishiToModbus(text, *profile).value_or(addrtools::ConversionTexts{});
        if (options.verbosity == Verbosity::Quiet)
            printFormatted(io.out, "%s\n", shown.output.c_str());
        else
            printFormatted(io.out, "%s\t%s\n", shown.output.c_str(), shown.explanation.c_str());
    }
    return kExitOk;
}

}  // namespace

const Command& addrCommand() { return kAddr; }

}  // namespace cli
