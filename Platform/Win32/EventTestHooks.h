#pragma once
// Hooks for tests of the code above the message loop: SDL events pushed into SDL's own queue for
// a window, as the window system would deliver them. PeekMessageA then translates them like any
// other event. Each returns false when the window has no SDL window or SDL refuses the event.

#include "Platform/Win32/WinUser.h"

namespace Win32 {
namespace Test {

// keyName is SDL's name of the key ("F5", "Escape", "A", "Delete", "Return"); alt holds Alt.
bool PushKey(HWND window, const char* keyName, bool down, bool alt = false);
// Typed text in UTF-8, as one text event.
bool PushText(HWND window, const char* utf8);
// A pointer position in client pixels.
bool PushMouseMotion(HWND window, int x, int y);
enum MOUSE_BUTTON { LEFT_BUTTON, MIDDLE_BUTTON, RIGHT_BUTTON };
bool PushMouseButton(HWND window, MOUSE_BUTTON button, bool down, int x, int y);

enum WINDOW_EVENT {
  WINDOW_MOVED,
  WINDOW_MINIMIZED,
  WINDOW_RESTORED,
  WINDOW_FOCUS_GAINED,
  WINDOW_FOCUS_LOST,
  WINDOW_LEAVE,
  WINDOW_CLOSE
};
// data1, data2: the new position for WINDOW_MOVED.
bool PushWindowEvent(HWND window, WINDOW_EVENT event, int data1 = 0, int data2 = 0);
// What SDL sends on SIGINT and SIGTERM.
bool PushQuit();

}  // namespace Test
}  // namespace Win32
