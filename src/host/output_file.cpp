/*
 * Refuses an output that is the same file as any non-empty input, before the system's part creates
 * the temporary file.
 */
#include "host/output_file.h"

namespace host {

bool OutputFile::open(const std::string& path, std::span<const std::string> inputs, std::string& error) {
    for (const auto& input : inputs) {
        if (!input.empty() && sameFile(path, input)) {
            error = path + " is also an input; refusing to overwrite it";
            return false;
        }
    }
    return openTemporary(path, error);
}

}  // namespace host
