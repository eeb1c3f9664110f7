/*
 * Opens a recording section's window, filters its recorded calls and logs every message it
 * receives. WndProc logs each message and runs OnMessage before the framework sees it, so Messages
 * also lists messages no override records. SettleWindows pumps waiting messages for a short fixed
 * time.
 */
#include "support/SectionRecorder.h"

#include <algorithm>

#include "GameLIB/Window/MessagePump.h"
#include "GameLIB/Window/WindowClass.h"
#include "Platform/Win32/System.h"

namespace TESTS {

std::ostream& operator<<(std::ostream& out, const SECTION_CALL& call)
{
    // The stream is put back to decimal so later output is unaffected.
    return out << call.name << "(" << call.x << ", " << call.y << ", 0x" << std::hex << call.code << std::dec << ")";
}

bool RECORDING_SECTION::Open(int width, int height, HWND parent, DWORD style, int x, int y)
{
    // Only a null parent gets the shown top-level style. HWND_MESSAGE and real parents keep the
    // caller's style unchanged.
    if (!parent)
        style |= WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    return CreateSectionWindow(0, style, parent, x, y, width, height, MT_CORE::GetWindowClassName()) != nullptr;
}

std::vector<SECTION_CALL> RECORDING_SECTION::CallsNamed(const std::string& name) const
{
    std::vector<SECTION_CALL> named;
    // Matches are copied in the order they were recorded.
    for (const SECTION_CALL& call : Calls)
        if (call.name == name)
            named.push_back(call);
    return named;
}

bool RECORDING_SECTION::Received(UINT message) const
{
    return std::find(Messages.begin(), Messages.end(), message) != Messages.end();
}

LRESULT RECORDING_SECTION::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Messages.push_back(message);
    if (OnMessage)
        OnMessage(message);
    return WIN_SECTION::WndProc(window, message, wParam, lParam);
}

void SettleWindows()
{
    // Ten rounds of dispatching, each followed by a 10 ms sleep, give about 100 ms. Messages
    // arriving later stay queued.
    for (int i = 0; i < 10; ++i) {
        MT_CORE::DispatchWaitingMessages();
        Sleep(10);
    }
}

} // namespace TESTS
