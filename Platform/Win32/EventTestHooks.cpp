/*
 * Builds SDL events addressed to a window's SDL window id and pushes them onto SDL's queue, each
 * stamped with the current tick count so it looks like a fresh event. IdOf is the gate: a window
 * with no SDL window yields id 0 and every window hook returns false before anything is pushed.
 * PushQuit carries no window, so it only needs SDL's video to be started.
 */
#include "Platform/Win32/EventTestHooks.h"

#include <SDL.h>

#include <cstring>

#include "Platform/Win32/WindowRegistry.h"

namespace Win32 {
namespace Test {
namespace {

// The SDL window id of a live window with an SDL window; 0 otherwise.
Uint32 IdOf(HWND window) { return SdlWindowOf(window) ? window->sdlId : 0; }

// SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
// number on error; only 1 counts as success.
bool Push(SDL_Event& event) {
  event.common.timestamp = SDL_GetTicks();
  return SDL_PushEvent(&event) == 1;
}

}  // namespace

bool PushKey(HWND window, const char* keyName, bool down, bool alt) {
  const SDL_Keycode key = SDL_GetKeyFromName(keyName);
  // A name SDL does not know yields SDLK_UNKNOWN, and nothing is pushed.
  if (!IdOf(window) || key == SDLK_UNKNOWN) return false;
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = IdOf(window);
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  // The scancode is derived from the key so that code reading either field sees the same key.
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
  return Push(event);
}

bool PushText(HWND window, const char* utf8) {
  SDL_Event event{};
  // The text and its terminator must fit the event's fixed buffer; a longer text is refused rather
  // than split into several events.
  if (!IdOf(window) || std::strlen(utf8) >= sizeof(event.text.text)) return false;
  event.type = SDL_TEXTINPUT;
  event.text.windowID = IdOf(window);
  std::strcpy(event.text.text, utf8);
  return Push(event);
}

bool PushMouseMotion(HWND window, int x, int y) {
  if (!IdOf(window)) return false;
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = IdOf(window);
  event.motion.x = x;
  event.motion.y = y;
  return Push(event);
}

bool PushMouseButton(HWND window, MOUSE_BUTTON button, bool down, int x, int y) {
  if (!IdOf(window)) return false;
  // Indexed by MOUSE_BUTTON, so the entries must follow that enum's order.
  static const Uint8 kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT};
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = IdOf(window);
  event.button.button = kButtons[button];
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  return Push(event);
}

bool PushWindowEvent(HWND window, WINDOW_EVENT kind, int data1, int data2) {
  // Indexed by WINDOW_EVENT, so a new enum value needs its entry at the same position here.
  static const Uint8 kEvents[] = {SDL_WINDOWEVENT_MOVED,        SDL_WINDOWEVENT_MINIMIZED,  SDL_WINDOWEVENT_RESTORED,
                                  SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_LEAVE,
                                  SDL_WINDOWEVENT_CLOSE};
  if (!IdOf(window)) return false;
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = IdOf(window);
  event.window.event = kEvents[kind];
  event.window.data1 = data1;
  event.window.data2 = data2;
  return Push(event);
}

bool PushQuit() {
  // A quit event has no window, so SDL's video is started here instead of relying on a window to
  // exist.
  if (!EnsureVideo(nullptr)) return false;
  SDL_Event event{};
  event.type = SDL_QUIT;
  return Push(event);
}

}  // namespace Test
}  // namespace Win32
