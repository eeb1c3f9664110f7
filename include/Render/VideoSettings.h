// RENDER::VIDEO_SETTINGS: how the show is displayed. The application's window section owns one;
// the renderer copies the whole record when it starts its device and works from its copy.
#pragma once

#include <cstdint>

#include "Platform/Win32/Win32Types.h"

namespace RENDER {

struct VIDEO_SETTINGS {
    bool bFullScreen = false;        // exclusive full screen
    bool bVSync = false;             // present with interval one, else immediately
    bool bFullScreenWindow = false;  // borderless window covering one monitor
    int32_t nWidth = 640;            // display-mode width: the screen size the show is rendered for
    int32_t nHeight = 480;
    int32_t nWindowWidth = 0;        // window client size
    int32_t nWindowHeight = 0;
    int32_t nWindowX = 0;            // window position
    int32_t nWindowY = 0;
    int32_t nBitsPerPixel = 32;      // colour depth of the full-screen mode
    int32_t nRefreshRate = 85;       // refresh rate of the full-screen mode in Hz
    int32_t nAntialiasing = 0;       // 0 none, 1 to 8: 2 x level samples
    HWND hParentWindow = nullptr;    // host window of the main window
    // The window the renderer draws into; none makes a headless device that draws into its
    // off-screen back buffer of nWidth x nHeight.
    HWND hDeviceWindow = nullptr;
    bool bBorderlessWindow = false;
    bool bDepthOfField = false;      // the renderer's depth-of-field request
    bool bDrawFPS = false;
    bool bVSyncChange = false;       // the start dialog may change bVSync
    bool bShowStartDialog = true;
    int32_t nPixelsPerUnit = 50;
    int32_t nTargetScreenWidth = 0;  // the screen size the presentation was designed for
    int32_t nTargetScreenHeight = 0;
};

} // namespace RENDER
