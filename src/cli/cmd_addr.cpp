// plcburn addr [--model 0|1] [--from modbus|mitsubishi] [--settings INI] TEXT...: the protocol address
// converter of the main window, one line "<output>\t<explanation>" per TEXT.
#include <optional>
#include <vector>

#include "addrtools/address_conversion.h"
#include "cli/command.h"
#include "cli/settings_option.h"
#include "settings/system_settings.h"

namespace cli {

namespace {

int runAddr(std::span<const std::string_view> args, const CommandIo& io);

const Command kAddr{"addr", "[--model 0|1] [--from modbus|mitsubishi] [--settings INI] TEXT...",
                    "convert Mitsubishi device addresses to Modbus addresses and back", runAddr};

enum class From { Guess, Modbus, Mitsubishi };

struct Options {
    std::optional<int> model;
    From from = From::Guess;
    std::optional<std::string_view> settings;
    std::vector<std::string_view> texts;
};

// Empty after printing the reason.
std::optional<Options> parseOptions(std::span<const std::string_view> args, std::FILE* err) {
    Options options;
    bool onlyTexts = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (onlyTexts || !arg.starts_with("--")) {
            options.texts.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyTexts = true;
            continue;
        }
        if ((arg != "--model" && arg != "--from" && arg != "--settings") || i + 1 >= args.size()) {
            std::fprintf(err, "plcburn addr: unknown option or missing value: %.*s\n",
                         static_cast<int>(arg.size()), arg.data());
            return std::nullopt;
        }
        const std::string_view value = args[++i];
        if (arg == "--settings") {
            options.settings = value;
        } else if (arg == "--model") {
            if (value != "0" && value != "1") {
                std::fputs("plcburn addr: --model takes 0 or 1\n", err);
                return std::nullopt;
            }
            options.model = value == "0" ? 0 : 1;
        } else {
            if (value != "modbus" && value != "mitsubishi") {
                std::fputs("plcburn addr: --from takes modbus or mitsubishi\n", err);
                return std::nullopt;
            }
            options.from = value == "modbus" ? From::Modbus : From::Mitsubishi;
        }
    }
    if (options.texts.empty()) return std::nullopt;
    return options;
}

// Modbus addresses start with W (a word) or B (a bit), in either case.
bool isModbusAddress(std::string_view text) {
    return !text.empty() && (text[0] == 'W' || text[0] == 'w' || text[0] == 'B' || text[0] == 'b');
}

int runAddr(std::span<const std::string_view> args, const CommandIo& io) {
    const auto options = parseOptions(args, io.err);
    if (!options) return usageError(kAddr, io);

    const auto store = settingsStore(options->settings, kAddr.name, io.err);
    if (!store) return kExitUsage;
    const int storedModel = store->load().value_or(settings::defaultSettings()).positions.model;
    // A settings file without a usable model leaves the converter's map empty, as in the window.
    const addrtools::AddressMapProfile* profile = addrtools::profileForModel(options->model.value_or(storedModel));
    if (profile == nullptr) profile = &addrtools::kUnloadedProfile;

    for (const std::string_view text : options->texts) {
        const bool fromModbus =
            options->from == From::Modbus || (options->from == From::Guess && isModbusAddress(text));
        // The letter R keeps the window's fields as they were; a line has nothing to keep.
        const addrtools::ConversionTexts shown =
            fromModbus ? addrtools::modbusToMitsubishi(text, *profile)
                       : addrtools::mitsubishiToModbus(text, *profile).value_or(addrtools::ConversionTexts{});
        std::fprintf(io.out, "%s\t%s\n", shown.output.c_str(), shown.explanation.c_str());
    }
    return kExitOk;
}

}  // namespace

const Command& addrCommand() { return kAddr; }

}  // namespace cli
