/*
 * Removes every message waiting in the calling thread's queue without blocking, translating and
 * dispatching each, and reports whether WM_QUIT was among them.
 */
#include "GameLIB/Window/MessagePump.h"

#include "Platform/Win32/WinUser.h"

namespace MT_CORE {

bool DispatchWaitingMessages()
{
    bool quit = false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            quit = true;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return quit;
}

} // namespace MT_CORE
