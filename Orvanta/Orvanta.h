// GAME::ORVANTA: the presentation application, the one GAME::GAME_APPLICATION of the process.
//
// It answers the start dialog (OnOpen opens a package and runs its video-settings script,
// StartShow creates the main window) and the slide manager (Exit closes the window; slide
// creation is only announced). Its Initialize, run while the main window is created, starts the
// fonts, the device and the loading screen. FrameHook then runs the loading phase, exactly 100
// frames in which "scripts\init.lua" builds the slides through Initialize(0) .. Initialize(99)
// under a splash and a growing load bar, and after it the running phase: lights, key input,
// camera, update, pick pass, clear, slides, pointer input. In video mode the clock steps by one
// video frame from the first loading frame on, whatever the scripts ask, and every running frame
// is drawn into an off-screen target, captured, handed to the video exporter and shown in the
// window; no input reaches the slides. When the window closes the exporter finalizes the video,
// or discards it when the export failed.
//
//   GAME::ORVANTA application;
//   application.SlideManager.SetResponders(&application, &application);
//   application.AttachScriptState(CreateScriptState());
//   application.OnOpen("/shows/demo.qsx");      // display settings from the package's script
//   application.StartShow(2);                    // window, device, loading screen
//   ... message loop: Frame() ...
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameLIB/GameApplication.h"
#include "Orvanta/PageResponders.h"
#include "Orvanta/Startup.h"
#include "Orvanta/VideoExport/VideoCreator.h"
#include "ReferenceHelper.h"
#include "Render/RenderLight.h"

namespace RENDER {
class OFFSCREEN_BUFFER;
class RENDER_TARGET;
class TEXTURE;
class VERTEXBUFFER;
} // namespace RENDER

