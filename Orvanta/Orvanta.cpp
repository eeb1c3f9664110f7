// The presentation application: opening a package, starting the show, input, and the end of the
// show. The loading screen and the frames are in OrvantaFrame.cpp.
#include "Orvanta/Orvanta.h"

#include <algorithm>

#include "BitmapAndTexLIB/TexBuildHelpers/TextureBuilder.h"
#include "Core/NewBug/NewBug.h"
#include "GameLIB/Window/WindowClass.h"
#include "Orvanta/CommandLine.h"
#include "Orvanta/MainDlg.h"
#include "Orvanta/MessageLoop.h"
#include "Platform/Win32/WinUser.h"
#include "Render/OwnerApplication.h"
#include "Render/RenderInterface.h"
#include "Render/RenderSurfaces.h"
#include "SlideNodesLIB/Fonts/FontSystem.h"
#include "SlideNodesLIB/Nodes/ProgramFlags.h"
#include "SlideNodesLIB/Script/AppSettings.h"

namespace GAME {

// Default texture quality is high; PrepareShow overwrites it with the quality the show starts
// with.
int32_t nTextureQuality = 2;
// 16 / 9, kept until the display choices compute the aspect from the show's size.
float fCameraAspect = 1.7777778f;
const float fCameraFov = 32.524f;
// Default load bar spans x from -0.8 to 0.8, just above the bottom edge at -1.
float fLoadBarX = -0.8f;
float fLoadBarY = -0.85f;
float fLoadBarWidth = 1.6f;
float fLoadBarHeight = 0.05f;

namespace {

constexpr int IDI_PROGRAM = 100; // the program's icon
constexpr uint32_t VK_ESCAPE_KEY = 0x1B;
constexpr uint32_t VK_F9_KEY = 0x78;
constexpr uint32_t VK_F10_KEY = 0x79;

// "Rendering video in progress. Please wait" and the ellipsis of the Windows code page.
const char VideoTitle[] = "Rendering video in progress. Please wait\x85";

} // namespace

ORVANTA::ORVANTA() = default;

// The counted references are dropped explicitly, the exporter first, then the capture buffer, the
// video target and the loading screen's textures.
ORVANTA::~ORVANTA()
{
    pVideoCreator = nullptr;
    pCaptureBuffer.reset();
    pVideoTarget.reset();
    pSplashTexture.reset();
    pLoadBarTexture.reset();
    pLoadBarBgTexture.reset();
}

void ORVANTA::OnOpen(const std::string& path)
{
    // The package opens before its script runs. The SETTINGS_SCRIPT_RUN guard lasts for the
    // script, so an Exit in it posts the quit message instead of closing a window.
    Root.OpenPackage(path);
    if (pScriptState) {
        const SETTINGS_SCRIPT_RUN settings(*this);
        RunScript(pScriptState, "scripts\\videosettings.lua");
    }
    // The command line runs after the script, so in editor or video mode it overrides whatever the
    // script chose.
    if (CmdLineSettings.bEditor || CmdLineSettings.bVideo)
        TakeDisplaySettingsFromCommandLine();
    // The video page is refreshed so the dialog shows the settings just taken.
    if (pStartDlg) {
        pStartDlg->VideoPage.Refresh();
        pStartDlg->VideoPage.SetVSyncBox();
    }
}

void ORVANTA::TakeDisplaySettingsFromCommandLine()
{
    VideoSettings.bShowStartDialog = CmdLineSettings.bStartDlg;
    VideoSettings.bFullScreen = CmdLineSettings.bFullScreen;
    VideoSettings.bFullScreenWindow = CmdLineSettings.bFullScreenWindow;
    // In video mode the show renders at the video's size while the window opens at the command
    // line's window size. For example, a 1920 x 1080 video plays in a 960 x 540 window.
    if (CmdLineSettings.bVideo) {
        VideoSettings.nWidth = CmdLineSettings.nVideoWidth;
        VideoSettings.nHeight = CmdLineSettings.nVideoHeight;
    } else {
        VideoSettings.nWidth = CmdLineSettings.nWidth;
        VideoSettings.nHeight = CmdLineSettings.nHeight;
    }
    VideoSettings.nWindowWidth = CmdLineSettings.nWidth;
    VideoSettings.nWindowHeight = CmdLineSettings.nHeight;
    SlideManager.UpdateViewport();
}

void ORVANTA::Exit()
{
    // With no settings script running, a window exists to close. During the script, the exit is
    // recorded so StartShow refuses, and the loop ends.
    if (!bRunningSettings) {
        Close();
        return;
    }
    bExitAsked = true;
    PostQuitMessage(0);
}

void ORVANTA::StartShow(int32_t quality)
{
    // A script's exit blocks the show. A refused choice returns before the dialog is touched, so
    // the user can choose again.
    if (bExitAsked || !PrepareShow(quality))
        return; // the dialog stays up for another choice
    // Only the dialog's window goes here. The object survives until TitleWindow, which still reads
    // its file name, and the loop draws no frames until then.
    if (pStartDlg)
        pStartDlg->DestroyForShow();
    CreateMainWindow(true, !CmdLineSettings.bVideo);
    // A failed window creation leaves hWnd null, and TitleWindow returns on it too.
    if (hWnd)
        SendMessageA(hWnd, WM_SETICON, ICON_SMALL,
                     reinterpret_cast<LPARAM>(LoadIconA(MT_CORE::GetModuleInstance(), MAKEINTRESOURCEA(IDI_PROGRAM))));
    TitleWindow();
}

bool ORVANTA::PrepareShow(int32_t quality)
{
    LOG_INFO("StartShow\n");
    if (!pStartDlg)
        TakeDisplaySettingsWithoutDialog();
    else if (!TakeDisplaySettingsFromDialog())
        return false;
    if (!KeepShowSizeMakeable())
        return false;
    SlideManager.UpdateViewport();
    TextureSection.AddFolder("textures/");
    nTextureQuality = quality;
    SetTextureQuality(quality);
    // Antialiasing is kept only at the highest quality, 2.
    if (quality != 2)
        VideoSettings.nAntialiasing = 0;
    VideoSettings.nBitsPerPixel = 32;
    return true;
}

bool ORVANTA::TakeDisplaySettingsFromDialog()
{
    SetSoundEnabled(true);
    SCRIPT::SetVoiceOver(1);
    SCRIPT::SetVideoTexturesEnabled(pStartDlg->VideoPage.bVideoTextures);
    // The page refuses a window size below 1 (logged) and leaves the settings as they were.
    return pStartDlg->VideoPage.TakeChoices(VideoSettings, &fCameraAspect);
}

void ORVANTA::TakeDisplaySettingsWithoutDialog()
{
    SetSoundEnabled(true);
    SCRIPT::SetVoiceOver(1);
    SCRIPT::SetVideoTexturesEnabled(true);
    if (VideoSettings.bFullScreen) {
        // Full screen takes the current display mode for both the show and the window, placed at
        // the origin.
        VideoSettings.nWidth = VideoSettings.nWindowWidth = CurrentDisplayMode.Width;
        VideoSettings.nHeight = VideoSettings.nWindowHeight = CurrentDisplayMode.Height;
        VideoSettings.nWindowX = VideoSettings.nWindowY = 0;
        VideoSettings.nRefreshRate = CurrentDisplayMode.RefreshRate;
    } else if (VideoSettings.bFullScreenWindow) {
        // A full-screen window covers the virtual screen, or the second listed monitor when there
        // are two or more. For example, rcMonitor {1920, 0, 3840, 1080} gives x 1920 and a size of
        // 1920 x 1080.
        RECT area = {0, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
        if (Monitors.size() >= 2)
            area = Monitors[1].rcMonitor;
        VideoSettings.nWindowX = area.left;
        VideoSettings.nWindowY = area.top;
        VideoSettings.nWidth = VideoSettings.nWindowWidth = area.right - area.left;
        VideoSettings.nHeight = VideoSettings.nWindowHeight = area.bottom - area.top;
    }
    // A height of 0 leaves the aspect as it was rather than dividing by zero.
    if (VideoSettings.nHeight > 0)
        fCameraAspect = float(VideoSettings.nWidth) / float(VideoSettings.nHeight);
}

bool ORVANTA::KeepShowSizeMakeable()
{
    // A video's size is the command line's, checked where the video begins.
    if (CmdLineSettings.bVideo || !pRender || DeviceMakesShowSize())
        return true;
    // With the dialog up, the size is refused and nothing is changed.
    if (pStartDlg) {
        LogShowSizeRefused();
        return false;
    }
    TakeScreenSizeForShow();
    return true;
}

ORVANTA::WINDOW_SIZE ORVANTA::OpeningWindowSize() const
{
    // A window size of 0 takes the show's size when the window opens.
    const RENDER::VIDEO_SETTINGS& settings = VideoSettings;
    // A window width of 0 with a show width of 1280 opens the window 1280 wide.
    return {settings.nWindowWidth > 0 ? settings.nWindowWidth : settings.nWidth,
            settings.nWindowHeight > 0 ? settings.nWindowHeight : settings.nHeight};
}

bool ORVANTA::DeviceMakesShowSize() const
{
    const WINDOW_SIZE window = OpeningWindowSize();
    // The back buffer and the window must both fit, since their sizes may differ.
    return RENDER::CanMakeTexture(*pRender, VideoSettings.nWidth, VideoSettings.nHeight) &&
           RENDER::CanMakeTexture(*pRender, window.Width, window.Height);
}

void ORVANTA::LogShowSizeRefused() const
{
    const WINDOW_SIZE window = OpeningWindowSize();
    LOG_ERROR("StartShow: no show in a %d x %d window: width and height must be 1 to %d\n", window.Width, window.Height,
              RENDER::LargestTextureSide(*pRender));
}

void ORVANTA::TakeScreenSizeForShow()
{
    const WINDOW_SIZE window = OpeningWindowSize();
    const int32_t largest = RENDER::LargestTextureSide(*pRender);
    // Each side is clamped to 1 to largest. With a largest side of 4096, a 5120 screen gives 4096
    // and a reported 0 gives 1.
    const int32_t width = std::clamp(int32_t(CurrentDisplayMode.Width), 1, largest);
    const int32_t height = std::clamp(int32_t(CurrentDisplayMode.Height), 1, largest);
    LOG_ERROR("StartShow: a %d x %d window cannot be made (width and height 1 to %d); the screen's %d x %d is "
              "taken\n",
              window.Width, window.Height, largest, width, height);
    SetShowSize(width, height);
}

void ORVANTA::SetShowSize(int32_t width, int32_t height)
{
    VideoSettings.nWidth = VideoSettings.nWindowWidth = width;
    VideoSettings.nHeight = VideoSettings.nWindowHeight = height;
    // The only caller here clamps the height to at least 1, so this division cannot be by zero.
    fCameraAspect = float(width) / float(height);
    SlideManager.UpdateViewport();
}

void ORVANTA::TitleWindow()
{
    if (!hWnd)
        return;
    // The title comes from the page before the dialog is deleted. Nulling pStartDlg is what lets
    // the message loop start drawing frames.
    if (pStartDlg) {
        SetWindowTextA(hWnd, (pStartDlg->MainPage.FileName + " - " + AppTitle).c_str());
        delete pStartDlg;
        pStartDlg = nullptr;
    } else if (!VideoSettings.bFullScreen && !VideoSettings.bFullScreenWindow) {
        SetWindowTextA(hWnd, CmdLineSettings.bVideo ? VideoTitle : AppTitle);
    }
}

void ORVANTA::ReleaseLoadingScreen()
{
    RENDER::RENDER_INTERFACE* render = pRender;
    // Pointers to the members let the loop null each one in place.
    for (RENDER::VERTEXBUFFER** quad : {&pSplashQuad, &pLoadBarBgQuad, &pLoadBarQuad}) {
        // The pointers are nulled even without a renderer, so no stale quad is kept.
        if (*quad && render)
            render->UnloadVertexBuffer(*quad);
        *quad = nullptr;
    }
    for (REF_PTR<RENDER::TEXTURE>* texture : {&pSplashTexture, &pLoadBarTexture, &pLoadBarBgTexture}) {
        if (render)
            RENDER::GiveBackTextureIfLast(this, texture->Holder());
        // The reference is dropped in every case, even when no renderer is left to receive the
        // texture.
        texture->reset();
    }
}

void ORVANTA::Deinitialize()
{
    // Video objects exist only in video mode, so they are released only then.
    if (CmdLineSettings.bVideo)
        ReleaseVideoObjects();
    ReleaseLoadingScreen();
    SlideManager.Deinitialize();
    LightRegistry.Clear();
    FONTSYSTEM::Shutdown();
    LOG_INFO("ORVANTA: Deinitialize\n");
    // The renderer goes last, after everything that hands resources back to it.
    ReleaseRenderer();
}

bool ORVANTA::ForwardsInput() const
{
    return !CmdLineSettings.bVideo;
}

template <class... PARAMETERS, class... ARGUMENTS>
void ORVANTA::ForwardToSlides(void (SLIDE_INPUT::*operation)(PARAMETERS...), ARGUMENTS... arguments)
{
    // Calls the chosen SLIDE_INPUT member on the slide manager's input with the forwarded
    // arguments.
    if (ForwardsInput())
        (SlideManager.Input.*operation)(arguments...);
}

void ORVANTA::OnMouseLeftDown(float x, float y)
{
    ForwardToSlides(&SLIDE_INPUT::OnLeftButtonDown, x, y);
}

void ORVANTA::OnMouseLeftUp(float x, float y)
{
    ForwardToSlides(&SLIDE_INPUT::OnLeftButtonUp, x, y);
}

void ORVANTA::OnMouseMove(float x, float y)
{
    ForwardToSlides(&SLIDE_INPUT::OnMouseMove, x, y);
}

void ORVANTA::OnMouseRightDown(float x, float y)
{
    ForwardToSlides(&SLIDE_INPUT::OnRightButtonDown, x, y);
}

void ORVANTA::OnMouseRightUp(float x, float y)
{
    ForwardToSlides(&SLIDE_INPUT::OnRightButtonUp, x, y);
}

void ORVANTA::OnMouseMiddleDown(float x, float y)
{
    ForwardToSlides(&SLIDE_INPUT::OnMiddleButtonDown, x, y);
}

void ORVANTA::OnMouseMiddleUp(float x, float y)
{
    ForwardToSlides(&SLIDE_INPUT::OnMiddleButtonUp, x, y);
}

void ORVANTA::OnMouseLeave()
{
    ForwardToSlides(&SLIDE_INPUT::OnMouseLeave);
}

void ORVANTA::OnKeyDown(uint32_t key)
{
    ForwardToSlides(&SLIDE_INPUT::SendKeyDownEvent, int32_t(key));
}

// The player's own keys act on the key-up, after the slides have it: F9 saves a screenshot (in
// video mode it does nothing), Escape closes unless a script bound its key-up, F10 always closes.
void ORVANTA::OnKeyUp(uint32_t key)
{
    // The slides receive the key-up before the player acts on it.
    ForwardToSlides(&SLIDE_INPUT::SendKeyUpEvent, int32_t(key));
    if (key == VK_F9_KEY) {
        if (pRender && !CmdLineSettings.bVideo)
            pRender->bScreenshotRequested = true;
        // F9 returns here, so it never closes the show.
        return;
    }
    // Escape closes only when no script has bound its key-up; F10 closes regardless of bindings.
    if (key == VK_ESCAPE_KEY && SlideManager.Input.GetBindings().KeyUp.count(int32_t(key)) == 0)
        Exit();
    else if (key == VK_F10_KEY)
        Exit();
}

void ORVANTA::OnChar(uint32_t code)
{
    ForwardToSlides(&SLIDE_INPUT::SendCharEvent, int32_t(code));
}

} // namespace GAME
