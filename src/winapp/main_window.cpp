#include "winapp/main_window.h"

#include <commctrl.h>

#include <cstdint>
#include <vector>

#include "dialogs/control_table.h"
#include "dialogs/messages.h"
#include "winapp/dialog_fonts.h"
#include "winapp/dialog_template.h"
#include "winapp/resources.h"

namespace winapp {

namespace {

void showIcon(HWND window) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
    const auto load = [instance](int size) {
        return reinterpret_cast<LPARAM>(
            LoadImageW(instance, MAKEINTRESOURCEW(kAppIcon), IMAGE_ICON, size, size, LR_DEFAULTCOLOR | LR_SHARED));
    };
    SendMessageW(window, WM_SETICON, ICON_BIG, load(GetSystemMetrics(SM_CXICON)));
    SendMessageW(window, WM_SETICON, ICON_SMALL, load(GetSystemMetrics(SM_CXSMICON)));
}

INT_PTR CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            showIcon(window);
            SendDlgItemMessageW(window, dialogs::ctl::kProgressBar, PBM_SETRANGE32, 0, 100);
            return TRUE;  // the first tab stop takes the focus
        case WM_COMMAND:
            // Esc and the close box arrive as IDCANCEL.
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(window, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE: EndDialog(window, IDCANCEL); return TRUE;
        default: return FALSE;
    }
}

}  // namespace

INT_PTR runMainWindow(HINSTANCE instance) {
    // The progress bar's class lives in the common controls.
    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
    const TemplateHead head{dialogs::text::kCaption, presentFamily(dialogs::kDialogFont), dialogs::kFontPoints,
                            dialogs::kDialogWidth, dialogs::kDialogHeight};
    const std::vector<std::uint8_t> bytes = buildDialogTemplate(head, dialogs::kControls);
    return DialogBoxIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr, mainWindowProc,
                                   0);
}

}  // namespace winapp
