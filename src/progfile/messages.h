// Every text that loading and checking a program file shows, and the sink that shows them.
// The core never opens a window: the GUI turns a Message into a message box, the CLI into a line on stderr.
#pragma once

#include <string_view>

namespace progfile {

// Who owns the box: the application's main window, or nobody (the window stays usable while it shows).
enum class MessageOwner { Application, None };

struct Message {
    std::string_view caption;  // empty: the application's own caption
    std::string_view text;
    MessageOwner owner;
};

inline constexpr Message kMsgNoPath{"", "无路径", MessageOwner::Application};
inline constexpr Message kMsgSfcProgram{"文件格式错误", "请将<SFC>格式的文件转换成梯形图模式再打开!",
                                        MessageOwner::None};
inline constexpr Message kMsgBrokenFile{"文件错误", "文件已经被破坏!", MessageOwner::None};

// Shown by the open and write commands after any refusal of the file (not by the loader itself).
inline constexpr Message kMsgOpenFailed{"", "文件打开错误,请确认文件!", MessageOwner::Application};

class ProgramMessages {
public:
    virtual ~ProgramMessages() = default;
    virtual void show(const Message& message) = 0;
};

}  // namespace progfile
