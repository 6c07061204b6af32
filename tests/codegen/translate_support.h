// Test support for the code generation: translate a program source and look at the code it became.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

#include "codegen/translate.h"
#include "plc/parameter_block.h"
#include "support/program_source.h"

namespace codegen {

inline void PrintTo(const CodeItem& item, std::ostream* os) { *os << "(" << item.code << ", " << item.arg << ")"; }

namespace testing_support {

struct Translated {
    std::int32_t result = 0;
    std::unique_ptr<CodeImage> image = std::make_unique<CodeImage>();
    TranslationReport report;

    // The items from 16 up to count: the program's code, END included.
    std::vector<CodeItem> code() const {
        if (image->count <= kHeaderItems) return {};
        return {image->items.begin() + kHeaderItems, image->items.begin() + image->count};
    }
    // The code without END's two items.
    std::vector<CodeItem> body() const {
        auto items = code();
        if (items.size() >= 2) items.resize(items.size() - 2);
        return items;
    }
};

inline progfile::ProgramBuffer bufferOf(const std::vector<std::uint8_t>& bytes) {
    progfile::ProgramBuffer buffer;
    buffer.assign(bytes.data(), bytes.size());
    return buffer;
}

inline progfile::ProgramBuffer bufferFromSource(std::string_view source) {
    const auto compiled = wpgtest::compileSource(source);
    EXPECT_TRUE(compiled.ok()) << compiled.error;
    return bufferOf(compiled.bytes);
}

inline void translateInto(Translated& t, const progfile::ProgramBuffer& buffer,
                          const plc::PlcParameterBlock& block = plc::fillParameterBlock(plc::defaultPositions())) {
    t.result = translateProgram(buffer, block, *t.image, &t.report);
}

inline Translated translateSource(std::string_view source) {
    Translated t;
    translateInto(t, bufferFromSource(source));
    return t;
}

inline constexpr CodeItem kEnd{162, 0};
inline constexpr CodeItem kZero{0, 0};

}  // namespace testing_support
}  // namespace codegen
