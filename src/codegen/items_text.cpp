/*
 * Prints each item of a code image as a decimal line, then a trailer with the item and unsupported
 * counts.
 */
#include "codegen/items_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace codegen {

std::string itemsText(const CodeImage& image) {
    const auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(image.count, 0, kImageCapacity));
    std::string text;
    text.reserve(count * 16 + 32);
    for (std::size_t i = 0; i < count; ++i) {
        const CodeItem item = image.items[i];
        text += std::to_string(i);
        text += ' ';
        text += std::to_string(item.code);
        text += ' ';
        text += std::to_string(item.arg);
        text += '\n';
    }
    // image.count goes in unclamped, so a count of -1 gives no item lines yet "count -1".
    text += "count " + std::to_string(image.count) + " unsupported " + std::to_string(image.unsupportedCount) + "\n";
    return text;
}

}  // namespace codegen
