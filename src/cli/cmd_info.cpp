// plcburn info FILE: the file's name, size and mode word.
#include <filesystem>

#include "cli/command.h"
#include "cli/stderr_messages.h"
#include "progfile/file_format.h"
#include "progfile/program_buffer.h"
#include "progfile/program_check.h"

namespace cli {

namespace {

int runInfo(std::span<const std::string_view> args, const CommandIo& io);

const Command kInfo{"info", "FILE", "show a program file's name, size in bytes and mode word", runInfo};

const char* modeMeaning(std::uint32_t mode) {
    if (progfile::isLadderMode(mode)) return "ladder";
    if (mode == progfile::kModeSfc) return "SFC";
    return "broken";
}

int runInfo(std::span<const std::string_view> args, const CommandIo& io) {
    if (args.size() != 1) return usageError(kInfo, io);

    StreamMessages messages(io.err);
    progfile::ProgramBuffer buffer;
    if (!progfile::loadProgramFile(buffer, args[0], messages)) {
        messages.show(progfile::kMsgOpenFailed);
        return kExitRefused;
    }
    const std::string name = std::filesystem::path(std::string(args[0])).filename().string();
    const std::uint32_t mode = progfile::readModeWord(buffer);
    std::fprintf(io.out, "file: %s\nsize: %d\nmode: 0x%08X (%s)\n", name.c_str(), buffer.fileSize,
                 static_cast<unsigned>(mode), modeMeaning(mode));
    return kExitOk;
}

}  // namespace

const Command& infoCommand() { return kInfo; }

}  // namespace cli
