// limit_seeds GOLDEN_DIR OUTPUT_DIR DICTIONARY: the fuzz seeds at the image's limit and the fuzzer's
// dictionary of instruction tokens. Each instruction family's golden program (its lines without END) is
// repeated and topped up with ORB (one item in three bytes, the densest) until the translation fills the
// image exactly, so the fuzzer starts at the limit with every kind of item; one program goes one item
// over. The translator itself measures every program. The dictionary holds the bytes of every golden
// instruction line with its operands, so that mutations insert whole instructions.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/code_image.h"
#include "codegen/translate.h"
#include "plc/parameter_block.h"
#include "progfile/program_buffer.h"
#include "support/program_source.h"

namespace {

// The image's item count for a source; 0 for a refusal.
std::int32_t itemsOf(const std::string& source) {
    const wpgtest::CompileResult compiled = wpgtest::compileSource(source);
    if (!compiled.ok()) return -1;
    progfile::ProgramBuffer buffer;
    if (!buffer.assign(compiled.bytes.data(), compiled.bytes.size())) return -1;
    static const auto image = std::make_unique<codegen::CodeImage>();
    return codegen::translateProgram(buffer, plc::fillParameterBlock(plc::defaultPositions()), *image, nullptr);
}

// The family's instruction lines: comments, blank lines and END left out.
std::string bodyOf(const std::string& path) {
    std::ifstream in(path);
    std::string body;
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (line.empty() || line == "END") continue;
        body += line + "\n";
    }
    return body;
}

std::string repeated(const std::string& text, std::int32_t times) {
    std::string out;
    for (std::int32_t i = 0; i < times; ++i) out += text;
    return out;
}

// The body repeated and topped up with contacts to `target` items; empty when that cannot be done.
std::string programOf(const std::string& body, std::int32_t target) {
    const std::int32_t bare = itemsOf("END");
    const std::int32_t once = itemsOf(body + "END");
    if (bare <= 0 || once <= bare) return {};
    const std::int32_t per = once - bare;
    // The body takes up to kBodyBytes of the file and ORBs the rest, so that a whole image fits the
    // fuzzer's -max_len of 256 KiB.
    constexpr std::size_t kBodyBytes = 40000;
    const std::size_t bodyBytes = wpgtest::compileSource(body).bytes.size() - wpgtest::compileSource("").bytes.size();
    std::int32_t times = std::min<std::int32_t>((target - bare) / per,
                                                static_cast<std::int32_t>(kBodyBytes / std::max<std::size_t>(bodyBytes, 1)));
    while (times > 0) {
        const std::string base = repeated(body, times);
        const std::int32_t items = itemsOf(base + "END");
        if (items > 0 && items <= target) {
            const std::string program = base + repeated("ORB\n", target - items) + "END";
            if (itemsOf(program) == target) return program;
        }
        --times;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: limit_seeds GOLDEN_DIR OUTPUT_DIR DICTIONARY\n");
        return 2;
    }
    const std::string golden = std::string(argv[1]) + "/";
    const std::string output = std::string(argv[2]) + "/";
    const auto capacity = static_cast<std::int32_t>(codegen::kImageCapacity);
    struct Seed {
        const char* family;
        std::int32_t items;
    };
    const Seed seeds[] = {{"move_arithmetic", capacity}, {"compare", capacity},       {"timers_counters", capacity},
                          {"shift_rotate", capacity},    {"data_conversion", capacity + 1}};
    int failures = 0;
    for (const Seed& seed : seeds) {
        // A program over the limit is refused, so it is measured at the limit and given one ORB more.
        std::string program = programOf(bodyOf(golden + seed.family + ".wpgsrc"), std::min(seed.items, capacity));
        if (seed.items > capacity && !program.empty()) program.insert(program.size() - 3, "ORB\n");
        const wpgtest::CompileResult compiled = wpgtest::compileSource(program);
        if (program.empty() || !compiled.ok()) {
            std::fprintf(stderr, "limit_seeds: no program of %d items from %s\n", seed.items, seed.family);
            ++failures;
            continue;
        }
        const std::string name = output + "limit_" + seed.family + (seed.items > capacity ? "_over" : "") + ".wpg";
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(compiled.bytes.data()),
                  static_cast<std::streamsize>(compiled.bytes.size()));
        std::printf("%s: %zu bytes\n", name.c_str(), compiled.bytes.size());
    }

    // Every instruction line's bytes once, in the order the golden programs give them.
    const std::size_t headerLength = wpgtest::compileSource("").bytes.size();
    std::ofstream dictionary(argv[3]);
    dictionary << "# Instruction tokens with their operands, one per golden instruction line (limit_seeds).\n";
    std::set<std::vector<std::uint8_t>> seen;
    for (const auto& entry : std::filesystem::directory_iterator(golden)) {
        if (entry.path().extension() != ".wpgsrc") continue;
        std::istringstream lines(bodyOf(entry.path().string()));
        for (std::string line; std::getline(lines, line);) {
            const wpgtest::CompileResult compiled = wpgtest::compileSource(line);
            // libFuzzer takes dictionary entries of up to 64 bytes.
            if (!compiled.ok() || compiled.bytes.size() <= headerLength || compiled.bytes.size() - headerLength > 64)
                continue;
            std::vector<std::uint8_t> token(compiled.bytes.begin() + static_cast<std::ptrdiff_t>(headerLength),
                                            compiled.bytes.end());
            if (!seen.insert(token).second) continue;
            dictionary << '"';
            for (const std::uint8_t byte : token) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", byte);
                dictionary << hex;
            }
            dictionary << "\"\n";
        }
    }
    std::printf("%zu dictionary entries\n", seen.size());
    return failures == 0 ? 0 : 1;
}
