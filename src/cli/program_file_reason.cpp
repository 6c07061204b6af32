/*
 * Builds the one-line English reason a program file was refused, for the line printed after the
 * system's own message. The file system is asked first (status, type, an actual open, then size).
 * Only when it finds nothing wrong does the code look at what the session loaded: the mode word,
 * then the listing, then the translation report's refusal. The first check that fails names the
 * reason. printFileRefusal writes that reason on the given stream, and writes nothing for an empty
 * path.
 */
#include "cli/program_file_reason.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cli/print.h"
#include "host/file_open.h"
#include "progfile/file_format.h"
#include "progfile/program_check.h"

namespace cli {

namespace {

// What the file system says about the path before any byte of it is read; empty when it may be read.
std::string fileSystemReason(const std::string& path) {
    namespace fs = std::filesystem;
    // The path's bytes are given to the path as UTF-8, not read through the locale's narrow
    // encoding.
    const fs::path filePath(std::u8string(path.begin(), path.end()));
    std::error_code error;
    // With the error_code overload, any error the system reports here, a missing file among them,
    // ends the checks with the system's own message instead of throwing.
    const fs::file_status status = fs::status(filePath, error);
    if (error) return "cannot read " + path + ": " + error.message();
    // A directory gets EISDIR's text, so it reads like the other system errors.
    if (fs::is_directory(status)) return "cannot read " + path + ": " + std::strerror(EISDIR);
    // status follows symbolic links, so a link to a regular file passes; devices, pipes, sockets
    // and other kinds stop here.
    if (!fs::is_regular_file(status))
        return path + " is not a regular file (a device, a pipe or a socket), so it is no program file";
    // Root may read anything, so ask the system itself rather than compare permission bits.
    std::FILE* file = host::openFile(path, "rb");
    // errno is read straight after the failed open, before any other call can change it.
    if (file == nullptr) return "cannot read " + path + ": " + std::strerror(errno);
    std::fclose(file);
    // The size is checked only after the open succeeded, so a permission error wins over an empty
    // or oversized file.
    const std::uintmax_t size = fs::file_size(filePath, error);
    if (error) return "cannot read " + path + ": " + error.message();
    if (size == 0) return path + " is empty: a ladder program holds at least a header";
    if (size > static_cast<std::uintmax_t>(progfile::kMaxProgramFileSize))
        return path + " is too large to be a ladder program (" + std::to_string(size) + " bytes)";
    return {};
}

// Eight hex digits with leading zeros, e.g. 0x1A gives "0x0000001A"; the buffer holds those ten
// characters and the null.
std::string hexWord(std::uint32_t word) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(word));
    return text;
}

}  // namespace

std::string explainFileRefusal(std::string_view pathText, const session::Session& session) {
    if (pathText.empty()) return {};
    const std::string path(pathText);
    std::string reason = fileSystemReason(path);
    const progfile::ProgramBuffer& buffer = session.programBuffer();
    // The file system allowed reading, yet the session holds no loaded buffer: only the bare
    // "cannot read" is left to say.
    if (reason.empty() && !buffer.isLoaded()) reason = "cannot read " + path;
    if (reason.empty()) {
        // SFC gets its own remedy; any other non-ladder mode word is taken as damage and shown
        // next to the ladder value.
        const std::uint32_t mode = progfile::readModeWord(buffer);
        if (mode == progfile::kModeSfc) {
            reason = path + " is an SFC program: convert it to ladder form in the ladder editor and save it again";
        } else if (!progfile::isLadderMode(mode)) {
            reason = path + " is damaged: its mode word is " + hexWord(mode) + ", neither a ladder program's (" +
                     hexWord(progfile::kModeLadder) + ") nor an SFC program's";
        } else if (session.listing().empty()) {
            reason = path + " is not a ladder program: its header says ladder, but no instruction can be read from it";
        } else {
            // Here the header says ladder and instructions were listed, so the translation's
            // refusal picks the wording; None still means the file was refused.
            switch (session.translationReport().refusal) {
                case codegen::Refusal::HeaderRejected:
                    reason = path + " is not a ladder program: its header's signature is not a ladder program's";
                    break;
                case codegen::Refusal::NoEnd: reason = path + " is damaged: the program ends without END"; break;
                case codegen::Refusal::TooManyEntries:
                    reason = path + " has an instruction with more than 12 entries (its line is above)";
                    break;
                case codegen::Refusal::ImageFull:
                    reason = path + " is too large: it needs more items than the PLC's code image holds";
                    break;
                case codegen::Refusal::None:
                    reason = path + " is not a ladder program: no instruction in it translates";
                    break;
            }
        }
    }
    // Every reason gets the same prefix and final stop, e.g. "plcburn: refused: a.lad is empty: a
    // ladder program holds at least a header."
    return "plcburn: refused: " + reason + ".";
}

void printFileRefusal(std::FILE* err, std::string_view path, const session::Session& session) {
    const std::string reason = explainFileRefusal(path, session);
    // Passed through "%s" so a '%' in the path is never read as part of the pattern.
    if (!reason.empty()) printFormatted(err, "%s\n", reason.c_str());
}

}  // namespace cli
