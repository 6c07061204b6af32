// The main window, CUSERDlg, as a modal Win32 dialog from the template its control table makes.
#pragma once

#include <windows.h>

namespace winapp {

// Shows the window until the user closes it (its close box or Esc); the dialog's result.
INT_PTR runMainWindow(HINSTANCE instance);

}  // namespace winapp
