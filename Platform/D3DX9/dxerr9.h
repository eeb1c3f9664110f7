#pragma once
// The DirectX error-name lookup: the symbolic name of an HRESULT ("D3DERR_DEVICELOST").

#include "Platform/Win32/Win32Types.h"

// "Unknown" for a value that is no DirectX or common COM result.
const char* DXGetErrorString9A(HRESULT hr);
#define DXGetErrorString9 DXGetErrorString9A
