#include "Core/WsaClean.h"

#include "Core/NewBug/NewBug.h"
#include "Platform/Win32/Winsock.h"
#include "Wakeup.h"

namespace {

WAKEUP<WSA_CLEAN, -1000> wsaHolder;

} // namespace

// A failed start is logged and otherwise ignored: nothing in the system needs sockets to run.
WSA_CLEAN::WSA_CLEAN()
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0)
        LogError("wsa: startup failed\n");
}

WSA_CLEAN::~WSA_CLEAN()
{
    if (WSACleanup() != 0)
        LogError("wsa: cleanup failed\n");
}
