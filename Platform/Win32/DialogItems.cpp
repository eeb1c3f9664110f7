// The dialog calls that address a control by its id.

#include "Platform/Win32/WindowRegistry.h"

// Scans every live window for a child of the dialog with that id and returns the first match. A
// dead dialog or an unknown id gives null.
HWND GetDlgItem(HWND dialog, int id) {
  if (!IsWindow(dialog)) return nullptr;
  for (HWND window : Win32::LiveWindows())
    if (window->parent == dialog && window->id == id) return window;
  return nullptr;
}

// A handle that is no longer a window gives 0.
int GetDlgCtrlID(HWND control) { return IsWindow(control) ? static_cast<int>(control->id) : 0; }

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(GetDlgItem(dialog, id), message, wParam, lParam);
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) { return SetWindowTextA(GetDlgItem(dialog, id), text); }

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
  HWND control = GetDlgItem(dialog, id);
  // With no such control, a buffer with room is still emptied, so the caller reads an empty text
  // rather than stale bytes.
  if (!control) {
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(control, buffer, size));
}
