// One pass over the thread's message queue, without waiting.
#pragma once

namespace MT_CORE {

// Removes, translates and dispatches every waiting message; true when one of them was WM_QUIT
// (the messages behind it are still dispatched).
bool DispatchWaitingMessages();

} // namespace MT_CORE
