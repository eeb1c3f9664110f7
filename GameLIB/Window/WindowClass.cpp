/*
 * Registers the framework's window class, whose procedure is SectionWindowProc, for as long as
 * RegisterHolder keeps a REGISTER alive, and hands out the class name and the module handle.
 */
#include "GameLIB/Window/WindowClass.h"

#include <cstdio>

#include "GameLIB/Window/WinSection.h"
#include "Platform/Win32/System.h"

namespace MT_CORE {
namespace {

char windowClassName[256] = "";

} // namespace

WAKEUP<REGISTER, 0, 4> RegisterHolder;

REGISTER::REGISTER()
{
    // For example, thread id 2588 gives quon0x00000A1C.
    std::snprintf(windowClassName, sizeof(windowClassName), "quon0x%08X", unsigned(GetCurrentThreadId()));
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = 0; // no double-click messages
    windowClass.lpfnWndProc = SectionWindowProc;
    windowClass.hInstance = GetModuleInstance();
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = windowClassName;
    const ATOM atom = RegisterClassExA(&windowClass);
    CORE_ASSERT(atom != 0);
}

REGISTER::~REGISTER()
{
    UnregisterClassA(windowClassName, GetModuleInstance());
    // Once emptied, the name no longer matches this class in CreateSectionWindow.
    windowClassName[0] = 0;
}

const char* GetWindowClassName()
{
    return windowClassName;
}

HINSTANCE GetModuleInstance()
{
    static const HINSTANCE instance = GetModuleHandleA(nullptr);
    return instance;
}

} // namespace MT_CORE
