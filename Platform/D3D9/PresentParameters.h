#pragma once
// Present parameters checked as Direct3D 9's CreateDevice and Reset check them, with the
// values Direct3D fills in (back buffer size and format, back buffer count).

#include <string>

#include "Platform/D3D9/D3D9Types.h"

namespace D3D9 {

// window: the device window, null for a headless device (whose back buffer size must then be
// given). On failure, why says what was refused.
HRESULT CheckPresentParameters(D3DPRESENT_PARAMETERS* params, HWND window, std::string* why);

// The display mode a full-screen device switches to: the adapter mode of the back buffer's
// size and depth, with the requested refresh rate or, for the default rate 0, the first one.
bool FindFullscreenMode(const D3DPRESENT_PARAMETERS& params, D3DDISPLAYMODE* mode);

}  // namespace D3D9
