/*
 * Keeps the list of live window records that every HWND is checked against, and makes and destroys
 * the windows in it. Top-level windows get an SDL window prepared for OpenGL; child and
 * message-only windows keep only a rectangle. A new record joins the list before WM_NCCREATE and
 * WM_CREATE are sent, and a refusal destroys it again. SDL video starts at the first need, and
 * Wayland is left out of driver probing when its socket is absent. The reason for the last failed
 * creation stays in LastError until the next creation clears it.
 */
#include "Platform/Win32/Window.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Platform/Win32/CodePage.h"
#include "Platform/Win32/IconRecord.h"
#include "Platform/Win32/WindowRegistry.h"

namespace Win32 {
namespace {

// IsWindow searches this list, so a handle that is not in it is refused everywhere. A record stays
// here from creation until DestroyWindow erases and deletes it.
std::vector<HWND>& WindowList() {
  static std::vector<HWND> windows;
  return windows;
}

// CreateWindowRecord clears this at its start; LastWindowError hands out this text.
std::string& LastError() {
  static std::string error;
  return error;
}

// OpenSdlWindow calls this before every SDL_CreateWindow, so these attributes are in place when
// each SDL window is made.
void SetContextAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  // The device draws into its own depth buffer; the window needs none.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// Styles become what SDL offers: a window without a caption has no frame, a thick frame can be
// resized, a tool window stays out of the task bar.
Uint32 SdlFlagsOf(DWORD style, DWORD exStyle) {
  // For example, WS_CAPTION | WS_SYSMENU | WS_VISIBLE yields only SDL_WINDOW_OPENGL |
  // SDL_WINDOW_SHOWN. WS_CAPTION is WS_BORDER | WS_DLGFRAME, so a style holding only one of the
  // two is still borderless.
  Uint32 flags = SDL_WINDOW_OPENGL | ((style & WS_VISIBLE) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  if ((style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
  if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  if (style & WS_MINIMIZE) flags |= SDL_WINDOW_MINIMIZED;
  if (style & WS_MAXIMIZE) flags |= SDL_WINDOW_MAXIMIZED;
  if (exStyle & WS_EX_TOOLWINDOW) flags |= SDL_WINDOW_SKIP_TASKBAR;
  return flags;
}

// On failure the reason is left in LastError and window->sdl stays null. On success both sdl and
// sdlId are set, and WindowOfSdlId relies on them.
bool OpenSdlWindow(HWND window, int x, int y, int width, int height) {
  std::string error;
  if (!EnsureVideo(&error)) {
    LastError() = error;
    return false;
  }
  SetContextAttributes();
  // SDL cannot make an empty window; Windows can, and a size is given later.
  width = width == CW_USEDEFAULT ? 640 : std::max(width, 1);
  height = height == CW_USEDEFAULT ? 480 : std::max(height, 1);
  // When x is CW_USEDEFAULT, y is ignored as well and SDL places the window on both axes.
  const int left = x == CW_USEDEFAULT ? int(SDL_WINDOWPOS_UNDEFINED) : x;
  const int top = x == CW_USEDEFAULT ? int(SDL_WINDOWPOS_UNDEFINED) : y;
  window->sdl = SDL_CreateWindow(AnsiToUtf8(window->title).c_str(), left, top, width, height,
                                 SdlFlagsOf(window->style, window->exStyle));
  if (!window->sdl) {
    LastError() = std::string("SDL window: ") + SDL_GetError();
    return false;
  }
  // Events carry this id; it is kept so WindowOfSdlId can find the window without asking SDL.
  window->sdlId = SDL_GetWindowID(window->sdl);
  return true;
}

// The arguments of CreateWindowExA plus the class procedure. CreatePlatformWindow leaves proc
// null, so DefWindowProcA answers that window's messages.
struct NEW_WINDOW {
  DWORD exStyle = 0;
  const char* className = "";
  const char* title = "";
  DWORD style = 0;
  int x = 0, y = 0, width = 0, height = 0;
  HWND parent = nullptr;
  HMENU menu = nullptr;
  HINSTANCE instance = nullptr;
  void* param = nullptr;
  WNDPROC proc = nullptr;
};

HWND Refuse(const std::string& why) {
  LastError() = why;
  return nullptr;
}

// The record has to be in the list before the two creation messages, because SendMessageA and
// IsWindow refuse unknown handles. If either message is refused, DestroyWindow removes and frees
// the record again.
HWND CreateWindowRecord(const NEW_WINDOW& desc) {
  LastError().clear();
  const bool messageOnly = desc.parent == HWND_MESSAGE;
  // HWND_MESSAGE is accepted even though it is not a live window; any other parent must exist.
  if (desc.parent && !messageOnly && !IsWindow(desc.parent)) return Refuse("the parent window does not exist");
  // A parent without WS_CHILD makes an owned top-level window. That window gets its own SDL window
  // but keeps the parent as its owner.
  const bool child = desc.parent && !messageOnly && (desc.style & WS_CHILD);
  // Until release, the unique_ptr owns the record, so a failure in OpenSdlWindow frees it on
  // return.
  auto record = std::make_unique<HWND__>();
  record->proc = desc.proc;
  record->className = desc.className;
  record->title = desc.title ? desc.title : "";
  record->style = desc.style;
  record->exStyle = desc.exStyle;
  record->parent = messageOnly ? nullptr : desc.parent;
  record->instance = desc.instance;
  HWND window = record.get();
  if (messageOnly || child) {
    const int x = desc.x == CW_USEDEFAULT ? 0 : desc.x;
    // Only when x is given are both x and y taken. A negative size is clamped to 0, for example
    // width -3 gives right == left.
    const int y = desc.x == CW_USEDEFAULT ? 0 : desc.y;
    const int width = desc.width == CW_USEDEFAULT ? 0 : std::max(desc.width, 0);
    const int height = desc.height == CW_USEDEFAULT ? 0 : std::max(desc.height, 0);
    window->rect = RECT{x, y, x + width, y + height};
  } else if (!OpenSdlWindow(window, desc.x, desc.y, desc.width, desc.height)) {
    return nullptr;
  }
  // From here the list owns the record; DestroyWindow deletes it.
  WindowList().push_back(record.release());

  // CREATESTRUCTA stores its fields in reverse of CreateWindowExA's order (cy, cx, y, x), which is
  // why the arguments are listed backwards. hwndParent still carries HWND_MESSAGE.
  CREATESTRUCTA create{desc.param,  desc.instance,  desc.menu,
                       desc.parent, desc.height,    desc.width,
                       desc.y,      desc.x,         static_cast<LONG>(desc.style),
                       desc.title,  desc.className, desc.exStyle};
  // A zero reply to WM_NCCREATE aborts creation. DestroyWindow then sends WM_DESTROY and
  // WM_NCDESTROY and frees the record, so the returned null is the only handle the caller sees.
  if (!SendMessageA(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
    DestroyWindow(window);
    return Refuse("the window procedure refused WM_NCCREATE");
  }
  // Only -1 from WM_CREATE aborts; any other reply accepts the window.
  if (SendMessageA(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(window);
    return Refuse("the window procedure refused WM_CREATE");
  }
  return window;
}

}  // namespace

namespace {

// An unset variable and an empty one both give "".
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// SDL's video drivers in the order it probes them, less its Wayland driver.
std::string DriversWithoutWayland() {
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (std::strcmp(driver, "wayland") == 0) continue;
    // For example, the drivers x11, wayland and dummy give "x11,dummy".
    drivers += (drivers.empty() ? "" : ",") + std::string(driver);
  }
  return drivers;
}

}  // namespace

// For example, with WAYLAND_DISPLAY unset and XDG_RUNTIME_DIR=/tmp/rt, the path checked is
// /tmp/rt/wayland-0. A relative or missing runtime directory gives false without any check.
bool WaylandDisplayMayAnswer() {
  std::string socket = Variable("WAYLAND_DISPLAY");
  if (socket.empty()) socket = "wayland-0";
  if (socket[0] != '/') {
    const std::string runtime = Variable("XDG_RUNTIME_DIR");
    if (runtime.empty() || runtime[0] != '/') return false;
    socket = runtime + "/" + socket;
  }
  struct stat info {};
  // stat follows links, and S_ISSOCK rejects a regular file or directory left at that path.
  return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

std::string DescribeMissingDisplay() {
  const std::string x11 = Variable("DISPLAY");
  const std::string wayland = Variable("WAYLAND_DISPLAY");
  const std::string driver = Variable("SDL_VIDEODRIVER");
  // Checked in this order: neither variable set, then a driver that never opens a display, then
  // the names that were tried.
  if (x11.empty() && wayland.empty()) return "no display was found (DISPLAY and WAYLAND_DISPLAY are not set)";
  if (driver == "offscreen" || driver == "dummy") return "SDL_VIDEODRIVER=" + driver + " opens no display";
  std::vector<std::string> tried;
  if (!x11.empty()) tried.push_back("\"" + x11 + "\" (DISPLAY)");
  if (!wayland.empty()) tried.push_back("\"" + wayland + "\" (WAYLAND_DISPLAY)");
  if (tried.size() == 1) return "the display " + tried[0] + " does not answer";
  return "neither the display " + tried[0] + " nor the display " + tried[1] + " answers";
}

bool EnsureVideo(std::string* error) {
  // Only success is remembered, so after a failure each later call tries SDL_InitSubSystem again.
  static bool started = false;
  if (started) return true;
  // A window closed by the user reports a close request of its own; the application decides
  // whether the program ends.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Drivers the user names (SDL_VIDEODRIVER) are his choice; otherwise SDL probes them all. (An
  // empty SDL_VIDEODRIVER names none, but would still outrank a hint of normal priority.)
  const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  // When no driver is named and no Wayland socket exists, every other driver is listed at override
  // priority. SDL then probes those instead of its default set.
  if ((!named || !*named) && !WaylandDisplayMayAnswer())
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, DriversWithoutWayland().c_str(), SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  started = true;
  return true;
}

const std::vector<HWND>& LiveWindows() { return WindowList(); }

// Takes ownership and returns the raw pointer now held by the list. No creation messages are sent
// here.
HWND AdoptWindowRecord(std::unique_ptr<HWND__> record) {
  WindowList().push_back(record.release());
  return WindowList().back();
}

FOREIGN_WINDOW* ForeignOf(HWND window) { return IsWindow(window) ? window->foreign.get() : nullptr; }

void SetLastWindowError(const std::string& why) { LastError() = why; }

void SetSdlWindowIcon(HWND window, HICON icon) {
  SDL_Window* sdl = SdlWindowOf(window);
  if (!sdl || !icon || icon->pixels.empty()) return;
  // The surface wraps the icon's pixels without copying them, with 4 bytes per pixel in each row
  // (a 32-pixel-wide icon has 128-byte rows).
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon->pixels.data(), icon->width, icon->height, 32,
                                                            icon->width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(sdl, surface);
  SDL_FreeSurface(surface);
}

HWND WindowOfSdlId(uint32_t id) {
  // A linear scan; windows without an SDL window are skipped, since their sdlId stays 0.
  for (HWND window : WindowList())
    if (window->sdl && window->sdlId == id) return window;
  return nullptr;
}

SDL_Window* SdlWindowOf(HWND window) { return IsWindow(window) ? window->sdl : nullptr; }

const char* LastWindowError() { return LastError().c_str(); }

HWND CreatePlatformWindow(const WindowDesc& desc, std::string* error) {
  // Checked here because OpenSdlWindow would turn a size of 0 into 1 rather than refuse it.
  if (desc.width <= 0 || desc.height <= 0) {
    if (error) *error = "window size must be above 0";
    return nullptr;
  }
  NEW_WINDOW window;
  window.title = desc.title.c_str();
  window.style = WS_CAPTION | WS_SYSMENU | (desc.visible ? WS_VISIBLE : 0) | (desc.resizable ? WS_THICKFRAME : 0);
  // CW_USEDEFAULT lets SDL choose the position. The title pointer only has to live through
  // CreateWindowRecord, which copies it into the record.
  window.x = window.y = CW_USEDEFAULT;
  window.width = desc.width;
  window.height = desc.height;
  HWND created = CreateWindowRecord(window);
  // The reason is copied out of LastError, which the next creation would clear.
  if (!created && error) *error = LastWindowError();
  return created;
}

bool DisplayAvailable() { return EnsureVideo(nullptr); }

namespace {

DisplayMode FromSdl(const SDL_DisplayMode& mode) {
  const int bits = SDL_BITSPERPIXEL(mode.format);
  // Sixteen bits or fewer count as 16, everything else as 32. For example, 15 gives 16, 24 gives
  // 32, and 0 (unknown) gives 32.
  return DisplayMode{mode.w, mode.h, mode.refresh_rate, bits > 0 && bits <= 16 ? 16 : 32};
}

// SDL's offscreen and dummy drivers make windows without any display; they have no modes.
bool PhysicalDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// Runs query when there is a physical display; false otherwise.
template <typename Query>
bool WithPhysicalDisplay(Query query) {
  // The query runs only after video has started and a real driver is in use; otherwise it is
  // skipped.
  return EnsureVideo(nullptr) && PhysicalDisplay() && query();
}

}  // namespace

bool HasPhysicalDisplay() {
  return WithPhysicalDisplay([] { return true; });
}

bool GetDesktopDisplayMode(DisplayMode* mode) {
  return WithPhysicalDisplay([mode] {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return false;
    *mode = FromSdl(desktop);
    return true;
  });
}

bool GetDisplayModes(std::vector<DisplayMode>* modes) {
  return WithPhysicalDisplay([modes] {
    // A negative count is an error. The list is cleared only after the count succeeds, so a
    // failure leaves the caller's old list untouched, and single modes SDL cannot read are
    // skipped.
    const int count = SDL_GetNumDisplayModes(0);
    if (count < 0) return false;
    modes->clear();
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode mode;
      if (SDL_GetDisplayMode(0, i, &mode) == 0) modes->push_back(FromSdl(mode));
    }
    return true;
  });
}

bool SetWindowFullscreen(HWND window, const DisplayMode* mode) {
  if (!IsWindow(window) || !window->sdl) return false;
  if (!mode) {
    // A window that is not in full screen needs nothing to leave it.
    if (!(SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN)) return true;
    if (SDL_SetWindowFullscreen(window->sdl, 0) != 0) return false;
    // Without a window manager nobody gives the window its size back.
    SDL_SetWindowSize(window->sdl, window->windowedWidth, window->windowedHeight);
    return true;
  }
  // The windowed size is saved only when entering from a window, so switching from one full-screen
  // mode to another keeps the size to go back to.
  if (!(SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN))
    SDL_GetWindowSize(window->sdl, &window->windowedWidth, &window->windowedHeight);
  SDL_DisplayMode wanted{};
  wanted.w = mode->width;
  wanted.h = mode->height;
  wanted.refresh_rate = mode->refreshRate;
  SDL_DisplayMode closest;
  // Fails when the first display has no mode close enough to the one asked for.
  if (!SDL_GetClosestDisplayMode(0, &wanted, &closest)) return false;
  // SDL takes the display under the window's centre: move it onto the adapter's display first.
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(0, &bounds) == 0) SDL_SetWindowPosition(window->sdl, bounds.x, bounds.y);
  // The display mode is set before full screen is switched on, so the switch uses the closest mode
  // found.
  return SDL_SetWindowDisplayMode(window->sdl, &closest) == 0 &&
         SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN) == 0;
}

}  // namespace Win32

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  // Class names are matched without regard to case; an unknown name leaves its reason in
  // LastError.
  const WNDCLASSEXA* windowClass = Win32::FindWindowClass(className);
  if (!windowClass) {
    Win32::LastError() = std::string("unknown window class: ") + (className ? className : "(null)");
    return nullptr;
  }
  // A null window name becomes "", and the window takes its procedure from its class.
  Win32::NEW_WINDOW window{exStyle,  className, windowName ? windowName : "", style, x, y, width, height, parent, menu,
                           instance, param,     windowClass->lpfnWndProc};
  return Win32::CreateWindowRecord(window);
}

BOOL IsWindow(HWND window) {
  const std::vector<HWND>& windows = Win32::WindowList();
  // A pointer comparison against live records, so a destroyed handle is never found once
  // DestroyWindow has erased it.
  return window && std::find(windows.begin(), windows.end(), window) != windows.end() ? TRUE : FALSE;
}

BOOL DestroyWindow(HWND window) {
  // The destroying flag stops a procedure that calls DestroyWindow during WM_DESTROY from
  // destroying the window twice.
  if (!IsWindow(window) || window->destroying) return FALSE;
  window->destroying = true;
  SendMessageA(window, WM_DESTROY, 0, 0);
  // Children are collected first because each recursive DestroyWindow erases entries from the
  // list. The parent gets WM_DESTROY before its children and WM_NCDESTROY after them.
  std::vector<HWND> children;
  for (HWND candidate : Win32::WindowList())
    if (candidate->parent == window) children.push_back(candidate);
  for (HWND child : children) DestroyWindow(child);
  SendMessageA(window, WM_NCDESTROY, 0, 0);
  std::vector<HWND>& windows = Win32::WindowList();
  windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
  // Queued messages are dropped before the delete, so none can reach the freed record.
  Win32::DropQueuedMessages(window);
  if (window->sdl) SDL_DestroyWindow(window->sdl);
  delete window;
  return TRUE;
}

HWND GetParent(HWND window) { return IsWindow(window) ? window->parent : nullptr; }

namespace {

// False once the callback asked to stop.
bool EnumerateChildren(HWND parent, WNDENUMPROC proc, LPARAM data) {
  // A snapshot: the callback may create or destroy windows.
  const std::vector<HWND> windows = Win32::WindowList();
  // Depth first: each child is followed by its own children. The IsWindow check skips windows that
  // the callback has already destroyed.
  for (HWND window : windows) {
    if (!IsWindow(window) || window->parent != parent) continue;
    if (!proc(window, data) || !EnumerateChildren(window, proc, data)) return false;
  }
  return true;
}

}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data) {
  if (!proc || !IsWindow(parent)) return FALSE;
  // The reply is TRUE even when the callback stopped the walk early.
  EnumerateChildren(parent, proc, data);
  return TRUE;
}
