#pragma once
// COM start-up as the video exporter calls it. Nothing here has apartments: the calls succeed
// and do nothing, so the exporter's pairing of them stays as written.

#include "Platform/Win32/Win32Types.h"

#define COINIT_MULTITHREADED 0x0
#define COINIT_APARTMENTTHREADED 0x2

HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
void CoUninitialize();
