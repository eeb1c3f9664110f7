// SDL events as window messages.

#include <SDL.h>

#include <string>

#include "Platform/Win32/CodePage.h"
#include "Platform/Win32/WindowRegistry.h"

namespace Win32 {
namespace {

// Pairs an SDL key code with the Win32 virtual-key code it produces.
struct KEY_MAPPING {
  SDL_Keycode key;
  WPARAM virtualKey;
};

// The one table of virtual-key codes. Letters and digits follow it (their key codes are their
// characters); keys missing here produce no key message.
const KEY_MAPPING kVirtualKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_CLEAR, VK_CLEAR},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},
    {SDLK_KP_0, VK_NUMPAD0},
    {SDLK_KP_1, VK_NUMPAD0 + 1},
    {SDLK_KP_2, VK_NUMPAD0 + 2},
    {SDLK_KP_3, VK_NUMPAD0 + 3},
    {SDLK_KP_4, VK_NUMPAD0 + 4},
    {SDLK_KP_5, VK_NUMPAD0 + 5},
    {SDLK_KP_6, VK_NUMPAD0 + 6},
    {SDLK_KP_7, VK_NUMPAD0 + 7},
    {SDLK_KP_8, VK_NUMPAD0 + 8},
    {SDLK_KP_9, VK_NUMPAD0 + 9},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_F1, VK_F1},
    {SDLK_F2, VK_F1 + 1},
    {SDLK_F3, VK_F1 + 2},
    {SDLK_F4, VK_F1 + 3},
    {SDLK_F5, VK_F1 + 4},
    {SDLK_F6, VK_F1 + 5},
    {SDLK_F7, VK_F1 + 6},
    {SDLK_F8, VK_F1 + 7},
    {SDLK_F9, VK_F1 + 8},
    {SDLK_F10, VK_F1 + 9},
    {SDLK_F11, VK_F1 + 10},
    {SDLK_F12, VK_F1 + 11},
    {SDLK_F13, VK_F1 + 12},
    {SDLK_F14, VK_F1 + 13},
    {SDLK_F15, VK_F1 + 14},
    {SDLK_F16, VK_F1 + 15},
    {SDLK_F17, VK_F1 + 16},
    {SDLK_F18, VK_F1 + 17},
    {SDLK_F19, VK_F1 + 18},
    {SDLK_F20, VK_F1 + 19},
    {SDLK_F21, VK_F1 + 20},
    {SDLK_F22, VK_F1 + 21},
    {SDLK_F23, VK_F1 + 22},
    {SDLK_F24, VK_F1 + 23},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
};

// 0 for a key without a virtual-key code.
WPARAM VirtualKeyOf(const SDL_Keysym& keysym) {
  // Letters give the upper-case codes 'A' to 'Z', whatever the state of Shift.
  if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) return 'A' + (keysym.sym - SDLK_a);
  if (keysym.sym >= SDLK_0 && keysym.sym <= SDLK_9) return '0' + (keysym.sym - SDLK_0);
  // The number row of layouts whose digits need Shift still gives the digit keys.
  if (keysym.scancode >= SDL_SCANCODE_1 && keysym.scancode <= SDL_SCANCODE_9)
    return '1' + (keysym.scancode - SDL_SCANCODE_1);
  // SDL places scan code 0 after 9, so it is handled on its own.
  if (keysym.scancode == SDL_SCANCODE_0) return '0';
  // Linear search; the first entry with the key code wins.
  for (const KEY_MAPPING& mapping : kVirtualKeys)
    if (mapping.key == keysym.sym) return mapping.virtualKey;
  // A 0 makes TranslateKey queue nothing.
  return 0;
}

// The key-message bits: repeat count 1, bit 29 with Alt, bit 30 when the key was down before,
// bit 31 when it is released.
LPARAM KeyFlags(const SDL_KeyboardEvent& key) {
  // The repeat count is always 1, even for auto-repeat.
  LPARAM flags = 1;
  if (key.keysym.mod & KMOD_ALT) flags |= LPARAM(1) << 29;
  // A key-up sets bit 30 as well, since the key was down before it.
  if (key.repeat || key.state == SDL_RELEASED) flags |= LPARAM(1) << 30;
  // A press of F4 with Alt gives 0x20000001; a release without Alt gives 0xC0000001.
  if (key.state == SDL_RELEASED) flags |= LPARAM(1) << 31;
  return flags;
}

void TranslateKey(HWND window, const SDL_KeyboardEvent& key) {
  const WPARAM virtualKey = VirtualKeyOf(key.keysym);
  if (!virtualKey) return;
  // Alt makes every key a system key; F10 is one by itself.
  const bool system = (key.keysym.mod & KMOD_ALT) || virtualKey == VK_F10;
  const bool down = key.state == SDL_PRESSED;
  const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  QueueInputMessage(window, message, virtualKey, KeyFlags(key));
}

void TranslateText(HWND window, const SDL_TextInputEvent& text) {
  // Each UTF-16 unit that AnsiToUtf16 returns becomes its own message, so a character outside the
  // basic plane gives two.
  for (char16_t unit : AnsiToUtf16(text.text)) QueueInputMessage(window, WM_PLATFORM_TEXT_UNIT, unit, 0);
}

