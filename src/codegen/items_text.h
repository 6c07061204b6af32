// The code image as text, one item a line: what `plcburn translate --items` prints and what the expected
// image files of the example and golden programs hold, so that both are made by one function.
#pragma once

#include <string>

#include "codegen/code_image.h"

namespace codegen {

// One line "<index> <code> <arg>" (decimal) for each of the first `count` items, then the line
// "count <count> unsupported <unsupportedCount>".
std::string itemsText(const CodeImage& image);

}  // namespace codegen
