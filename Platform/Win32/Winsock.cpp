/*
 * Both socket-library calls succeed at once; WSAStartup only zeroes the caller's record, when one
 * is given, and fills in versions and fixed text.
 */
#include "Platform/Win32/Winsock.h"

#include <cstring>

int WSAStartup(WORD version, WSADATA* data)
{
    if (data != nullptr) {
        std::memset(data, 0, sizeof *data);
        data->wVersion = version;
        data->wHighVersion = MAKEWORD(2, 2);
        std::strcpy(data->szDescription, "POSIX sockets");
        std::strcpy(data->szSystemStatus, "Running");
    }
    return 0;
}

int WSACleanup()
{
    return 0;
}
