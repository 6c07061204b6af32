// Why a port would not open, worded once for both audiences, and how a window shows the session's boxes
// and the information line's tooltip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_session_view.h"
#include "session/message_policy.h"
#include "session/port_failure.h"

namespace session {
namespace {

using host::PortAccess;
using host::PortHolder;
using Kind = host::PortOpenError::Kind;
using Remedy = PortAccess::Remedy;

host::PortOpenError error(Kind kind, std::string words = {}) { return {kind, std::move(words), {}, {}}; }
host::PortOpenError inUse(std::optional<PortHolder> holder) { return {Kind::InUse, {}, std::move(holder), {}}; }
host::PortOpenError denied(Remedy remedy, std::string group, std::string permissions) {
    return {Kind::AccessDenied, "Permission denied", {}, PortAccess{remedy, std::move(group), std::move(permissions)}};
}

// What a window's user is never told to type: a command, an option, a shell's quoting.
const char* const kCommandWords[] = {"plcburn ports", "sudo", "usermod", "chmod", "udev", "--port", "$USER", "fuser"};

// Each reason in both audiences: the port is named; the window speaks of the port list, the adapter and
// what to ask for, never of a command; the command line keeps the words its users and scripts know.
TEST(PortFailureReason, NamesThePortInBothAudiencesAndGivesTheWindowNoCommand) {
    const std::string port = "/dev/ttyUSB3";
    const struct {
        const char* what;
        host::PortOpenError error;
        const char* window;       // how the window's reason begins
        std::string commandLine;  // the command line's, whole (POSIX words)
    } cases[] = {
        {"missing", error(Kind::Missing, "No such file or directory"), "/dev/ttyUSB3 is not on this computer",
         "/dev/ttyUSB3 does not exist: is the adapter plugged in? 'plcburn ports' lists the serial ports this "
         "machine has; /dev/serial/by-id/ names each USB adapter."},
        {"group may open it", denied(Remedy::JoinGroup, "dialout", "crw-rw---- root:dialout"),
         "You may not use /dev/ttyUSB3: it belongs to the group dialout",
         "permission denied on /dev/ttyUSB3: join the group that owns it (dialout): sudo usermod -aG dialout $USER, "
         "then log out and in again."},
        {"own device without rights", denied(Remedy::OwnerMayChangeMode, {}, "c--------- me:me"),
         "You may not use /dev/ttyUSB3: it is yours, but its permissions (c--------- me:me)",
         "permission denied on /dev/ttyUSB3: it is yours, but its permissions (c--------- me:me) forbid reading "
         "and writing: chmod u+rw /dev/ttyUSB3."},
        {"no group may open it", denied(Remedy::AdministratorMustGrant, "dialout", "crw------- root:root"),
         "You may not use /dev/ttyUSB3: its permissions (crw------- root:root) let no group",
         "permission denied on /dev/ttyUSB3: its permissions (crw------- root:root) let no group read and write it, "
         "so joining a group would not help: ask the administrator to give it to the group dialout (a udev rule "
         "with GROUP=\"dialout\", MODE=\"0660\")."},
        {"denied, nothing more known", error(Kind::AccessDenied, "Operation not permitted"),
         "You may not use /dev/ttyUSB3 (Operation not permitted)",
         "permission denied on /dev/ttyUSB3 (Operation not permitted)."},
        {"in use by a named program", inUse(PortHolder{4242, "minicom"}),
         "/dev/ttyUSB3 is in use by another program (minicom, pid 4242)",
         "/dev/ttyUSB3 is in use by another program (minicom, pid 4242): close it and try again."},
        {"in use by a process without a name", inUse(PortHolder{4242, {}}),
         "/dev/ttyUSB3 is in use by another program (pid 4242)",
         "/dev/ttyUSB3 is in use by another program (pid 4242): close it and try again."},
        {"in use, holder unknown", inUse(std::nullopt), "/dev/ttyUSB3 is in use by another program (a terminal",
         "/dev/ttyUSB3 is in use by another program (a terminal program, ModemManager, another plcburn): close it "
         "and try again."},
        {"not a serial device", error(Kind::NotSerial, "Inappropriate ioctl for device"),
         "/dev/ttyUSB3 is not a serial port", "/dev/ttyUSB3 is not a serial device."},
        {"other, with the system's words", error(Kind::Other, "Input/output error"),
         "/dev/ttyUSB3 would not open (Input/output error)", "/dev/ttyUSB3: Input/output error"},
        {"other, without words", error(Kind::Other), "/dev/ttyUSB3 would not open.", "/dev/ttyUSB3 would not open."},
    };
    for (const auto& c : cases) {
        const std::string window = portFailureReason(port, c.error, ReasonAudience::Window);
        const std::string commandLine = portFailureReason(port, c.error, ReasonAudience::CommandLine);
        EXPECT_TRUE(window.starts_with(c.window)) << c.what << ": " << window;
        for (const char* word : kCommandWords) EXPECT_EQ(window.find(word), std::string::npos) << c.what << ": " << window;
#ifndef _WIN32
        EXPECT_EQ(commandLine, c.commandLine) << c.what;
#endif
        EXPECT_NE(commandLine.find(port), std::string::npos) << c.what << ": " << commandLine;
    }
}

// Without a port there is nothing to name: the reason says that none was chosen, and where to choose one.
TEST(PortFailureReason, NoPortChosen) {
    EXPECT_EQ(portFailureReason("", error(Kind::Missing), ReasonAudience::Window),
              "No serial port is chosen: choose the adapter's port in the port list.");
    EXPECT_EQ(portFailureReason("", error(Kind::Missing), ReasonAudience::CommandLine),
              "no serial port is given: name it with --port.");
}

TEST(MessagePolicy, BoxTakesTheWindowsCaptionUnlessItNamesOneAndStandsAloneWithoutAnOwner) {
    const struct {
        common::Message message;
        BoxLook look;
    } cases[] = {
        {{{}, "请先打开文件!", common::MessageOwner::Application}, {"窗口", "请先打开文件!", {}, true}},
        {{"地址转换", "超出范围!", common::MessageOwner::None}, {"地址转换", "超出范围!", {}, false}},
        {{{}, "串口无法打开,请确认串口设备及串口号!", common::MessageOwner::Application, "COM7 is missing."},
         {"窗口", "串口无法打开,请确认串口设备及串口号!", "COM7 is missing.", true}},
    };
    for (const auto& c : cases) {
        const BoxLook look = boxLook(c.message, "窗口");
        EXPECT_EQ(look.caption, c.look.caption) << c.message.text;
        EXPECT_EQ(look.text, c.look.text);
        EXPECT_EQ(look.detail, c.look.detail);
        EXPECT_EQ(look.ownedByWindow, c.look.ownedByWindow) << c.message.text;
    }
}

// The link's ending box says why beneath the system's text only for a port that would not open; the
// information line's tooltip then reads the line, the reason, and the note on late answers, a line each.
TEST(MessagePolicy, APortFailureSaysWhyBeneathTheBoxAndInTheTooltip) {
    const download::ExchangeEnd failed{download::LinkOutcome::PortFailed, "COM7", error(Kind::Missing)};
    const download::ExchangeEnd lost{download::LinkOutcome::LinkLost, "COM7", std::nullopt};
    const std::string reason = portFailureReason("COM7", error(Kind::Missing), ReasonAudience::Window);

    testing::RecordingSessionView view;
    view.showEnding("串口无法打开,请确认串口设备及串口号!", failed);
    view.showEnding("串口已断开,请确认串口设备及串口号!", lost);
    EXPECT_EQ(view.take(), (std::vector<std::string>{"message 串口无法打开,请确认串口设备及串口号!",
                                                     "message 串口已断开,请确认串口设备及串口号!"}));
    EXPECT_EQ(view.details, (std::vector<std::string>{reason, ""}));

    EXPECT_EQ(infoLineTip("串口无法打开", failed, std::nullopt), "串口无法打开\n" + reason);
    EXPECT_EQ(infoLineTip("串口已断开", lost, std::nullopt), "串口已断开") << "nothing more to say";
    const std::string slow = infoLineTip("串口无法打开", failed, std::chrono::milliseconds(16));
    EXPECT_TRUE(slow.starts_with("串口无法打开\n" + reason + "\nThe PLC's answers came 16.0 ms later")) << slow;
}

}  // namespace
}  // namespace session
