// plcburn addr and plcburn expaddr, run as programs: their lines, the settings file's model, the
// duplicate-station message and the usage errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using CliResult = wpgtest::ProgramRun;

// Runs the plcburn command-line program with these arguments and hands back its exit code,
// standard output and standard error for the checks.
CliResult plcburn(const std::vector<std::string>& args) { return wpgtest::runProgram(PLCBURN_EXE, args); }

// Writes the text byte for byte, CRLF line ends kept, as the folder's plc_sys.ini and returns that
// path for --settings.
std::string settingsFile(const wpgtest::TempDir& dir, const std::string& text) {
    return dir.write("plc_sys.ini", std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The lines "#<n>\t<PLC address>\t<description>" of slots #1.. as given, the other slots free.
std::string slotLines(const std::vector<std::string>& used) {
    std::string lines;
    // There are always sixteen lines, numbered #1 to #16 from slot indexes 0 to 15. Any slot past
    // used.size() gets an empty address and 暂无数据: with two used entries, #3 to #16 each read
    // "\t\t暂无数据".
    for (std::size_t slot = 0; slot < 16; ++slot)
        lines += "#" + std::to_string(slot + 1) + "\t" + (slot < used.size() ? used[slot] : "\t暂无数据") + "\n";
    return lines;
}

TEST(PlcburnAddr, ALineForEachTextInTheDirectionItsLetterNames) {
    // Each argument yields exactly one line, in argument order. This holds even for the unreadable
    // ones, whose fields stay empty or carry 数值错误 or 数值溢出, so a bad text never shifts the later
    // lines.
    const CliResult run = plcburn({"addr", "D8000", "w3729", "X17", "B10240", "R5", "Q5", "D", "K5", "D-1"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "W3840\t内部地址：'D3840'\n"
              "C200高位/D3729\t内部地址：'D3729'\n"
              "B15\t内部地址：'D0'的第'15'位\n"
              "数值溢出\t内部地址：'D640'的第'0'位\n"
              "\t\n"  // R: nothing to keep on a line
              "\t数值错误\n"
              "\t\n"
              "\t数值错误\n"  // neither W nor B: read as a Mitsubishi device
              "数值溢出\t\n");
    EXPECT_EQ(run.err, "");

    // With -q only the first field of each line is printed, so Q5, whose first field is empty,
    // still leaves an empty line.
    const CliResult quiet = plcburn({"addr", "-q", "D8000", "w3729", "Q5"});
    EXPECT_EQ(quiet.out, "W3840\nC200高位/D3729\n\n") << "only the outputs";
}

TEST(PlcburnAddr, FromForcesTheDirection) {
    // Forced to read from modbus, D100 gives an empty line while B15 becomes X17. Forced to read
    // from mitsubishi, B15 is refused.
    EXPECT_EQ(plcburn({"addr", "--from", "modbus", "D100", "B15"}).out, "\t\nX17\t内部地址：'D0'的第'15'位\n");
    EXPECT_EQ(plcburn({"addr", "--from", "mitsubishi", "B15"}).out, "\t数值错误\n");
}

TEST(PlcburnAddr, TheModelComesFromTheOptionOrTheSettingsFile) {
    wpgtest::TempDir dir;
    const std::string model0 = settingsFile(dir, "[sysset]\r\nplc_model=0\r\n");
    struct Case {
        std::vector<std::string> args;
        const char* out;
    };
    // With neither option nor settings file, D8000 maps as model 1 does. --model wins over
    // plc_model in the file, as the last case shows.
    const Case cases[] = {
        {{"addr", "D8000"}, "W3840\t内部地址：'D3840'\n"},
        {{"addr", "--model", "0", "D8000"}, "W8000\t内部地址：'D8000'\n"},
        {{"addr", "--settings", model0, "D8000"}, "W8000\t内部地址：'D8000'\n"},
        {{"addr", "--settings", model0, "--model", "1", "D8000"}, "W3840\t内部地址：'D3840'\n"},
    };
    for (const Case& c : cases) {
        const CliResult run = plcburn(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The second-to-last argument labels which case failed.
        EXPECT_EQ(run.out, c.out) << c.args[c.args.size() - 2];
    }

    // A model the list does not have leaves the map empty, as in the window: no word register fits.
    wpgtest::TempDir other;
    // A fresh folder is used because dir already holds a plc_sys.ini with model 0.
    const CliResult unknown = plcburn({"addr", "--settings", settingsFile(other, "[sysset]\r\nplc_model=7\r\n"), "W0"});
    EXPECT_EQ(unknown.exitCode, 0);
    EXPECT_EQ(unknown.out, "数值溢出\t\n");
}

TEST(PlcburnAddr, UsageErrorsExitTwo) {
    wpgtest::TempDir dir;
    // The cases cover no address, an unknown model, an unknown --from, an unknown option, an
    // option missing its value at the end, and a --settings path that was never written.
    const std::vector<std::vector<std::string>> cases = {
        {"addr"},
        {"addr", "--model", "2", "D0"},
        {"addr", "--from", "siemens", "D0"},
        {"addr", "--bogus", "D0"},
        {"addr", "D0", "--model"},
        {"addr", "--settings", (dir.path() / "settings.txt").string(), "D0"},
    };
    for (const auto& args : cases) {
        const CliResult run = plcburn(args);
        EXPECT_EQ(run.exitCode, 2) << args.back();
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(run.err.empty());
    }
    // Only the bare addr call is checked for the usage line. The other addr errors need only say
    // something on stderr.
    EXPECT_NE(plcburn({"addr"}).err.find("usage: plcburn addr "), std::string::npos);
}

TEST(PlcburnExpAddr, PrintsTheSixteenSlotsAsTheWindowShowsThem) {
    // Arguments take the forms station=address and station:channels=address, and a station may
    // also be given alone.
    const CliResult run = plcburn({"expaddr", "20=W40", "21:4=W40", "50=AI0"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, slotLines({"D2008\t温控(8):通道设定值1", "D2134\t温控(4):通道设定值1",
                                  "D8068/D3908\tAD模块:模拟量输入0"}));
    EXPECT_EQ(run.err, "");
}

TEST(PlcburnExpAddr, ModulesTakeTheirPlaceInStationOrder) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> slots;
    };
    const Case cases[] = {
        // The I/O module moves behind the later-chosen temperature controller, with its name.
        {{"expaddr", "60=X0", "20"}, {"\t暂无数据", "X30\tIO模块:输入端口0"}},
        // Unchecking the first controller's box moves the second one's word block.
        {{"expaddr", "21=W40", "20:4=W40"}, {"D2004\t温控(4):通道设定值1", "D2078\t温控(8):通道设定值1"}},
        {{"expaddr", "--model", "ZDK301-C", "70=X17"}, {"X27\tIO模块:输入端口17"}},
        {{"expaddr", "20:8=W", "50=Q1"}, {"\t请再输入", "无效数据\tAD模块:无效数据"}},
    };
    for (const Case& c : cases) {
        const CliResult run = plcburn(c.args);
        EXPECT_EQ(run.exitCode, 0) << c.args[1];
        EXPECT_EQ(run.out, slotLines(c.slots)) << c.args[1];
    }
}

TEST(PlcburnExpAddr, AStationInUseIsReportedAndItsSlotDropped) {
    // Station 20 is chosen twice. The second one is reported on stderr while the exit stays 0, and
    // the AD module moves up into slot #2.
    const CliResult run = plcburn({"expaddr", "20=W40", "20:4=B160", "50=AI0"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "当前站台已被使用!\n");
    EXPECT_EQ(run.out, slotLines({"D2008\t温控(8):通道设定值1", "D8068/D3908\tAD模块:模拟量输入0"}));
}

TEST(PlcburnExpAddr, UsageErrorsExitTwo) {
    std::vector<std::string> seventeen = {"expaddr"};
    // Stations 20 through 35 fill all sixteen slots, so the added 50 makes one station too many.
    for (int station = 20; station <= 35; ++station) seventeen.push_back(std::to_string(station));
    seventeen.push_back("50");
    const std::vector<std::vector<std::string>> cases = {
        {"expaddr"},
        {"expaddr", "19=W40"},
        {"expaddr", "0"},
        {"expaddr", "twenty"},
        {"expaddr", "20:"},
        {"expaddr", "20:6"},
        {"expaddr", "50:4=AI0"},  // only temperature controllers have a channel box
        {"expaddr", "--model", "VQT300", "20"},
        {"expaddr", "20", "--model"},
        seventeen,
    };
    for (const auto& args : cases) {
        const CliResult run = plcburn(args);
        EXPECT_EQ(run.exitCode, 2) << args.back();
        EXPECT_EQ(run.out, "");
        // Unlike addr, every expaddr usage error must carry the usage line.
        EXPECT_NE(run.err.find("usage: plcburn expaddr "), std::string::npos) << args.back();
    }
}

}  // namespace
