// plcburn info FILE: the file's name, size and mode word; exit 1 when the check refuses the file.
#include <filesystem>

#include "cli/command.h"
#include "cli/offline_session.h"
#include "cli/print.h"
#include "cli/program_file_reason.h"
#include "common/utf8_path.h"
#include "progfile/file_format.h"
#include "progfile/program_check.h"

namespace cli {

namespace {

int runInfo(std::span<const std::string_view> args, const CommandIo& io);

const Command kInfo{.name = "info",
                    .usage = "FILE",
                    .summary = "show a program file's name, size in bytes and mode word",
                    .run = runInfo,
                    .operands = ValueKind::Program};

const char* modeMeaning(std::uint32_t mode) {
    if (progfile::isLadderMode(mode)) return "ladder";
    if (mode == progfile::kModeSfc) return "SFC";
    return "broken";
}

int runInfo(std::span<const std::string_view> args, const CommandIo& io) {
    std::vector<std::string_view> files;
    std::string error;
    if (!parseOperands(args, files, error) || !expectOperands(files, 1, "program FILE", error))
        return usageError(kInfo, io, error);

    session::NoSettings store;
    OfflineSession session(store, io.err);
    const bool accepted = session->listProgram(files[0]);
    const progfile::ProgramBuffer& buffer = session->programBuffer();
    // A file that could be read is described even when the check refuses it: that is what info is for.
    if (buffer.isLoaded()) {
        const std::string name = common::utf8FromPath(common::pathFromUtf8(files[0]).filename());
        const std::uint32_t mode = progfile::readModeWord(buffer);
        printFormatted(io.out, "file: %s\nsize: %d\nmode: 0x%08X (%s)\n", name.c_str(), buffer.fileSize,
                       static_cast<unsigned>(mode), modeMeaning(mode));
    }
    if (accepted) return kExitOk;
    printFileRefusal(io.err, files[0], *session);
    return kExitRefused;
}

}  // namespace

const Command& infoCommand() { return kInfo; }

}  // namespace cli
