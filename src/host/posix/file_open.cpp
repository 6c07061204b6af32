/*
 * Paths open through plain fopen, with the bytes of the name unchanged.
 */
#include "host/file_open.h"

namespace host {

std::FILE* openFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

}  // namespace host
