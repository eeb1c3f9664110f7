/*
 * Both COM set-up calls succeed without doing anything.
 */
#include "Platform/MediaFoundation/objbase.h"

HRESULT CoInitializeEx(LPVOID, DWORD) { return S_OK; }

void CoUninitialize() {}