WPARAM MouseKeyState(Uint32 buttons) {
  WPARAM state = 0;
  // The buttons come from the given mask; Shift and Ctrl come from SDL's current modifier state,
  // not from the event.
  if (buttons & SDL_BUTTON_LMASK) state |= MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK) state |= MK_RBUTTON;
  if (buttons & SDL_BUTTON_MMASK) state |= MK_MBUTTON;
  const SDL_Keymod mod = SDL_GetModState();
  if (mod & KMOD_SHIFT) state |= MK_SHIFT;
  if (mod & KMOD_CTRL) state |= MK_CONTROL;
  return state;
}

void TranslateButton(HWND window, const SDL_MouseButtonEvent& button) {
  const bool down = button.state == SDL_PRESSED;
  UINT message;
  switch (button.button) {
    case SDL_BUTTON_LEFT:
      message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      break;
    case SDL_BUTTON_RIGHT:
      message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      break;
    case SDL_BUTTON_MIDDLE:
      message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      break;
    default:
      // Other buttons, such as the extra side buttons, produce no message.
      return;
  }
  // The button mask is read from the mouse state at translation time, so it already includes or
  // excludes the button just changed.
  QueueInputMessage(window, message, MouseKeyState(SDL_GetMouseState(nullptr, nullptr)),
                    MAKELPARAM(button.x, button.y));
}

WPARAM SizeKind(HWND window) {
  // Any state that SDL does not flag as maximized is reported as SIZE_RESTORED.
  return (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MAXIMIZED) ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

void QueueSize(HWND window) {
  int width = 0, height = 0;
  // The current size is read from SDL rather than taken from the event's data.
  SDL_GetWindowSize(window->sdl, &width, &height);
  QueueInputMessage(window, WM_SIZE, SizeKind(window), MAKELPARAM(width, height));
}

void TranslateWindowEvent(HWND window, const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      QueueInputMessage(window, WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT_MOVED:
      QueueInputMessage(window, WM_MOVE, 0, MAKELPARAM(event.data1, event.data2));
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      // Minimizing reports a size of 0 by 0.
      QueueInputMessage(window, WM_SIZE, SIZE_MINIMIZED, 0);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // Restoring, maximizing and resizing all become one WM_SIZE carrying the current size.
      QueueSize(window);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      QueueInputMessage(window, WM_SETFOCUS, 0, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      QueueInputMessage(window, WM_KILLFOCUS, 0, 0);
      break;
    case SDL_WINDOWEVENT_LEAVE:
      // A platform message: TakeFrom later turns it into WM_MOUSELEAVE or drops it, depending on
      // whether the window asked for it.
      QueueInputMessage(window, WM_PLATFORM_POINTER_LEFT, 0, 0);
      break;
    default:
      break;
  }
}

// SIGINT, SIGTERM or the session ending: every top-level window is asked to close, as if its
// close box had been used; with no window to ask, the message loop is told to end.
void TranslateQuit() {
  bool asked = false;
  for (HWND window : LiveWindows()) {
    // Registered windows without an SDL window are not asked.
    if (!window->sdl) continue;
    // Queued as input, so the close request reaches the window procedure through dispatch;
    // DefWindowProcA answers it by destroying the window.
    QueueInputMessage(window, WM_CLOSE, 0, 0);
    asked = true;
  }
  // With no window to ask, the loop receives WM_QUIT with exit code 0.
  if (!asked) PostQuitMessage(0);
}

// The window an event is for: its SDL window id, or none.
HWND TargetOf(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      // WindowOfSdlId gives null for an id that no registered window has, and the event is then
      // dropped.
      return WindowOfSdlId(event.window.windowID);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return WindowOfSdlId(event.key.windowID);
    case SDL_TEXTINPUT:
      return WindowOfSdlId(event.text.windowID);
    case SDL_MOUSEMOTION:
      return WindowOfSdlId(event.motion.windowID);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return WindowOfSdlId(event.button.windowID);
    default:
      // Other event types have no target window and are dropped in TranslateEvent.
      return nullptr;
  }
}

void TranslateEvent(const SDL_Event& event) {
  // SDL_QUIT carries no window, so it is handled before the target lookup.
  if (event.type == SDL_QUIT) return TranslateQuit();
  HWND window = TargetOf(event);
  if (!window) return;
  switch (event.type) {
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(window, event.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(window, event.key);
      break;
    case SDL_TEXTINPUT:
      TranslateText(window, event.text);
      break;
    case SDL_MOUSEMOTION:
      // Motion events carry their own button mask, so the state comes from the event itself.
      QueueInputMessage(window, WM_MOUSEMOVE, MouseKeyState(event.motion.state),
                        MAKELPARAM(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TranslateButton(window, event.button);
      break;
    default:
      break;
  }
}

}  // namespace

void TranslatePendingEvents() {
  // When the video subsystem was never started, this returns without polling SDL.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) TranslateEvent(event);
}

}  // namespace Win32
