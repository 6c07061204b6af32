#include "winapp/dialog_template.h"

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "host/win32/text.h"

namespace winapp {

namespace {

using dialogs::ControlKind;

constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;

// Appends the template's little-endian fields; Windows reads them where they stand, so every item
// starts on a 32-bit boundary.
class TemplateWriter {
public:
    void word(std::uint32_t value) {
        m_bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        m_bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    }
    void dword(std::uint32_t value) {
        word(value & 0xFFFF);
        word(value >> 16);
    }
    void byte(std::uint8_t value) { m_bytes.push_back(value); }
    // A zero-terminated UTF-16 string.
    void text(std::wstring_view text) {
        for (const wchar_t unit : text) word(static_cast<std::uint16_t>(unit));
        word(0);
    }
    void alignToDword() {
        while (m_bytes.size() % 4 != 0) m_bytes.push_back(0);
    }
    std::vector<std::uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

void writeHead(TemplateWriter& out, const TemplateHead& head, std::size_t itemCount) {
    out.word(1);       // dlgVer: the extended template
    out.word(0xFFFF);  // signature
    out.dword(0);      // helpID
    out.dword(0);      // exStyle
    out.dword(dialogStyle());
    out.word(static_cast<std::uint32_t>(itemCount));
    out.word(0);  // x and y: DS_CENTER places the window
    out.word(0);
    out.word(static_cast<std::uint32_t>(head.width));
    out.word(static_cast<std::uint32_t>(head.height));
    out.word(0);  // no menu
    out.word(0);  // the system's dialog class
    out.text(host::win32::widen(head.caption));
    out.word(static_cast<std::uint32_t>(head.points));
    out.word(FW_NORMAL);
    out.byte(FALSE);  // not italic
    out.byte(DEFAULT_CHARSET);
    out.text(host::win32::widen(head.typeface));
}

void writeItem(TemplateWriter& out, const dialogs::ControlRow& row) {
    const ItemShape shape = itemShape(row.kind);
    out.alignToDword();
    out.dword(0);  // helpID
    out.dword(shape.exStyle);
    out.dword(shape.style);
    // A list's row holds its height when dropped down, which is what a template's combo box item says.
    out.word(static_cast<std::uint16_t>(row.x));
    out.word(static_cast<std::uint16_t>(row.y));
    out.word(static_cast<std::uint16_t>(row.w));
    out.word(static_cast<std::uint16_t>(row.h));
    out.dword(static_cast<std::uint32_t>(row.id));  // kPlainText is -1, the resource compilers' IDC_STATIC
    out.text(shape.windowClass);
    out.text(host::win32::widen(row.text));
    out.word(0);  // no creation data
}

ItemShape classAndStyle(ControlKind kind) {
    switch (kind) {
        // Labels show their text as it is: no '&' becomes an underlined access key.
        case ControlKind::Label: return {WC_STATICW, kChild | SS_LEFT | SS_NOPREFIX, 0};
        case ControlKind::Edit: return {WC_EDITW, kChild | WS_BORDER | ES_AUTOHSCROLL, 0};
        case ControlKind::ReadOnlyEdit: return {WC_EDITW, kChild | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY, 0};
        // No button is a default one, so Enter in the path edit never starts a download.
        case ControlKind::Button: return {WC_BUTTONW, kChild | BS_PUSHBUTTON, 0};
        case ControlKind::CheckBox: return {WC_BUTTONW, kChild | BS_AUTOCHECKBOX, 0};
        case ControlKind::GroupBox: return {WC_BUTTONW, kChild | BS_GROUPBOX, 0};
        case ControlKind::DropList: return {WC_COMBOBOXW, kChild | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
        // The port list also takes a typed port name.
        case ControlKind::PortList: return {WC_COMBOBOXW, kChild | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0};
        // The listing is for reading, its lines unwrapped, with a scroll bar always there.
        case ControlKind::LogBox:
            return {WC_EDITW,
                    kChild | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                        ES_READONLY,
                    0};
        case ControlKind::ProgressBar: return {PROGRESS_CLASSW, kChild | WS_BORDER, 0};
    }
    return {WC_STATICW, kChild, 0};
}

}  // namespace

std::uint32_t dialogStyle() { return WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER; }

ItemShape itemShape(ControlKind kind) {
    ItemShape shape = classAndStyle(kind);
    // Tab stops where the table says focus goes, in the table's order.
    if (dialogs::takesFocus(kind)) shape.style |= WS_TABSTOP;
    return shape;
}

std::vector<std::uint8_t> buildDialogTemplate(const TemplateHead& head, std::span<const dialogs::ControlRow> rows) {
    TemplateWriter out;
    writeHead(out, head, rows.size());
    for (const dialogs::ControlRow& row : rows) writeItem(out, row);
    return out.take();
}

}  // namespace winapp
