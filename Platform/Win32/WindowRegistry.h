#pragma once
// Inside the Win32 library only: the window record behind an HWND, the list of live windows and
// the pieces the window, message-queue and event files share.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Win32/WinUser.h"

struct SDL_Window;

// The record an HWND points at. Top-level windows have an SDL window; child and message-only
// windows do not, and keep the rectangle they were created with.
struct HWND__ {
  SDL_Window* sdl = nullptr;
  uint32_t sdlId = 0;
  WNDPROC proc = nullptr;  // null: DefWindowProcA answers everything
  std::string className;
  std::string title;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // null for top-level and message-only windows
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  RECT rect = {0, 0, 0, 0};  // windows without an SDL window: in the parent's coordinates
  bool trackingLeave = false;
  bool destroying = false;
  int windowedWidth = 0;  // the client size to go back to after full screen
  int windowedHeight = 0;
};

namespace Win32 {

// A message only the platform uses: one UTF-16 code unit of typed text, for TranslateMessage.
// It never reaches a window procedure.
constexpr UINT WM_PLATFORM_TEXT_UNIT = 0x03F0;
// The pointer left the window. It becomes WM_MOUSELEAVE when it is taken from the queue, if the
// window then asks for it (TrackMouseEvent); otherwise it is dropped.
constexpr UINT WM_PLATFORM_POINTER_LEFT = 0x03F1;

// SDL's video subsystem, started at the first need and kept until the program ends, so that
// window events, the displays and SDL's SIGINT/SIGTERM handlers stay in place between windows.
bool EnsureVideo(std::string* error);

// The registered class of that name (compared without regard to case), or null.
const WNDCLASSEXA* FindWindowClass(LPCSTR className);

// Live windows in the order they were created.
const std::vector<HWND>& LiveWindows();
// The window of an SDL window id, or null.
HWND WindowOfSdlId(uint32_t id);
// The SDL window of a live handle, or null.
SDL_Window* SdlWindowOf(HWND window);

// The input side of the queue, filled from SDL events (below posted messages in priority).
void QueueInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Forgets every queued message of a window being destroyed.
void DropQueuedMessages(HWND window);
// Turns every pending SDL event into queued input messages.
void TranslatePendingEvents();

}  // namespace Win32
