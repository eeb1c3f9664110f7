#include "Platform/Win32/Window.h"

#include <SDL.h>

#include <cstring>
#include <mutex>
#include <set>

#include "Platform/Win32/WindowRegistry.h"

// The record an HWND points at.
struct HWND__ {
  SDL_Window* sdl = nullptr;
  int windowedWidth = 0;  // the client size to go back to after full screen
  int windowedHeight = 0;
};

namespace Win32 {
namespace {

std::set<HWND>& LiveWindows() {
  static std::set<HWND> windows;
  return windows;
}

// SDL's video subsystem is counted: each window holds one reference.
bool AcquireVideo(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  if (error) *error = std::string("SDL video: ") + SDL_GetError();
  return false;
}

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

}  // namespace

HWND CreatePlatformWindow(const WindowDesc& desc, std::string* error) {
  if (desc.width <= 0 || desc.height <= 0) {
    if (error) *error = "window size must be above 0";
    return nullptr;
  }
  if (!AcquireVideo(error)) return nullptr;
  SetContextAttributes();
  Uint32 flags = SDL_WINDOW_OPENGL | (desc.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* sdl = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     desc.width, desc.height, flags);
  if (!sdl) {
    if (error) *error = std::string("SDL window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  HWND window = new HWND__;
  window->sdl = sdl;
  LiveWindows().insert(window);
  return window;
}

bool DisplayAvailable() {
  static std::once_flag once;
  static bool available = false;
  std::call_once(once, [] {
    std::string ignored;
    available = AcquireVideo(&ignored);
    if (available) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  });
  return available;
}

namespace {

DisplayMode FromSdl(const SDL_DisplayMode& mode) {
  const int bits = SDL_BITSPERPIXEL(mode.format);
  return DisplayMode{mode.w, mode.h, mode.refresh_rate, bits > 0 && bits <= 16 ? 16 : 32};
}

// SDL's offscreen and dummy drivers make windows without any display; they have no modes.
bool PhysicalDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// Runs query with SDL's video subsystem held; false when there is no physical display.
template <typename Query>
bool WithVideo(Query query) {
  if (!DisplayAvailable()) return false;
  std::string ignored;
  if (!AcquireVideo(&ignored)) return false;
  const bool found = PhysicalDisplay() && query();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return found;
}

}  // namespace

bool GetDesktopDisplayMode(DisplayMode* mode) {
  return WithVideo([mode] {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return false;
    *mode = FromSdl(desktop);
    return true;
  });
}

bool GetDisplayModes(std::vector<DisplayMode>* modes) {
  return WithVideo([modes] {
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
  if (!IsWindow(window)) return false;
  if (!mode) {
    if (!(SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN)) return true;
    if (SDL_SetWindowFullscreen(window->sdl, 0) != 0) return false;
    // Without a window manager nobody gives the window its size back.
    SDL_SetWindowSize(window->sdl, window->windowedWidth, window->windowedHeight);
    return true;
  }
  if (!(SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN))
    SDL_GetWindowSize(window->sdl, &window->windowedWidth, &window->windowedHeight);
  SDL_DisplayMode wanted{};
  wanted.w = mode->width;
  wanted.h = mode->height;
  wanted.refresh_rate = mode->refreshRate;
  SDL_DisplayMode closest;
  if (!SDL_GetClosestDisplayMode(0, &wanted, &closest)) return false;
  return SDL_SetWindowDisplayMode(window->sdl, &closest) == 0 &&
         SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN) == 0;
}

SDL_Window* SdlWindowOf(HWND window) {
  return IsWindow(window) ? window->sdl : nullptr;
}

}  // namespace Win32

BOOL IsWindow(HWND window) {
  return window && Win32::LiveWindows().count(window) ? TRUE : FALSE;
}

BOOL DestroyWindow(HWND window) {
  if (!IsWindow(window)) return FALSE;
  Win32::LiveWindows().erase(window);
  SDL_DestroyWindow(window->sdl);
  delete window;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  if (!IsWindow(window) || !rect) return FALSE;
  int width = 0, height = 0;
  SDL_GetWindowSize(window->sdl, &width, &height);
  *rect = RECT{0, 0, width, height};
  return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
  if (!IsWindow(window) || !point) return FALSE;
  int x = 0, y = 0;
  SDL_GetWindowPosition(window->sdl, &x, &y);
  point->x += x;
  point->y += y;
  return TRUE;
}
