// Window classes: a name and the procedure of the windows made from it. Menus, icons, cursors
// and background brushes are recorded only: SDL draws none of them.

#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Win32/WindowRegistry.h"

namespace Win32 {
namespace {

struct WINDOW_CLASS {
  std::string name;
  WNDCLASSEXA description;
  ATOM atom;
};

std::vector<WINDOW_CLASS>& Classes() {
  static std::vector<WINDOW_CLASS> classes;
  return classes;
}

std::vector<WINDOW_CLASS>::iterator FindClass(LPCSTR name) {
  std::vector<WINDOW_CLASS>& classes = Classes();
  if (!name || IS_INTRESOURCE(name)) return classes.end();
  return std::find_if(classes.begin(), classes.end(),
                      [name](const WINDOW_CLASS& entry) { return strcasecmp(entry.name.c_str(), name) == 0; });
}

}  // namespace

const WNDCLASSEXA* FindWindowClass(LPCSTR className) {
  auto found = FindClass(className);
  return found == Classes().end() ? nullptr : &found->description;
}

}  // namespace Win32

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
  static ATOM nextAtom = 0xC000;
  if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA) || !windowClass->lpfnWndProc ||
      !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName) || !windowClass->lpszClassName[0])
    return 0;
  if (Win32::FindClass(windowClass->lpszClassName) != Win32::Classes().end()) return 0;
  Win32::WINDOW_CLASS entry{windowClass->lpszClassName, *windowClass, nextAtom++};
  entry.description.lpszClassName = nullptr;  // the caller's text may go; the entry keeps its own
  Win32::Classes().push_back(entry);
  return entry.atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  auto found = Win32::FindClass(className);
  if (found == Win32::Classes().end()) return FALSE;
  for (HWND window : Win32::LiveWindows())
    if (strcasecmp(window->className.c_str(), found->name.c_str()) == 0) return FALSE;
  Win32::Classes().erase(found);
  return TRUE;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
  // Only the system cursors exist; SDL shows its arrow.
  static char arrow;
  if (instance || cursorName != IDC_ARROW) return nullptr;
  return reinterpret_cast<HCURSOR>(&arrow);
}
