/*
 * Tests loadProgramFile, which reads a file from disk into a ProgramBuffer and pads it with
 * kFiller up to whole 4096-byte pages. It also checks that a load that fails, for an empty,
 * missing, directory or oversized path, leaves the buffer as it was, and that only the empty path
 * records a message. Files are written under a TempDir, and messages are captured by
 * RecordingMessages.
 */
#include "progfile/program_buffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace progfile {
namespace {

using wpgtest::RecordingMessages;
using wpgtest::TempDir;

// The expected padded buffer length for a file of fileSize bytes.
struct SizeCase {
    std::int32_t fileSize;
    std::int32_t bufferLength;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.fileSize << " bytes"; }

class LoadSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(LoadSizes, PadsToWholePagesWithFiller) {
    const auto [fileSize, bufferLength] = GetParam();
    TempDir dir;
    // 0x5A differs from kFiller, so the check below can see exactly where the file ends and the
    // padding begins.
    std::vector<std::uint8_t> content(static_cast<std::size_t>(fileSize), 0x5A);
    const auto path = dir.write("p.wpg", content);

    ProgramBuffer buffer;
    RecordingMessages messages;
    ASSERT_TRUE(loadProgramFile(buffer, path, messages));
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(buffer.fileSize, fileSize);
    EXPECT_EQ(buffer.bufferLength, bufferLength);
    ASSERT_TRUE(buffer.isLoaded());
    ASSERT_EQ(buffer.bytes->size(), static_cast<std::size_t>(bufferLength));
    for (std::int32_t i = 0; i < bufferLength; ++i)
        ASSERT_EQ((*buffer.bytes)[i], i < fileSize ? 0x5A : kFiller) << "offset " << i;
    // Reading past the end of the buffer returns kFiller rather than failing.
    EXPECT_EQ(buffer.byteAt(bufferLength + 10), kFiller);
}

// An empty file gets no page. Sizes 1 through 4096 get one page, and 4097 through 8192 get two.
INSTANTIATE_TEST_SUITE_P(Sizes, LoadSizes,
                         ::testing::Values(SizeCase{0, 0}, SizeCase{1, 4096}, SizeCase{100, 4096},
                                           SizeCase{4096, 4096}, SizeCase{4097, 8192}, SizeCase{8192, 8192}));

TEST(LoadProgramFile, EmptyPathShowsNoPathAndKeepsTheBuffer) {
    ProgramBuffer buffer;
    const std::uint8_t one = 7;
    buffer.assign(&one, 1);
    RecordingMessages messages;
    EXPECT_FALSE(loadProgramFile(buffer, "", messages));
    // The empty path is the only failure with its own message; the buffer keeps the byte assigned
    // before the call.
    EXPECT_EQ(messages.texts, std::vector<std::string>{"无路径"});
    EXPECT_EQ(buffer.fileSize, 1);
    EXPECT_EQ(buffer.byteAt(0), 7);
}

TEST(LoadProgramFile, FailedLoadKeepsThePreviousFile) {
    TempDir dir;
    const auto first = dir.write("first.wpg", {1, 2, 3});
    ProgramBuffer buffer;
    RecordingMessages messages;
    ASSERT_TRUE(loadProgramFile(buffer, first, messages));

    // A path that does not exist and a path that is a directory both fail, and the 3-byte file
    // stays loaded.
    const std::string notLoadable[] = {(dir.path() / "missing.wpg").string(), dir.path().string()};
    for (const auto& path : notLoadable) {
        EXPECT_FALSE(loadProgramFile(buffer, path, messages)) << path;
        EXPECT_EQ(buffer.fileSize, 3);
        EXPECT_EQ(buffer.byteAt(2), 3);
    }
    EXPECT_TRUE(messages.texts.empty()) << "only an empty path has a message of its own";
}

TEST(LoadProgramFile, SecondLoadReplacesTheFirst) {
    TempDir dir;
    ProgramBuffer buffer;
    RecordingMessages messages;
    // A 5000-byte file of 9s takes two pages; the 2-byte file loaded after it must shrink the
    // buffer to one page.
    ASSERT_TRUE(loadProgramFile(buffer, dir.write("a.wpg", std::vector<std::uint8_t>(5000, 9)), messages));
    ASSERT_TRUE(loadProgramFile(buffer, dir.write("b.wpg", {4, 4}), messages));
    EXPECT_EQ(buffer.fileSize, 2);
    EXPECT_EQ(buffer.bufferLength, 4096);
    EXPECT_EQ(buffer.byteAt(2), kFiller) << "no byte of the longer first file may survive";
    // Offset 4095 held a 9 from the first file, so it shows whether the old content was cleared.
    EXPECT_EQ((*buffer.bytes)[4095], kFiller);
}

TEST(LoadProgramFile, RefusesFilesTooLargeToBeAProgram) {
    TempDir dir;
    const auto path = dir.path() / "huge.wpg";
    { std::ofstream touch(path); }
    // resize_file makes the file one byte over kMaxProgramFileSize without writing data to it.
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(kMaxProgramFileSize) + 1);  // sparse

    ProgramBuffer buffer;
    RecordingMessages messages;
    EXPECT_FALSE(loadProgramFile(buffer, path.string(), messages));
    EXPECT_FALSE(buffer.isLoaded());
}

TEST(LoadProgramFile, PathsWithChineseNamesOpen) {
    TempDir dir;
    // The name is UTF-8 with non-ASCII letters; the load must still open it.
    const auto path = dir.write("梯形图.wpg", {0x40});
    ProgramBuffer buffer;
    RecordingMessages messages;
    EXPECT_TRUE(loadProgramFile(buffer, path, messages));
    EXPECT_EQ(buffer.byteAt(0), 0x40);
}

}  // namespace
}  // namespace progfile
