// One OK-only message box, whichever room raises it, and the one sink that shows it. The core never
// opens a window: the GUI turns a Message into a message box, the CLI into a line on stderr.
#pragma once

#include <string_view>

namespace common {

// Who owns the box: the application's main window, or nobody (the box stands on its own).
enum class MessageOwner { Application, None };

struct Message {
    std::string_view caption;  // empty: the main window's caption
    std::string_view text;
    MessageOwner owner = MessageOwner::Application;
    std::string_view detail = {};  // ours, in English beneath the system's text: why, and what to do
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void show(const Message& message) = 0;
};

}  // namespace common
