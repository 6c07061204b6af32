/*
 * Opens a UTF-8 path as a C stream through _wfopen's wide path.
 */
#include "host/file_open.h"

#include "host/win32/text.h"

namespace host {

std::FILE* openFile(const std::string& path, const char* mode) {
    return _wfopen(win32::widen(path).c_str(), win32::widen(mode).c_str());
}

}  // namespace host
