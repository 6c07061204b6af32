#include "cli/bash_completion.h"

namespace cli {

namespace {

// What the script does to offer a value of each kind, with the word being completed in $cur.
std::string_view completer(ValueKind kind) {
    switch (kind) {
        case ValueKind::File: return "_plcburn_files";
        case ValueKind::Program: return "_plcburn_files '*.[wW][pP][gG]'";
        case ValueKind::Settings: return "_plcburn_files '*.[iI][nN][iI]'";
        case ValueKind::Port: return "_plcburn_ports";
        case ValueKind::Choice:
        case ValueKind::Flag:
        case ValueKind::Number:
        case ValueKind::Text: break;
    }
    return "COMPREPLY=()";
}

std::string valueCompleter(const OptionInfo& info) {
    if (info.kind == ValueKind::Choice)
        return "COMPREPLY=($(compgen -W '" + std::string(info.choices) + "' -- \"$cur\"))";
    return std::string(completer(info.kind));
}

// The fixed part around the ports: files, and how a word is split. Bash splits "--port=/dev/x" at the "=" into
// "--port" "=" "/dev/x"; the word before the "=" names the option either way.
constexpr std::string_view kHead =
    R"(# bash completion for plcburn, made from its option tables by 'plcburn --bash-completion'.

# Files (those matching the pattern $1, when given) and folders to descend into.
_plcburn_files() {
    compopt -o filenames 2>/dev/null
    if [[ -n $1 ]]; then
        COMPREPLY=($(compgen -f -X "!$1" -- "$cur") $(compgen -d -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
)";

// The serial ports this machine has, as plcburn names them: devices on Linux, COMn on Windows, where
// Git Bash (MSYS, Cygwin) shows COMn as /dev/ttyS(n-1) for the ports there are.
constexpr std::string_view kDevicePorts = R"(
# The serial ports this machine has; a path typed beyond them (a pseudo-terminal, a link) as a file.
_plcburn_ports() {
    local ports
    ports=$(compgen -G '/dev/serial/by-id/*'; compgen -G '/dev/ttyUSB*'; compgen -G '/dev/ttyACM*'; compgen -G '/dev/ttyS*')
    COMPREPLY=($(compgen -W "$ports" -- "$cur"))
    if [[ ${#COMPREPLY[@]} -eq 0 && $cur == */* ]]; then
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
)";

constexpr std::string_view kComPorts = R"sh(
# The COM ports this machine has: Git Bash shows COMn as /dev/ttyS(n-1).
_plcburn_ports() {
    local device ports=""
    for device in /dev/ttyS*; do
        [[ -e $device ]] && ports+=" COM$((${device#/dev/ttyS} + 1))"
    done
    COMPREPLY=($(compgen -W "$ports" -- "$cur"))
}
)sh";

#ifdef _WIN32
constexpr std::string_view kPorts = kComPorts;
#else
constexpr std::string_view kPorts = kDevicePorts;
#endif

constexpr std::string_view kStart = R"(
_plcburn() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]}
    local command=${COMP_WORDS[1]}
    local option=""
    if [[ $cur == = ]]; then
        option=$prev
        cur=""
    elif [[ $prev == = && $COMP_CWORD -ge 3 ]]; then
        option=${COMP_WORDS[COMP_CWORD-2]}
    else
        option=$prev
    fi
)";

}  // namespace

std::string bashCompletion(std::span<const Command> commands) {
    std::string script = std::string(kHead) + std::string(kPorts) + std::string(kStart);
    script += "    if [[ $COMP_CWORD -eq 1 ]]; then\n        COMPREPLY=($(compgen -W '";
    for (const Command& command : commands) script += std::string(command.name) + " ";
    script += "--help -h --version -V' -- \"$cur\"))\n        return\n    fi\n";

    // A word after "--" is an operand, whatever it looks like.
    script +=
        "    local i ended=\"\"\n"
        "    for ((i = 2; i < COMP_CWORD; i++)); do [[ ${COMP_WORDS[i]} == -- ]] && ended=1; done\n";

    script += "    case $command in\n";
    for (const Command& command : commands) {
        script += "        " + std::string(command.name) + ")\n";
        std::string valueCases;
        std::string names;
        for (const OptionInfo& info : command.options) {
            names += std::string(info.name) + " ";
            if (!info.shortName.empty()) names += std::string(info.shortName) + " ";
            if (info.kind == ValueKind::Flag) continue;
            std::string pattern(info.name);
            if (!info.shortName.empty()) pattern += "|" + std::string(info.shortName);
            valueCases += "                    " + pattern + ") " + valueCompleter(info) + "; return ;;\n";
        }
        names += "--help -h";
        if (!valueCases.empty())
            script += "            if [[ -z $ended ]]; then\n                case $option in\n" + valueCases +
                      "                esac\n            fi\n";
        script +=
            "            if [[ -z $ended && $cur == -* ]]; then\n"
            "                COMPREPLY=($(compgen -W '" +
            names + "' -- \"$cur\"))\n                return\n            fi\n";
        script += "            " + std::string(completer(command.operands)) + " ;;\n";
    }
    script += "    esac\n}\ncomplete -F _plcburn plcburn\n";
    return script;
}

}  // namespace cli
