// GAME::GAME_APPLICATION: the application base. A window section that owns the services every
// presentation needs (the renderer, the 2D pages, the texture section, the scene loader, the
// slide manager, the animation blend table, the light registry, the clip contexts and the file
// access) and runs the frame clock: once per pass of the message loop Frame measures the time
// since the last frame, turns it into a step (0 to 0.1 s, or the fixed step), calls FrameHook
// with the step and the animation time, and ends the frame through the renderer.
//
// It is the owner that everything below it reaches: the items and the slide manager see it as
// GAME::NODE_OWNER (and through it the renderer's scene owner and the texture section's owner),
// loaded 3D models and the scene loader as RENDER::MODEL_OWNER, the script functions as
// GAME::SCRIPT_OWNER.
//
//   GAME::GAME_APPLICATION application;          // renderer made, display modes listed, no device
//   application.AttachScriptState(CreateScriptState());
//   application.CreateMainWindow(true, true);    // Initialize runs inside: device, 2D pages, cache
//   ... message loop: application.Frame() when the queue is empty ...
//   WM_CLOSE -> Deinitialize: the renderer is shut down and deleted
#pragma once

#include <cstdint>
#include <vector>

#include "GameLIB/Window/WinSection.h"
#include "Render/LightRegistry.h"
#include "Render/Render2D.h"
#include "Render/RenderInterface.h"
#include "RenderLIB/Anima/BlendBuffer.h"
#include "RenderLIB/SlimLoader/SlimLoader.h"
#include "RenderLIB/TexLoader/TexdbSection.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/ClipContext.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"
#include "vfs/Root.h"

struct lua_State;

namespace CORE {
class FRAME_TIMER;
}

namespace GAME {

class GAME_APPLICATION : public MT_CORE::WIN_SECTION, public NODE_OWNER, public SCRIPT_OWNER {
public:
    // Starts the process timer unless it runs, gives the texture section and the slide manager
    // their owner, makes the renderer (a null renderer is the fatal error "pRender") and lists
    // the adapter's display modes.
    GAME_APPLICATION();
    // Releases the members in the reverse of their order, after the slide manager has let go of
    // its items. A renderer that Deinitialize never deleted is deleted here, after them.
    ~GAME_APPLICATION() override;

    // Logs "GAME : Initialize\n", starts the renderer on the display settings ("Failed to init
    // Render\n" when it cannot, and the application carries on), the 2D pages and the package's
    // texture cache.
    void Initialize() override;
    // Lets the slide manager go (Deinitialize), then ReleaseRenderer.
    void Deinitialize() override;
    // One frame of the clock: see GameClock.cpp.
    void Frame() override;
    // The frame's work, with the step and the animation time in seconds; nothing here.
    virtual void FrameHook(double, double) {}

    // Makes the renderer through the renderer factory when there is none.
    void CreateRender();
    // Starts the clock again from 0.
    void ResetClock();
    // Forgets the blended clips of the model updated last; 3D objects call it after their update.
    void ResetAnimationTable() { BlendBuffer.Reset(); }

    // The script state of the run (start-up creates it; null detaches): the state's owner becomes
    // this application, and the calls of items and the slide manager into the slide scripts go
    // to it. Without a state those calls do nothing.
    void AttachScriptState(lua_State* L);

    // --- NODE_OWNER (with the renderer's scene owner and the texture section's owner) ---
    // The renderer, for everything that makes or draws with renderer objects. A script function
    // that asks for it while its device is not running (before the show's window opens, after
    // it closed) is refused there, as by RequireRenderer; the engine's own calls get it as it is.
    RENDER::RENDER_INTERFACE* GetRenderInterface() override
    {
        if (!IsRendererRunning())
            RefuseScriptWithoutRenderer();
        return pRender;
    }
    void RequireRenderer() override
    {
        if (!IsRendererRunning())
            RefuseScriptWithoutRenderer();
    }
    // Whether the renderer's device runs: from Initialize until Deinitialize.
    bool IsRendererRunning() const { return pRender && pRender->State == RENDER::RENDER_STATE_RUNNING; }
    void ReleaseSectionTexture(RENDER::TEXTURE* texture) override { TextureSection.ReleaseTexture(texture); }
    RENDER::LIGHT_REGISTRY* GetLightRegistry() override { return &LightRegistry; }
    VFS::ROOT& GetFileSystemRoot() override { return Root; }
    RENDER::TEXDB_SECTION& GetTextureSection() override { return TextureSection; }
    ANIMA::BLEND_BUFFER& GetBlendBuffer() override { return BlendBuffer; }
    SLIM_LOADER::LOADER* GetSceneLoader() override { return &Loader; }
    double GetAnimationTime() override { return dAnimationTime; }
    // The slide manager's main camera.
    CAMERA* GetCamera() override { return &SlideManager.Camera.Main; }
    CLIP_CONTEXT_STACK& GetClipContextStack() override { return ClipContexts; }
    // The size the show is drawn at: the renderer's back buffer once its device runs, the
    // display-mode size before.
    int GetWindowWidth() override;
    int GetWindowHeight() override;
    // The target screen size of the display settings.
    int GetDesignScreenWidth() override { return VideoSettings.nTargetScreenWidth; }
    int GetDesignScreenHeight() override { return VideoSettings.nTargetScreenHeight; }
    bool IsLoading() override { return SlideManager.bLoading; }
    // Also the script functions' slide manager.
    SLIDEMANAGER& GetSlideManager() override { return SlideManager; }
    SCRIPT_CALLS& GetScriptCalls() override { return ScriptHost; }

