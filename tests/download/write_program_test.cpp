/*
 * Tests OnWriteProgram, which takes a compiled program file, a PLC model and a port name, and
 * either refuses with a shown message or hands the translated image to a PlcLink built over a
 * scripted Modbus. Each test compiles a small source into a new .wpg in a temporary folder through
 * file(), calls write(), and then checks the result, the texts the view and the file reader
 * recorded, and what reached the Modbus side. The refusals must leave the port unopened. A started
 * write leaves the link waiting for the 1k loader.
 */
#include "download/write_program.h"

#include <gtest/gtest.h>

#include <memory>

#include "download/loader_1k.h"
#include "recording_view.h"
#include "scripted_modbus.h"
#include "support/program_source.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace download {
namespace {

using testing::RecordingView;
using testing::ScriptedModbus;
using Lines = std::vector<std::string>;

class WriteProgram : public ::testing::Test {
protected:
    wpgtest::TempDir dir;
    ScriptedModbus modbus;
    RecordingView view;
    wpgtest::RecordingMessages fileMessages;
    // The link is declared after modbus and view, which it is built on, so members being built in
    // declaration order means both exist before it.
    PlcLink link{modbus, view};
    std::unique_ptr<ProgramSession> session = std::make_unique<ProgramSession>();

    // Every write starts from the default list positions and changes only the model, always on
    // COM1, so a test varies just the file and the model.
    WriteResult write(const std::string& path, int model = 1) {
        plc::ListPositions positions = plc::defaultPositions();
        positions.model = model;
        return OnWriteProgram(*session, link, {path, positions, "COM1"}, fileMessages, view);
    }
    // The counter gives each call its own file (p1.wpg, p2.wpg, …), so cases built in one table
    // never overwrite each other's program.
    std::string file(const char* source) {
        return dir.write("p" + std::to_string(++m_files) + ".wpg", wpgtest::compileSource(source).bytes);
    }

private:
    int m_files = 0;
};

TEST_F(WriteProgram, RefusalsShowTheirTextAndOpenNoPort) {
    struct Case {
        const char* name;
        std::string path;
        WriteResult result;
        Lines fileMessages;
        Lines shown;
    };
    const Case cases[] = {
        {"noPath", "", WriteResult::NoFile, {}, {"message 请先打开文件!"}},
        {"missing", (dir.path() / "missing.wpg").string(), WriteResult::FileRefused, {},
         {"message 文件打开错误,请确认文件!"}},
        {"sfc", file("mode 80000000\nEND"), WriteResult::FileRefused, {"请将<SFC>格式的文件转换成梯形图模式再打开!"},
         {"message 文件打开错误,请确认文件!"}},
        {"badSignature", file("signature 40 00 23 01\nLD X0\nEND"), WriteResult::FileRefused, {},
         {"info PLC文件大小为:78", "message PLC文件错误,请确认PLC文件"}},
        {"unsupported", file("LD X0\nSFTR X0 M0 K16 K1\nNEG D0\nEND"), WriteResult::Unsupported, {},
         {"message 文件中有<2>个不支持的指令,请修改后再上传"}},
    };
    for (const auto& c : cases) {
        fileMessages.texts.clear();
        // The view's record is taken before each case, so `shown` holds only what this write
        // displayed.
        view.take();
        EXPECT_EQ(write(c.path), c.result) << c.name;
        EXPECT_EQ(fileMessages.texts, c.fileMessages) << c.name;
        Lines shown = view.take();
        // An unsupported program is read before it is refused, so its file size is shown first;
        // only the refusal after it is compared.
        if (c.result == WriteResult::Unsupported) shown.erase(shown.begin());  // the size line
        EXPECT_EQ(shown, c.shown) << c.name;
        // No Modbus traffic at all is how the table checks that a refusal opened no port.
        EXPECT_TRUE(modbus.take().empty()) << c.name;
    }
}

TEST_F(WriteProgram, TranslatesAndHandsTheImageToTheLink) {
    const std::string path = file("LD X0\nOUT Y0\nEND");
    EXPECT_EQ(write(path), WriteResult::Started);
    EXPECT_TRUE(link.linkOpen());
    EXPECT_EQ(link.state(), LinkState::Wait1kLoader);
    EXPECT_EQ(link.imageSize(), 1024u);
    EXPECT_EQ(session->codeImage.count, 20);
    EXPECT_EQ(view.shown.front(), "info PLC文件大小为:85");

    // Puts 2000 in the scripted loader's command register and delivers an answer; the link then
    // writes its first block, which must be 64 words long and start with item 0's code word.
    modbus.local[loader1k::kRegCommand] = 2000;
    link.OnModbusNotify(kModbusAnswer);
    ASSERT_EQ(modbus.lastBlock.size(), 64u);
    EXPECT_EQ(modbus.lastBlock[0], 0x0801) << "item 0's code word goes first";
    EXPECT_EQ(modbus.lastBlock[1], 0x9901);
}

TEST_F(WriteProgram, SecondWriteWhileBusyIsRefused) {
    const std::string path = file("END");
    ASSERT_EQ(write(path), WriteResult::Started);
    // Drops the first write's output, so only the busy refusal is compared.
    view.take();
    EXPECT_EQ(write(path), WriteResult::Busy);
    EXPECT_EQ(view.take(), (Lines{"message 正在烧写中,请稍等!"}));
}

TEST_F(WriteProgram, ModelWithoutSelectionIsRefused) {
    // Without a selected model the write fails at the link and the port stays closed.
    EXPECT_EQ(write(file("END"), plc::kNoSelection), WriteResult::LinkFailed);
    EXPECT_FALSE(link.linkOpen());
    EXPECT_EQ(view.shown.back(), "message 请选择PLC型号!");
}

}  // namespace
}  // namespace download
