// Socket-library start and clean-up. Linux sockets need neither: both calls succeed and do
// nothing, so that the system's start and stop run as they always do.
#pragma once

#include "Platform/Win32/Win32Types.h"

#ifndef MAKEWORD
#define MAKEWORD(low, high) ((WORD)(((BYTE)(low)) | (((WORD)((BYTE)(high))) << 8)))
#endif

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
};

// 0 on success, as the original calls.
int WSAStartup(WORD version, WSADATA* data);
int WSACleanup();
