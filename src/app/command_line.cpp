#include "app/command_line.h"

#include <QCommandLineParser>

#include <string_view>

namespace app {

namespace {

constexpr auto kSettings = "settings";
constexpr auto kSimulate = "simulate";
constexpr auto kSimArgs = "sim-args";

// The parser's options, described once for parsing and for the usage text.
void describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "The main window: open a *.wpg program, choose the PLC set-up, write it into the PLC, run, stop."));
    parser.addOptions({
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this text.")},
        {kSettings, QStringLiteral("Read and write this settings file instead of the window's plc_sys.ini."),
         QStringLiteral("FILE.ini")},
        {kSimulate, QStringLiteral("Start the simulated PLC on a private pseudo-terminal, first in the port list.")},
        {kSimArgs, QStringLiteral("More options for the simulated PLC (faults; see plcsim --help)."),
         QStringLiteral("\"...\"")},
    });
    parser.addPositionalArgument(QStringLiteral("FILE.wpg"), QStringLiteral("A program file to open."),
                                 QStringLiteral("[FILE.wpg]"));
}

}  // namespace

ParsedOptions parseOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(arguments)) return {std::nullopt, parser.errorText()};
    GuiOptions options;
    options.settingsPath = parser.value(kSettings);
    options.simulate = parser.isSet(kSimulate);
    options.simulatorArguments = parser.value(kSimArgs);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) return {std::nullopt, QStringLiteral("one program file at a time")};
    options.programFile = files.value(0);
    // The settings file class appends ".ini" to the name it is given.
    if (parser.isSet(kSettings) && (!options.settingsPath.endsWith(".ini") || options.settingsPath.size() <= 4))
        return {std::nullopt, QStringLiteral("the settings file must be named *.ini: ") + options.settingsPath};
    if (parser.isSet(kSimArgs) && !options.simulate)
        return {std::nullopt, QStringLiteral("--sim-args goes with --simulate")};
    return {options, {}};
}

QString usageText() {
    QCommandLineParser parser;
    describe(parser);
    return parser.helpText();
}

bool wantsHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") return true;
    }
    return false;
}

}  // namespace app
