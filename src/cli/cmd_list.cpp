// plcburn list FILE: the instruction listing, byte for byte as the window shows it.
#include <string>

#include "cli/command.h"
#include "cli/stderr_messages.h"
#include "progfile/program_buffer.h"
#include "progfile/program_check.h"

namespace cli {

namespace {

int runList(std::span<const std::string_view> args, const CommandIo& io);

const Command kList{"list", "FILE", "write the instruction listing of a program file (CR LF line breaks)", runList};

int runList(std::span<const std::string_view> args, const CommandIo& io) {
    if (args.size() != 1) return usageError(kList, io);

    StreamMessages messages(io.err);
    progfile::ProgramBuffer buffer;
    std::string listing;
    if (progfile::loadProgramFile(buffer, args[0], messages))
        listing = progfile::checkAndListProgram(buffer, messages);
    if (listing.empty()) {
        messages.show(progfile::kMsgOpenFailed);
        return kExitRefused;
    }
    std::fwrite(listing.data(), 1, listing.size(), io.out);
    return kExitOk;
}

}  // namespace

const Command& listCommand() { return kList; }

}  // namespace cli
