// Whether a port kept from an earlier start may be opened again as the same device, as Linux answers:
// a path that is there and is no numbered pseudo-terminal, whose number the next program to open a
// terminal gets.
#include "host/kept_port.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

TEST(KeptPort, APathThatIsThereAndNoNumberedTerminal) {
    int master = -1;
    int terminal = -1;
    ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    const std::string pts = ::ptsname(master);
    wpgtest::TempDir dir;
    const std::string adapter = dir.write("ttyUSB0", {});  // stands for an adapter's device
    const std::string link = (dir.path() / "plc-link").string();
    std::filesystem::create_symlink(pts, link);
    const std::string number = pts.substr(std::string("/dev/pts/").size());
    struct Case {
        std::string device;
        bool there;
    };
    const Case cases[] = {
        {adapter, true},
        {link, true},  // a link the user set up stays theirs, wherever it points
        {(dir.path() / "ttyUSB1").string(), false},
        {pts, false},
        {"/dev//pts/" + number, false},
        {"/dev/pts/./" + number, false},
        {"/dev/pts/ptmx", true},
    };
    for (const Case& c : cases) EXPECT_EQ(host::keptPortStillThere(c.device), c.there) << c.device;
    ::close(terminal);
    ::close(master);
}

TEST(KeptPort, NamesCompareExactly) {
    EXPECT_TRUE(host::samePortName("/dev/ttyUSB0", "/dev/ttyUSB0"));
    EXPECT_FALSE(host::samePortName("/dev/ttyUSB0", "/dev/ttyusb0"));
}

}  // namespace
