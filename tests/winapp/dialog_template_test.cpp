// The dialog templates read back field by field, as Windows reads them, against the control tables
// they come from: a control that is missing, misplaced, of the wrong class or without its text or tab
// stop would show as such in the window.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "dialogs/control_table.h"
#include "dialogs/messages.h"
#include "dialogs/query_control_table.h"
#include "host/win32/text.h"
#include "winapp/dialog_template.h"

namespace {

using dialogs::ControlKind;
using dialogs::ControlRow;

struct ParsedItem {
    std::uint32_t style = 0;
    int x = 0, y = 0, w = 0, h = 0;
    std::uint32_t id = 0;
    std::wstring windowClass;
    std::string text;
};

struct ParsedTemplate {
    std::uint32_t style = 0;
    int width = 0, height = 0;
    std::string caption;
    int points = 0;
    std::string typeface;
    std::vector<ParsedItem> items;
};

// Reads a DLGTEMPLATEEX by the layout Windows documents for it, checking each field it passes over.
class TemplateReader {
public:
    explicit TemplateReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    ParsedTemplate read() {
        ParsedTemplate parsed;
        EXPECT_EQ(word(), 1u) << "dlgVer";
        EXPECT_EQ(word(), 0xFFFFu) << "signature";
        dword();  // helpID
        dword();  // exStyle
        parsed.style = dword();
        const std::uint32_t count = word();
        word();  // x
        word();  // y
        parsed.width = static_cast<std::int16_t>(word());
        parsed.height = static_cast<std::int16_t>(word());
        EXPECT_EQ(word(), 0u) << "a menu";
        EXPECT_EQ(word(), 0u) << "a window class of its own";
        parsed.caption = host::win32::narrow(text());
        parsed.points = static_cast<int>(word());
        word();  // weight
        m_at += 2;  // italic, charset
        parsed.typeface = host::win32::narrow(text());
        for (std::uint32_t i = 0; i < count; ++i) parsed.items.push_back(item());
        EXPECT_EQ(m_at, m_bytes.size()) << "bytes after the last item";
        return parsed;
    }

private:
    ParsedItem item() {
        m_at = (m_at + 3) / 4 * 4;
        ParsedItem parsed;
        dword();  // helpID
        dword();  // exStyle
        parsed.style = dword();
        parsed.x = static_cast<std::int16_t>(word());
        parsed.y = static_cast<std::int16_t>(word());
        parsed.w = static_cast<std::int16_t>(word());
        parsed.h = static_cast<std::int16_t>(word());
        parsed.id = dword();
        parsed.windowClass = text();
        parsed.text = host::win32::narrow(text());
        EXPECT_EQ(word(), 0u) << "creation data";
        return parsed;
    }
    std::uint32_t word() {
        if (m_at + 2 > m_bytes.size()) {
            ADD_FAILURE() << "the template ends early, at byte " << m_at;
            return 0;
        }
        const std::uint32_t value = m_bytes[m_at] | (m_bytes[m_at + 1] << 8);
        m_at += 2;
        return value;
    }
    std::uint32_t dword() {
        const std::uint32_t low = word();
        return low | (word() << 16);
    }
    std::wstring text() {
        std::wstring read;
        for (std::uint32_t unit = word(); unit != 0 && m_at <= m_bytes.size(); unit = word())
            read.push_back(static_cast<wchar_t>(unit));
        return read;
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

// The class and the style bits each kind must show as, written out here rather than taken from the
// builder: a kind that changed its class or lost its drop-down style would otherwise pass.
struct KindCase {
    ControlKind kind;
    const wchar_t* windowClass;
    std::uint32_t mask;  // the bits of the style that name the kind
    std::uint32_t bits;
    bool tabStop;
};
// clang-format off
constexpr KindCase kKindCases[] = {
    {ControlKind::Label,        L"Static",            SS_TYPEMASK,          SS_LEFT,                   false},
    {ControlKind::Edit,         L"Edit",              ES_READONLY | ES_MULTILINE, 0,                   true},
    {ControlKind::ReadOnlyEdit, L"Edit",              ES_READONLY | ES_MULTILINE, ES_READONLY,         true},
    {ControlKind::Button,       L"Button",            BS_TYPEMASK,          BS_PUSHBUTTON,             true},
    {ControlKind::CheckBox,     L"Button",            BS_TYPEMASK,          BS_AUTOCHECKBOX,           true},
    {ControlKind::GroupBox,     L"Button",            BS_TYPEMASK,          BS_GROUPBOX,               false},
    {ControlKind::DropList,     L"ComboBox",          0x3u,                 CBS_DROPDOWNLIST,          true},
    {ControlKind::PortList,     L"ComboBox",          0x3u,                 CBS_DROPDOWN,              true},
    {ControlKind::LogBox,       L"Edit",              ES_READONLY | ES_MULTILINE | WS_VSCROLL,
                                                      ES_READONLY | ES_MULTILINE | WS_VSCROLL,   true},
    {ControlKind::ProgressBar,  L"msctls_progress32", 0,                    0,                         false},
};
// clang-format on

const KindCase& kindCase(ControlKind kind) {
    for (const KindCase& c : kKindCases)
        if (c.kind == kind) return c;
    ADD_FAILURE() << "no case for kind " << static_cast<int>(kind);
    return kKindCases[0];
}

void expectItemsFollowTable(const ParsedTemplate& parsed, std::span<const ControlRow> rows) {
    ASSERT_EQ(parsed.items.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ControlRow& row = rows[i];
        const ParsedItem& item = parsed.items[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " id " << row.id << " \"" << row.text << "\"");
        const KindCase& expected = kindCase(row.kind);
        EXPECT_EQ(item.id, static_cast<std::uint32_t>(row.id));
        EXPECT_EQ(item.windowClass, expected.windowClass);
        EXPECT_EQ(item.style & expected.mask, expected.bits);
        EXPECT_EQ((item.style & WS_TABSTOP) != 0, expected.tabStop);
        EXPECT_EQ(item.style & (WS_CHILD | WS_VISIBLE | WS_POPUP), WS_CHILD | WS_VISIBLE);
        EXPECT_EQ(item.text, row.text);
        EXPECT_EQ(item.x, row.x);
        EXPECT_EQ(item.y, row.y);
        EXPECT_EQ(item.w, row.w);
        EXPECT_EQ(item.h, row.h);
    }
}

struct WindowCase {
    const char* name;
    winapp::TemplateHead head;
    std::span<const ControlRow> rows;
};

// Names the case in the test's listing instead of its bytes.
void PrintTo(const WindowCase& window, std::ostream* out) { *out << window.name; }

class DialogTemplateTest : public testing::TestWithParam<WindowCase> {};

TEST_P(DialogTemplateTest, ReadsBackAsTheTableSays) {
    const WindowCase& window = GetParam();
    const std::vector<std::uint8_t> bytes = winapp::buildDialogTemplate(window.head, window.rows);
    const ParsedTemplate parsed = TemplateReader(bytes).read();
    EXPECT_EQ(parsed.caption, window.head.caption);
    EXPECT_EQ(parsed.typeface, window.head.typeface);
    EXPECT_EQ(parsed.points, window.head.points);
    EXPECT_EQ(parsed.width, window.head.width);
    EXPECT_EQ(parsed.height, window.head.height);
    // A fixed frame with a caption and a close box, in the template's own font.
    constexpr std::uint32_t kFrame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    EXPECT_EQ(parsed.style & kFrame, kFrame);
    EXPECT_EQ(parsed.style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_CHILD), 0u);
    expectItemsFollowTable(parsed, window.rows);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Windows, DialogTemplateTest, testing::Values(
    WindowCase{"main", {dialogs::text::kCaption, "宋体", dialogs::kFontPoints,
                        dialogs::kDialogWidth, dialogs::kDialogHeight}, dialogs::kControls},
    WindowCase{"query", {addrtools::kQueryWindowCaption, "WenQuanYi Micro Hei", dialogs::query::kFontPoints,
                         dialogs::query::kDialogWidth, dialogs::query::kDialogHeight}, dialogs::query::kControls}),
    [](const testing::TestParamInfo<WindowCase>& tested) { return std::string(tested.param.name); });
// clang-format on

// The texts arrive as UTF-16 that no UTF-8 reader of ours produced: Chinese and ASCII as the compiler
// writes them.
TEST(DialogTemplateText, ChineseTextsAreUtf16) {
    const std::vector<std::uint8_t> bytes = winapp::buildDialogTemplate(
        {dialogs::text::kCaption, "宋体", 9, dialogs::kDialogWidth, dialogs::kDialogHeight}, dialogs::kControls);
    const std::u16string_view caption = u"VelmarPLC烧写程序 Ver 2.18";
    const std::u16string_view typeface = u"宋体";
    const std::u16string_view button = u"打开";
    const auto holds = [&bytes](std::u16string_view text) {
        std::vector<std::uint8_t> wanted;
        for (const char16_t unit : text) {
            wanted.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            wanted.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        wanted.push_back(0);
        wanted.push_back(0);
        return std::search(bytes.begin(), bytes.end(), wanted.begin(), wanted.end()) != bytes.end();
    };
    EXPECT_TRUE(holds(caption));
    EXPECT_TRUE(holds(typeface));
    EXPECT_TRUE(holds(button));
}

}  // namespace