    // --- SCRIPT_OWNER ---
    VFS::CHAR_ISTREAM* GetScriptData(const std::string& name) override { return SlideManager.GetScriptData(name); }
    void RecordScenarioAction(int kind, const std::string& slide, const std::string& function, int argument) override
    {
        SlideManager.Scenario.RecordScenarioAction(kind, slide, function, argument);
    }
    // The file access once a package has been opened.
    VFS::ROOT* GetRoot() override { return Root.HasPackage() ? &Root : nullptr; }
    RENDER::VIDEO_SETTINGS& GetVideoSettings() override { return VideoSettings; }
    // A script's requests: honoured in play; while the show steps by video frames they only
    // leave an information line, so a script cannot slow, stall or unfix a video.
    void RequestFixedFPSEnable(bool enable) override;
    void RequestFixedFPSLimit(double framesPerSecond) override;

    // The frame loop's fixed stepping: on or off, and its step in seconds.
    void SetFixedFPSEnable(bool enable) { bFixedFPS = enable; }
    void SetFixedFrameTime(double seconds) { dFixedFrameTime = seconds; }
    // Whether the show's clock steps by one video frame a frame, whatever a script asks: true
    // while a video is made. Never here; the presentation application knows.
    virtual bool IsSteppingByVideoFrames() const { return false; }

    // Test hooks. The factory makes the renderer of applications constructed after it is set
    // (null restores CreateRenderer); the previous factory is returned. The timer replaces the
    // process timer as the clock's source (null restores it); call ResetClock after.
    using RENDERER_FACTORY = RENDER::RENDER_INTERFACE* (*)();
    static RENDERER_FACTORY SetRendererFactory(RENDERER_FACTORY factory);
    void SetFrameTimer(CORE::FRAME_TIMER* timer) { pFrameTimer = timer; }

    double dRealTime = 0.0; // sum of the clamped real-time steps (seconds)
    double dPrevRealTime = 0.0;
    double dAnimationTime = 0.0; // sum of the steps handed to FrameHook: the show's clock
    double dPrevAnimationTime = 0.0;
    double dFixedFrameTime = double(0.0166f);
    float fSpeed = 1.0f; // factor on the real-time step
    bool bFixedFPS = false;
    RENDER::RENDER2D Render2D;
    RENDER::TEXDB_SECTION TextureSection;
    SLIM_LOADER::LOADER Loader{this};
    SLIDEMANAGER SlideManager;
    ANIMA::BLEND_BUFFER BlendBuffer; // 2048 entries
    RENDER::LIGHT_REGISTRY LightRegistry;
    lua_State* pScriptState = nullptr;
    std::vector<RENDER::DISPLAY_MODE> DisplayModes;
    RENDER::DISPLAY_MODE CurrentDisplayMode;
    CLIP_CONTEXT_STACK ClipContexts;
    int32_t nPageCount = 3; // the 2D pages' settings
    int32_t nPageSize = 16384;
    int64_t nStopwatch = 0;  // minus the start tick while the clock runs
    double dLastClock = 0.0; // the clock reading of the previous frame (seconds)
    VFS::ROOT Root;          // the open package and its folder

protected:
    // The end of Deinitialize, once the slide manager has let go of what it drew with: logs
    // "GAME : Deinitialize\n", clears the texture section, stops the 2D pages, shuts the renderer
    // down and deletes it. An application that lets its show go in an order of its own (the
    // presentation application: the show, then the fonts) ends its Deinitialize with it, so that
    // the slide manager is let go once.
    void ReleaseRenderer();

private:
    // SCRIPT::RefuseWithoutRenderer with the reason there is no renderer now.
    void RefuseScriptWithoutRenderer() const;
    // Seconds since the clock's start; the time the reading itself takes is left out.
    double ReadClock();
    uint64_t ReadTicks();
    double TicksPerSecond();

    SCRIPT_HOST ScriptHost{nullptr};
    CORE::FRAME_TIMER* pFrameTimer = nullptr;
};

} // namespace GAME
