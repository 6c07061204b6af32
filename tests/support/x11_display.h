// A real X server with a window manager for the tests that drive a real window from outside, as a user
// does: Xvfb, openbox, and xdotool's key presses and clicks (through XTEST). The Qt window's tests and
// the Win32 window's (under wine) share it. Linux only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace wpgtest {

// The program's path along PATH; empty when there is none.
std::string findProgram(const std::string& name);

// Polls `done` until it holds or `limit` passes: the state lives in another process, so there is
// nothing to wait on but the state itself.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

std::vector<std::string> linesOf(const std::string& text);

ProgramRun xdotool(const std::vector<std::string>& args);

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where xdotool finds an X window, and its size.
Geometry geometryOf(const std::string& window);
// The X window that has the keyboard; empty when none.
std::string activeWindow();

// One X server with a window manager for one test; `skipReason` says why there is none. Setting it up
// points this process's DISPLAY at it, for xdotool.
class X11Display {
public:
    // `tools`: the programs the test needs beside Xvfb and openbox.
    explicit X11Display(const std::vector<std::string>& tools = {"xdotool", "xprop"});

    std::string skipReason;
    std::string name;  // ":N"

private:
    TempDir m_dir;
    std::unique_ptr<ChildProcess> m_server;
    std::unique_ptr<ChildProcess> m_windowManager;
};

}  // namespace wpgtest
