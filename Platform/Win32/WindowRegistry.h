#pragma once
// Inside the Win32 library only: the window record behind an HWND, the list of live windows and
// the pieces the window, message-queue and event files share.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/WinUser.h"

struct SDL_Window;

namespace Win32 {

// A window that another toolkit draws: the dialogs and their controls, over GTK. The window calls
// hand it what they change; deleting it destroys the toolkit's widget.
class FOREIGN_WINDOW {
 public:
  virtual ~FOREIGN_WINDOW() = default;
  // Narrow text in the system's code page (CodePage.h).
  virtual void SetText(const std::string& text) = 0;
  virtual std::string GetText() const = 0;
  virtual void Show(bool visible) = 0;
  virtual void Enable(bool enabled) = 0;
  virtual bool IsEnabled() const = 0;
  // The window's new rectangle, in its parent's client coordinates.
  virtual void Move(const RECT& rect) = 0;
  virtual void Raise() {}
  // The client size the toolkit gave the window; false while it has laid nothing out.
  virtual bool ClientSize(int* width, int* height) const {
    (void)width;
    (void)height;
    return false;
  }
};

}  // namespace Win32

// The record an HWND points at. Top-level windows have an SDL window; child and message-only
// windows do not, and keep the rectangle they were created with. Dialogs and their controls have
// a foreign window instead (their rectangle is kept here as well).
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
  std::unique_ptr<Win32::FOREIGN_WINDOW> foreign;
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

// Adds a window record made elsewhere (dialogs and controls) to the live windows; the record is
// destroyed by DestroyWindow like any other.
HWND AdoptWindowRecord(std::unique_ptr<HWND__> record);
// The foreign window of a live handle, or null.
FOREIGN_WINDOW* ForeignOf(HWND window);
// What LastWindowError() reports for a window that could not be made.
void SetLastWindowError(const std::string& why);

// Shows the icon in the SDL window's title bar and task-bar entry (WM_SETICON's default).
void SetSdlWindowIcon(HWND window, HICON icon);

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
