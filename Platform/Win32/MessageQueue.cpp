// The thread's message queue: posted messages first, then the input messages made from SDL
// events, as Windows returns posted messages before input.

#include <algorithm>
#include <deque>

#include "Platform/Win32/System.h"
#include "Platform/Win32/WindowRegistry.h"

namespace Win32 {
namespace {

// posted is filled by PostMessageA and PostCharacter, input by QueueInputMessage; both are
// first-in, first-out. PeekMessageA searches posted first.
struct QUEUES {
  std::deque<MSG> posted;
  std::deque<MSG> input;
};

// A single pair of queues for the whole process, held in a function-local static without locking.
QUEUES& Queues() {
  static QUEUES queues;
  return queues;
}

// When set, it is run at the start of every PeekMessageA call, before either queue is searched.
FOREIGN_EVENT_PUMP& ForeignPump() {
  static FOREIGN_EVENT_PUMP pump = nullptr;
  return pump;
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The time comes from GetTickCount; the point is always 0, 0.
  return MSG{window, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
}

bool Matches(const MSG& message, HWND window, UINT minFilter, UINT maxFilter) {
  // Both filters 0 means any message number; otherwise the range is inclusive at both ends.
  const bool anyNumber = minFilter == 0 && maxFilter == 0;
  if (!anyNumber && (message.message < minFilter || message.message > maxFilter)) return false;
  // A null filter window matches every message. WM_QUIT passes any window filter, since
  // PostQuitMessage posts it with a null window.
  return !window || message.hwnd == window || message.message == WM_QUIT;
}

bool TakeFrom(std::deque<MSG>& queue, LPMSG message, HWND window, UINT minFilter, UINT maxFilter, bool remove) {
  for (auto queued = queue.begin(); queued != queue.end();) {
    // Taken as a copy, so the WM_MOUSELEAVE rewrite below does not change the queued entry when
    // the message is only peeked.
    MSG candidate = *queued;
    const bool pointerLeft = candidate.message == WM_PLATFORM_POINTER_LEFT;
    if (pointerLeft) {
      // Only a window that asked (TrackMouseEvent) by the time the message is taken hears that
      // the pointer left it, once; for any other the message is dropped.
      if (!IsWindow(candidate.hwnd) || !candidate.hwnd->trackingLeave) {
        // Erased even when only peeking, so a dropped pointer-left message is gone for good.
        queued = queue.erase(queued);
        continue;
      }
      // Rewritten before Matches, so the number filters see WM_MOUSELEAVE.
      candidate.message = WM_MOUSELEAVE;
    }
    if (!Matches(candidate, window, minFilter, maxFilter)) {
      ++queued;
      continue;
    }
    *message = candidate;
    if (remove) {
      // Tracking is cleared only when the message is removed, so a peek does not use up the
      // window's single notification.
      if (pointerLeft) candidate.hwnd->trackingLeave = false;
      queue.erase(queued);
    }
    return true;
  }
  return false;
}

void PostCharacter(HWND window, WPARAM code, LPARAM lParam) {
  // WM_CHAR goes on the posted queue, so the next PeekMessageA returns it ahead of the input
  // messages still waiting.
  Queues().posted.push_back(MakeMessage(window, WM_CHAR, code, lParam));
}

}  // namespace

void QueueInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Queues().input.push_back(MakeMessage(window, message, wParam, lParam));
}

void DropQueuedMessages(HWND window) {
  // Messages of the window are removed from both queues.
  auto ofWindow = [window](const MSG& message) { return message.hwnd == window; };
  for (std::deque<MSG>* queue : {&Queues().posted, &Queues().input})
    queue->erase(std::remove_if(queue->begin(), queue->end(), ofWindow), queue->end());
}

FOREIGN_EVENT_PUMP SetForeignEventPump(FOREIGN_EVENT_PUMP pump) {
  FOREIGN_EVENT_PUMP previous = ForeignPump();
  // The previous pump is returned, so a caller can put it back.
  ForeignPump() = pump;
  return previous;
}

}  // namespace Win32

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      // TRUE lets window creation go on.
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SETICON:
      // lParam carries the HICON.
      Win32::SetSdlWindowIcon(window, reinterpret_cast<HICON>(lParam));
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 (bit 29: Alt held) asks the window to close.
      if (wParam == VK_F4 && (lParam & (LPARAM(1) << 29))) PostMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A handle that is not a live window gets 0, and no procedure is called.
  if (!IsWindow(window)) return 0;
  // Called synchronously: the procedure runs before SendMessageA returns, bypassing both queues.
  return window->proc ? window->proc(window, message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window is allowed, for thread messages such as WM_QUIT; a non-null one must be live.
  if (window && !IsWindow(window)) return FALSE;
  Win32::Queues().posted.push_back(Win32::MakeMessage(window, message, wParam, lParam));
  return TRUE;
}

void PostQuitMessage(int exitCode) { PostMessageA(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

BOOL PeekMessageA(LPMSG message, HWND window, UINT minFilter, UINT maxFilter, UINT removeMessage) {
  if (!message) return FALSE;
  if (Win32::FOREIGN_EVENT_PUMP pump = Win32::ForeignPump()) pump();
  const bool remove = (removeMessage & PM_REMOVE) != 0;
  Win32::QUEUES& queues = Win32::Queues();
  // SDL events are translated only when no posted message matches, so a matching posted message
  // always comes ahead of input.
  if (Win32::TakeFrom(queues.posted, message, window, minFilter, maxFilter, remove)) return TRUE;
  // Pending SDL events become input messages here, before the input queue is searched.
  Win32::TranslatePendingEvents();
  return Win32::TakeFrom(queues.input, message, window, minFilter, maxFilter, remove) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* message) {
  if (!message) return FALSE;
  if (message->message == Win32::WM_PLATFORM_TEXT_UNIT) {
    // Each text unit becomes a WM_CHAR with repeat count 1.
    Win32::PostCharacter(message->hwnd, message->wParam, 1);
    return TRUE;
  }
  // Only WM_KEYDOWN: WM_SYSKEYDOWN, for example Alt with a key, produces no character.
  if (message->message != WM_KEYDOWN) return FALSE;
  // The keys that type a control character; text keys arrive as text units.
  switch (message->wParam) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
      // The key's own lParam is passed on to the WM_CHAR.
      Win32::PostCharacter(message->hwnd, message->wParam, message->lParam);
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT DispatchMessageA(const MSG* message) {
  // Text units are never dispatched; a window sees them only as WM_CHAR, after TranslateMessage
  // has posted one.
  if (!message || message->message == Win32::WM_PLATFORM_TEXT_UNIT) return 0;
  return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}
