// plcburn list FILE: the instruction listing, byte for byte as the window shows it.
#include <string>

#include "cli/command.h"
#include "cli/offline_session.h"
#include "cli/print.h"
#include "cli/program_file_reason.h"

namespace cli {

namespace {

// Declared before kList so that the descriptor can point at it.
int runList(std::span<const std::string_view> args, const CommandIo& io);

const Command kList{.name = "list",
                    .usage = "FILE",
                    .summary = "write the instruction listing of a program file (CR LF line breaks)",
                    .run = runList,
                    .operands = ValueKind::Program};

int runList(std::span<const std::string_view> args, const CommandIo& io) {
    std::vector<std::string_view> files;
    std::string error;
    // Exactly one operand is allowed; any other count, or a word that fails to parse, gives the
    // usage message.
    if (!parseOperands(args, files, error) || !expectOperands(files, 1, "program FILE", error))
        return usageError(kList, io, error);

    session::NoSettings store;
    OfflineSession session(store, io.err);
    // A false result means the file was refused: its reason goes to stderr and nothing is written
    // to stdout.
    if (!session->listProgram(files[0])) {
        printFileRefusal(io.err, files[0], *session);
        return kExitRefused;
    }
    // Reached only for an accepted file, so stdout holds the whole listing or nothing.
    print(io.out, session->listing());
    return kExitOk;
}

}  // namespace

const Command& listCommand() { return kList; }

}  // namespace cli
