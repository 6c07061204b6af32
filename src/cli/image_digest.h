// The fingerprint a production line logs: the SHA-256 of exactly the bytes `translate -o` writes, the
// same from every command.
#pragma once

#include <string>

#include "codegen/code_image.h"

namespace cli {

std::string imageSha256(const codegen::CodeImage& image);

}  // namespace cli
