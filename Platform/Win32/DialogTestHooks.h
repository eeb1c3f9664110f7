#pragma once
// Hooks for tests of the code above the dialogs: they act on the real GTK widgets as a user would,
// so the controls tell their dialogs what happened through the same signals and messages as the
// user's own clicks and keys. Each returns false when the handle is not a control of that kind or
// the widget refuses (a disabled control takes no click, as for the user).

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Win32/WinUser.h"

namespace Win32 {
namespace Test {

// A push button or a check box is clicked (a check box changes its state first).
bool Click(HWND control);
// The user picks entry `index` of a drop-down list, or tab `index` of a tab control.
bool Select(HWND control, int index);
// The user selects the whole text of an edit and types `text` key by key (one change per key).
bool Type(HWND edit, const std::string& text);
// The close box of a dialog's title bar (the window system's request to close it).
bool PressCloseBox(HWND dialog);

// The next GetOpenFileNameA: once its chooser shows, `path` is chosen in it and confirmed; an
// empty path presses Cancel instead. Answered once.
void AnswerNextFileChooser(const std::string& path);
// What the last file chooser showed when it was answered.
struct FILE_CHOOSER_SEEN {
  std::string folder;                    // the folder it opened in
  std::vector<std::string> filterNames;  // in order
  std::string selectedFilter;
};
FILE_CHOOSER_SEEN LastFileChooser();

// What the widgets show.
bool HasCloseBox(HWND dialog);       // the title bar offers a close box (and a window menu)
bool IsDefaultButton(HWND control);  // Return in the dialog presses it
// The window as GTK draws it now, 0xAARRGGBB words, row 0 at the top. False before GTK has laid
// the window out.
bool CaptureWindow(HWND window, std::vector<uint32_t>* pixels, int* width, int* height);
// Where GTK laid the window out, in pixels of its top-level window: `outer` the whole widget,
// `inner` the part where its contents show (a dialog's client area, a tab control's page area
// inside its border; the whole widget for the other controls). False before it is laid out.
bool LaidOutPlace(HWND window, RECT* outer, RECT* inner);

// Runs GTK's pending events (without waiting) until none are left or `milliseconds` have passed
// with some still arriving; the message loop does the same a step at a time.
void RunToolkitEvents(int milliseconds = 0);

}  // namespace Test
}  // namespace Win32