namespace GAME {

// Texture quality of the show: 0 low, 1 middle, 2 high (Bitmap builder limits sizes below 2).
extern int32_t nTextureQuality;
// The aspect the main camera starts with, and its field of view in degrees.
extern float fCameraAspect;
extern const float fCameraFov;
// The load bar's rectangle, x and y from -1 to 1; Initialize sets it from the background image.
extern float fLoadBarX;
extern float fLoadBarY;
extern float fLoadBarWidth;
extern float fLoadBarHeight;

class ORVANTA : public GAME_APPLICATION,
                public MAIN_PAGE_RESPONDER,
                public VIDEO_PAGE_RESPONDER,
                public CREATE_SLIDE_RESPONSE,
                public APP_RESPONSE {
public:
    // Loading frames of the show: Initialize is called with 0 .. LOAD_STEPS - 1.
    static constexpr int32_t LOAD_STEPS = 100;

    ORVANTA();
    ~ORVANTA() override;

    // --- MAIN_PAGE_RESPONDER ---
    void OnOpen(const std::string& path) override;
    void StartShow(int32_t quality) override;
    // StartShow up to its window: the display choices (the start dialog's, or the settings'
    // own), the viewport, the "textures/" folder and the texture quality. False when the dialog
    // refuses its choices.
    bool PrepareShow(int32_t quality);

    // --- CREATE_SLIDE_RESPONSE: nothing to show while slides are made ---
    void OnCreateSlideBegin(const std::string&) override {}
    void OnCreateSlideEnd() override {}
    void OnSetSlidesLoadCount(int) override {}

    // --- APP_RESPONSE ---
    // Closes the window, which ends the program. The package's video-settings script runs before
    // the show's window exists, so there is none to close: Exit from it ends the program without
    // starting the show, through the quit message that closing the window would have posted.
    void Exit() override;
    // Whether a script asked to end the program before the show's window opened.
    bool IsExitAsked() const { return bExitAsked; }

    // Marks, for its scope, a run of the package's video-settings script: an Exit in it then ends
    // the program before the show. OnOpen runs the script inside one; the script fuzz harness runs
    // its settings inputs inside one too, so that they meet what the script meets in the player.
    class SETTINGS_SCRIPT_RUN {
    public:
        explicit SETTINGS_SCRIPT_RUN(ORVANTA& application_) : application(application_)
        {
            application.bRunningSettings = true;
        }
        ~SETTINGS_SCRIPT_RUN() { application.bRunningSettings = false; }
        SETTINGS_SCRIPT_RUN(const SETTINGS_SCRIPT_RUN&) = delete;
        SETTINGS_SCRIPT_RUN& operator=(const SETTINGS_SCRIPT_RUN&) = delete;

    private:
        ORVANTA& application;
    };

    void Initialize() override;
    // The slide manager's part of Initialize: its built-in items (and the XML library), then the
    // main camera. Also what starts the manager again after its Deinitialize.
    void StartSlides();
    // The video objects and the loading screen go, then the slide manager (once: its items give
    // their fonts and textures back), the lights and the font system, then the renderer
    // (GAME_APPLICATION::ReleaseRenderer).
    void Deinitialize() override;
    void FrameHook(double step, double time) override;
    // In video mode (with a frame rate): the clock steps by 1 / fps from the first loading frame
    // to the last frame, and a script's requests for fixed stepping are ignored.
    bool IsSteppingByVideoFrames() const override;
    // Unloads the loading screen's quads and the textures only this application holds.
    void ReleaseLoadingScreen();

    // Window input goes to the slide manager's queues, never in video mode. Key-ups also serve
    // the player's own keys: F9 a screenshot, Escape (unless a script bound it) and F10 close.
    void OnMouseLeftDown(float x, float y) override;
    void OnMouseLeftUp(float x, float y) override;
    void OnMouseMove(float x, float y) override;
    void OnMouseRightDown(float x, float y) override;
    void OnMouseRightUp(float x, float y) override;
    void OnMouseMiddleDown(float x, float y) override;
    void OnMouseMiddleUp(float x, float y) override;
    void OnMouseLeave() override;
    void OnKeyDown(uint32_t key) override;
    void OnKeyUp(uint32_t key) override;
    void OnChar(uint32_t code) override;

    // The exporter of video mode (counted; null leaves the frames unwritten).
    void SetVideoCreator(VIDEOCREATOR* creator) { pVideoCreator = creator; }
    VIDEOCREATOR* GetVideoCreator() const { return pVideoCreator.get(); }
    // Why the video could not be made in full ("video: <step>: <reason>"); empty while all went
    // well or outside video mode.
    std::string GetVideoFailure() const;

    REF_PTR<RENDER::TEXTURE> pSplashTexture;
    REF_PTR<RENDER::TEXTURE> pLoadBarTexture;
    REF_PTR<RENDER::TEXTURE> pLoadBarBgTexture;
    RENDER::VERTEXBUFFER* pSplashQuad = nullptr;
    RENDER::VERTEXBUFFER* pLoadBarBgQuad = nullptr;
    RENDER::VERTEXBUFFER* pLoadBarQuad = nullptr;
    int32_t nLoadStep = 0;
    REF_PTR<RENDER::RENDER_TARGET> pVideoTarget;
    REF_PTR<RENDER::OFFSCREEN_BUFFER> pCaptureBuffer;
    RENDER::VERTEXBUFFER* pPreviewQuad = nullptr;
    REF_PTR<VIDEOCREATOR> pVideoCreator;
    std::vector<RENDER::LIGHT> Lights;
    MONITOR_LIST Monitors;
    std::string VideoFailure; // a refusal of the application's own, before the exporter's
    bool bExitAsked = false;         // Exit from the video-settings script
    bool bRunningSettings = false;   // OnOpen runs the video-settings script

private:
    void TakeDisplaySettingsFromCommandLine();
    bool TakeDisplaySettingsFromDialog();
    void TakeDisplaySettingsWithoutDialog();
    // Whether the window and its back buffer fit the device (each side 1 to its largest texture
    // side). Without the start dialog a size that does not fit (a script's SetScreenSize(100000,
    // 100000), say) gives way to the screen's own size, with an error line, so that the show
    // still opens; the dialog refuses it and stays up for another choice.
    bool KeepShowSizeMakeable();
    struct WINDOW_SIZE {
        int32_t Width;
        int32_t Height;
    };
    // The size the window opens at.
    WINDOW_SIZE OpeningWindowSize() const;
    // Whether the device makes a back buffer of the show's size and a window of the opening size.
    bool DeviceMakesShowSize() const;
    // The start dialog's refusal: an error line; the settings stay for another choice.
    void LogShowSizeRefused() const;
    // Without the dialog: the screen's size, within the device's largest side, replaces the show's
    // and the window's, with an error line.
    void TakeScreenSizeForShow();
    // The show's and the window's size, the camera's aspect and the viewport, together.
    void SetShowSize(int32_t width, int32_t height);
    void TitleWindow();

    void CreateLoadingScreen();
    void LoadLoadingPicture(RENDER::TEXTURE*& texture, const char* name, uint32_t& width, uint32_t& height);
    void CreateVideoObjects();
    void ReleaseVideoObjects();
    void LoadingFrame();
    void RunningFrame(double step, double time);
    void DrawLoadingQuads();
    void WriteLoadBar();
    void EndLoading();
    // Sets the clock to fixed steps of 1 / fps (single precision) in video mode; nothing otherwise.
    void SetVideoFrameStep();
    void CaptureVideoFrame();
    // Draws a full-screen or loading quad with its texture, opaque white, blended by alpha.
    void DrawQuad(RENDER::VERTEXBUFFER* quad, RENDER::TEXTURE* texture);
    // Whether window input reaches the show: never in video mode, which plays on its own.
    bool ForwardsInput() const;
    // Every input operation passes its event to the slide manager's input queues through here, so
    // the question above is asked in one place.
    template <class... PARAMETERS, class... ARGUMENTS>
    void ForwardToSlides(void (SLIDE_INPUT::*operation)(PARAMETERS...), ARGUMENTS... arguments);
};

} // namespace GAME
