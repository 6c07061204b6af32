/*
 * Tests checkAndListProgram, which reads the header's mode word and either returns the program's
 * listing or records a message and returns an empty string. readModeWord reads that word
 * big-endian, with bytes past the file's end read as filler. An unloaded buffer and a program made
 * only of filler both give an empty listing with no message.
 */
#include "progfile/program_check.h"

#include <gtest/gtest.h>

#include "support/program_source.h"
#include "support/recording_messages.h"

namespace progfile {
namespace {

using wpgtest::RecordingMessages;

ProgramBuffer bufferOf(const std::vector<std::uint8_t>& bytes) {
    ProgramBuffer buffer;
    buffer.assign(bytes.data(), bytes.size());
    return buffer;
}

// The token stream for LD X0 and then END, with no header; withHeader adds the header in front.
const std::vector<std::uint8_t> kLdX0End = wpgtest::hexBytes("03 00 03 04 9C 00 04 03 34 03");

struct ModeCase {
    const char* name;
    std::vector<std::uint8_t> file;
    bool listed;
    std::vector<std::string> messages;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ModeWord : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeWord, DecidesBetweenListingAndRefusal) {
    const ModeCase& c = GetParam();
    RecordingMessages messages;
    const std::string listing = checkAndListProgram(bufferOf(c.file), messages);
    // Only whether a listing came back is checked; its text is tested elsewhere.
    EXPECT_EQ(!listing.empty(), c.listed);
    EXPECT_EQ(messages.texts, c.messages);
}

const std::vector<std::string> kSfc = {"请将<SFC>格式的文件转换成梯形图模式再打开!"};
const std::vector<std::string> kBroken = {"文件已经被破坏!"};

// Overwrites byte 2 of the header, which the check does not test, as the signatureNotTested case
// shows.
std::vector<std::uint8_t> withSignature(std::vector<std::uint8_t> file, std::uint8_t byte2) {
    file[2] = byte2;
    return file;
}

// 0x04000000 and 0x0400FFFF both list, so the low 16 bits do not decide the mode in these cases.
// 0x80000000 records the kSfc message. A byte-swapped word, zero, a 60-byte file and an empty file
// all record kBroken.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModeWord,
    ::testing::Values(
        ModeCase{"ladder", wpgtest::withHeader(kLdX0End, 0x04000000), true, {}},
        ModeCase{"ladderFFFF", wpgtest::withHeader(kLdX0End, 0x0400FFFF), true, {}},
        ModeCase{"sfc", wpgtest::withHeader(kLdX0End, 0x80000000), false, kSfc},
        ModeCase{"wrongByteOrder", wpgtest::withHeader(kLdX0End, 0x00000004), false, kBroken},
        ModeCase{"zero", wpgtest::withHeader(kLdX0End, 0), false, kBroken},
        ModeCase{"sixtyBytes", std::vector<std::uint8_t>(60, 0x00), false, kBroken},
        ModeCase{"emptyFile", {}, false, kBroken},
        ModeCase{"signatureNotTested", withSignature(wpgtest::withHeader(kLdX0End), 0x23), true, {}},
        ModeCase{"ladderOfOnlyFiller", wpgtest::withHeader({2, 2, 2}), false, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CheckAndListProgram, NothingLoadedIsEmptyWithoutMessage) {
    ProgramBuffer never;
    RecordingMessages messages;
    EXPECT_EQ(checkAndListProgram(never, messages), "");
    EXPECT_TRUE(messages.texts.empty());
}

TEST(ReadModeWord, IsBigEndianAndFillerPastTheEnd) {
    EXPECT_EQ(readModeWord(bufferOf(wpgtest::withHeader({}, 0x0400FFFF))), 0x0400FFFFu);
    // 66 bytes of 0x04 give 0x04040202: two file bytes, then two bytes past the end read as filler
    // (0x02).
    EXPECT_EQ(readModeWord(bufferOf(std::vector<std::uint8_t>(66, 0x04))), 0x04040202u);
}

}  // namespace
}  // namespace progfile
