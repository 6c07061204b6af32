/*
 * Parses the serial command-line options into SerialOptions. Each set handler stores its option's
 * value; on a bad value it writes a message into `error` and returns false. finishSerialOptions
 * runs once, after every option. It fills gaps from PLCBURN_PORT, PLCBURN_LOG and
 * PLCBURN_SILENCE_SECONDS and rejects conflicting combinations: both or neither of a port and
 * --simulate, one device named twice, --count without --repeat, and --timeout with --repeat.
 */
#include "cli/serial_options.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "host/output_file.h"

namespace cli {

namespace {

// Splits on the space character only, so runs of spaces yield no empty words, e.g. "-a  b" gives
// {"-a", "b"}; tabs stay inside words and there is no quoting.
std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

}  // namespace

// Exactly three characters: 8 data bits, a parity letter, then 1 or 2 stop bits; "8E1" sets the
// parity from 'E' and StopBits::One. On false, `overrides` is left untouched.
bool framingOverrides(std::string_view framing, download::LineOverrides& overrides) {
    if (framing.size() != 3 || framing[0] != '8' || (framing[2] != '1' && framing[2] != '2')) return false;
    const std::optional<common::Parity> parity = common::parityFromLetter(framing[1]);
    if (!parity) return false;
    overrides.parity = parity;
    overrides.stopBits = framing[2] == '1' ? download::StopBits::One : download::StopBits::Two;
    return true;
}

bool addPort(SerialOptions& options, std::string_view value, std::string&) {
    options.ports.emplace_back(value);
    return true;
}

bool setSimulate(SerialOptions& options, std::string_view, std::string&) {
    options.simulate = true;
    return true;
}

bool setSimulatorArguments(SerialOptions& options, std::string_view value, std::string&) {
    options.simulatorArguments = splitWords(value);
    return true;
}

bool setAssumeYes(SerialOptions& options, std::string_view, std::string&) {
    options.assumeYes = true;
    return true;
}

// The whole value must be digits: "10s" stops at 's' and "+5" does not parse, both refused; "-1"
// parses but fails the check; "0" is accepted.
bool setTimeout(SerialOptions& options, std::string_view value, std::string& error) {
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), options.timeoutSeconds);
    options.timeoutGiven = true;
    if (ec == std::errc() && end == value.data() + value.size() && options.timeoutSeconds >= 0) return true;
    error = "--timeout takes a number of seconds (0: wait for ever)";
    return false;
}

bool setTracePath(SerialOptions& options, std::string_view value, std::string&) {
    options.tracePath = value;
    return true;
}

// Upper-cased before the check and stored that way, so "8e1" passes and is kept as "8E1"; `probe`
// only serves the check.
bool setFraming(SerialOptions& options, std::string_view value, std::string& error) {
    std::string upper(value);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    download::LineOverrides probe;
    if (!framingOverrides(upper, probe)) {
        error = "unknown framing " + std::string(value) + " (8N1, 8E1, 8O1, 8N2, 8E2 or 8O2)";
        return false;
    }
    options.framing = upper;
    return true;
}

bool setRunAfterWrite(SerialOptions& options, std::string_view, std::string&) {
    options.runAfterWrite = true;
    return true;
}

bool setLogPath(SerialOptions& options, std::string_view value, std::string& error) {
    if (value.empty()) {
        error = "--log needs a file name";
        return false;
    }
    options.logPath = value;
    return true;
}

bool setRepeat(SerialOptions& options, std::string_view, std::string&) {
    options.repeat = true;
    return true;
}

// "0" is refused, so a count of 0 in the options means --count was not given.
bool setCount(SerialOptions& options, std::string_view value, std::string& error) {
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), options.count);
    if (ec == std::errc() && end == value.data() + value.size() && options.count > 0) return true;
    error = "--count takes a number of PLCs, 1 or more";
    return false;
}

namespace {

// Two names of one device: the same inode once both exist, else the same path once links are resolved.
bool samePort(const std::string& a, const std::string& b) {
    std::error_code ignored;
    if (std::filesystem::exists(a, ignored) && std::filesystem::exists(b, ignored)) return host::sameFile(a, b);
    return std::filesystem::weakly_canonical(a, ignored) == std::filesystem::weakly_canonical(b, ignored);
}

}  // namespace

bool finishSerialOptions(SerialOptions& options, std::string& error) {
    // The environment's port counts only when neither --port nor --simulate was given; an empty
    // variable is ignored.
    if (options.ports.empty() && !options.simulate) {
        if (const char* fromEnvironment = std::getenv("PLCBURN_PORT");
            fromEnvironment != nullptr && *fromEnvironment != 0)
            options.ports.emplace_back(fromEnvironment);
    }
    // One comparison catches both errors: --simulate together with ports, or neither of them.
    if (options.simulate == !options.ports.empty()) {
        error = options.simulate ? "give either --port DEV or --simulate, not both" : std::string(kNoPlcError);
        return false;
    }
    // One PLC answers on one port: a second exchange on it would talk over the first.
    for (std::size_t i = 0; i < options.ports.size(); ++i)
        for (std::size_t j = i + 1; j < options.ports.size(); ++j)
            if (samePort(options.ports[i], options.ports[j])) {
                // Identical strings and two names that resolve to one device get different
                // wording.
                error = options.ports[i] == options.ports[j]
                            ? "the port " + options.ports[i] + " is given twice"
                            : options.ports[i] + " and " + options.ports[j] + " are the same port";
                return false;
            }
    if (options.count > 0 && !options.repeat) {
        error = "--count needs --repeat: it ends the repeated burns after N PLCs on each port";
        return false;
    }
    if (options.repeat) {
        if (options.timeoutGiven) {
            error =
                "--repeat waits for each next PLC as long as it takes (Ctrl-C ends it); --timeout has no place there";
            return false;
        }
        // Repeated burns wait for each PLC with no time limit, hence a timeout of 0.
        options.timeoutSeconds = 0;
    }
    // PLCBURN_LOG is read only when --log gave nothing.
    if (options.logPath.empty())
        if (const char* fromEnvironment = std::getenv("PLCBURN_LOG"); fromEnvironment != nullptr)
            options.logPath = fromEnvironment;
    // Only a whole positive integer is taken: "5" sets 5 seconds, while "5s", "0" or "-2" keep the
    // default without an error.
    if (const char* silence = std::getenv("PLCBURN_SILENCE_SECONDS"); silence != nullptr) {
        const std::string_view text(silence);
        int seconds = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        if (ec == std::errc() && end == text.data() + text.size() && seconds > 0) options.silenceSeconds = seconds;
    }
    return true;
}

}  // namespace cli
