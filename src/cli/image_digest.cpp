/*
 * Hashes the image's bytes from codegen::imageBytes as SHA-256 hex.
 */
#include "cli/image_digest.h"

#include "common/sha256.h"

namespace cli {

std::string imageSha256(const codegen::CodeImage& image) { return common::sha256Hex(codegen::imageBytes(image)); }

}  // namespace cli
