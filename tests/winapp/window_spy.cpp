// window_spy.exe [PROGRAM.exe]: what a user of a running Windows program sees, as UTF-8 lines, for the
// window tests that drive plcburn-gui.exe under wine from outside. Run in the same wine prefix (and so
// the same wineserver) as the program. For each visible top-level window of every process whose
// executable is PROGRAM.exe (plcburn-gui.exe unless told), and for each of its child controls:
//
//   foreground HWND
//   window HWND PID X Y W H CX CY OWNER FOCUS CLASS<TAB>CAPTION
//   control HWND ID X Y W H VISIBLE ENABLED CHECK SELECTION COUNT CLASS<TAB>TEXT
//   list HWND TOP ITEMHEIGHT COUNT CLIENTHEIGHT
//
// Handles in hex; rectangles in screen coordinates (wine's screen is the X server's root window), CX CY
// where the window's client area begins;
// FOCUS is the id of the window's child that holds the keyboard focus of the window's thread (0 the
// window itself, -1 none); CHECK is a button's check state (-1 for other classes), SELECTION and COUNT a
// combo box's chosen entry and its number of entries (-1 for other classes). Texts are the controls'
// own (WM_GETTEXT, which Windows carries across processes for the standard controls), with \, line
// breaks and tabs escaped as \\, \n, \r and \t. A window that does not answer within a second shows an
// empty text rather than holding the test up. A list line follows the window line of a combo box's
// dropped-down list (class ComboLBox): its first visible entry, the height of an entry, the number of
// entries and the height of its client area, so that a test can scroll to an entry and click it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), size, nullptr,
                        nullptr);
    return narrow;
}

std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out;
}

std::string handle(HWND window) {
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    return text;
}

LRESULT ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0, LRESULT failed = -1) {
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 1000, &answer) == 0) return failed;
    return static_cast<LRESULT>(answer);
}

std::string textOf(HWND window) {
    const LRESULT length = ask(window, WM_GETTEXTLENGTH, 0, 0, 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got =
        ask(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), 0);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return utf8(text);
}

std::string classOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return utf8(name);
}

std::string executableOf(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) return {};
    wchar_t path[MAX_PATH * 4] = {};
    DWORD size = MAX_PATH * 4;
    const BOOL got = QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    if (got == FALSE) return {};
    std::wstring full(path, size);
    const std::size_t slash = full.find_last_of(L"\\/");
    return utf8(slash == std::wstring::npos ? full : full.substr(slash + 1));
}

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                                                  b.data(), static_cast<int>(b.size())) == CSTR_EQUAL;
}

std::string rectangle(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + " " +
           std::to_string(r.bottom - r.top);
}

// The id of the child of `top` that holds `focus` (a combo box's edit belongs to its combo box).
int focusId(HWND top, HWND focus) {
    if (focus == nullptr) return -1;
    if (focus == top) return 0;
    for (HWND child = focus; child != nullptr; child = GetParent(child))
        if (GetParent(child) == top) return GetDlgCtrlID(child);
    return -1;
}

void printControl(HWND control) {
    const std::string kind = classOf(control);
    const bool button = sameName(kind, "Button");
    const bool combo = sameName(kind, "ComboBox");
    const LRESULT check = button ? ask(control, BM_GETCHECK) : -1;
    const LRESULT selection = combo ? ask(control, CB_GETCURSEL) : -1;
    const LRESULT count = combo ? ask(control, CB_GETCOUNT) : -1;
    std::printf("control %s %d %s %d %d %d %d %d %s\t%s\n", handle(control).c_str(), GetDlgCtrlID(control),
                rectangle(control).c_str(), IsWindowVisible(control) ? 1 : 0, IsWindowEnabled(control) ? 1 : 0,
                static_cast<int>(check), static_cast<int>(selection), static_cast<int>(count), kind.c_str(),
                escaped(textOf(control)).c_str());
}

void printWindow(HWND window, DWORD pid) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread);
    POINT client{0, 0};
    ClientToScreen(window, &client);
    std::printf("window %s %lu %s %ld %ld %s %d %s\t%s\n", handle(window).c_str(), static_cast<unsigned long>(pid),
                rectangle(window).c_str(), static_cast<long>(client.x), static_cast<long>(client.y), handle(GetWindow(window, GW_OWNER)).c_str(),
                focusId(window, thread.hwndFocus), classOf(window).c_str(), escaped(textOf(window)).c_str());
    if (sameName(classOf(window), "ComboLBox")) {
        RECT inside{};
        GetClientRect(window, &inside);
        std::printf("list %s %d %d %d %ld\n", handle(window).c_str(), static_cast<int>(ask(window, LB_GETTOPINDEX)),
                    static_cast<int>(ask(window, LB_GETITEMHEIGHT)), static_cast<int>(ask(window, LB_GETCOUNT)),
                    static_cast<long>(inside.bottom - inside.top));
    }
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        printControl(child);
}

struct Search {
    std::string program;
    std::vector<std::pair<HWND, DWORD>> found;
};

BOOL CALLBACK visit(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<Search*>(data);
    if (!IsWindowVisible(window)) return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (sameName(executableOf(pid), search.program)) search.found.emplace_back(window, pid);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);  // the lines end with \n alone, as on Linux
    Search search{argc > 1 ? argv[1] : "plcburn-gui.exe", {}};
    EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
    std::printf("foreground %s\n", handle(GetForegroundWindow()).c_str());
    for (const auto& [window, pid] : search.found) printWindow(window, pid);
    std::fflush(stdout);
    return 0;
}
