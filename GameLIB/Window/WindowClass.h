// The one window class of the framework, registered while the wake-up singletons live.
#pragma once

#include "Platform/Win32/WinUser.h"
#include "Wakeup.h"

namespace MT_CORE {

// Registers the class when created, unregisters it when destroyed.
class REGISTER {
public:
    REGISTER();
    ~REGISTER();
    REGISTER(const REGISTER&) = delete;
    REGISTER& operator=(const REGISTER&) = delete;
};

// Created with the other priority-0 singletons, between the PNG and the TGA readers.
extern WAKEUP<REGISTER, 0, 4> RegisterHolder;

// "quon" and the registering thread's id as "0x%08X" (for example quon0x00000A1C); empty until
// the class is registered.
const char* GetWindowClassName();

// The program's module handle, asked once.
HINSTANCE GetModuleInstance();

} // namespace MT_CORE
