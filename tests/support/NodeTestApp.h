// A stand-in for the application as the items see it (GAME::NODE_OWNER), for the tests of items
// and of whatever drives them:
// - the renderer, texture section and file-system root of TESTS::RENDER_OWNER, the renderer made
//   at construction and started headless on demand (StartRenderer);
// - a settable animation clock (SetTime, Advance) and frame helpers that update item trees, draw
//   their colour pass into the back buffer and their pick pass into a selection target, and read
//   the pixels back, by pixel or where the camera shows a world point (PixelAt, RgbAt);
// - the main camera, standing at (0, -4, 0) looking along +y with +z up and a horizontal field of
//   view of 90 degrees (scale 1), aspect width / height of the back buffer: the world point
//   (x, 0, z) lands at clip (x / 4, z x aspect / 4);
// - the clip-context stack, window and design sizes, the loading flag, the scene loader;
// - the real slide manager (`Manager`, SetApplication given this app), whose main camera is the
//   app's camera; a replay state is settable besides its real scenarios; RunFrame runs the
//   application's frame order over it, and Click queues a click through it for the next frame;
// - shorthands for what tests build most: a coloured test quad under a parent (AddQuad) and a
//   slide whose items show at the world origin, linked to the camera or not (SlideAtOrigin);
// - a recorder of the calls into slide scripts, whose bodies may change the item trees; it hands
//   the events to the manager's scenario recording as the script host does.
//
//   TESTS::NODE_TEST_APP app;                        // pick counter and statistics reset
//   ASSERT_TRUE(app.StartRenderer(64, 64));          // only for drawing
//   auto slide = app.Make<TESTS::TEST_NODE>("s", GAME::NODE_TYPE_DUMMY);
//   auto quad = app.Make<TESTS::TEST_QUAD_NODE>("q", 2.0f, 2.0f, 0xFFFF0000u);
//   slide->Link(quad.get());
//   TESTS::PIXELS frame = app.DrawFrame({slide.get()});
//   EXPECT_EQ(frame.RgbAt(32, 32), 0xFF0000u);
//
// Items made by Make are kept by the app and released (ReleaseResources, then their last
// reference) before the app goes, so a test need not break the parent-child cycles itself. The
// manager is de-initialised before the renderer goes.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "GameCamera.h"
#include "Render/LightRegistry.h"
#include "RenderLIB/Anima/BlendBuffer.h"
#include "RenderLIB/SlimLoader/SlimLoader.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/ClipContext.h"
#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "support/PackageWriter.h"
#include "support/RenderOwner.h"
#include "support/ScriptRecorder.h"

namespace D3D9 {
class ScopedAdapterOverrides;
}

namespace TESTS {

class TEMP_FOLDER;
class TEST_QUAD_NODE;

// Pixels read back, 0xAARRGGBB, rows top first.
struct PIXELS {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint32_t> Data;

    uint32_t At(int32_t x, int32_t y) const { return Data[static_cast<size_t>(y) * Width + x]; }
    uint32_t RgbAt(int32_t x, int32_t y) const { return At(x, y) & 0xFFFFFFu; }
};

// Back to a fresh program: the pick counter at 1 and every item statistic at 0.
void ResetNodeCounters();

// The slide manager with a replay state settable besides its real scenarios (for input tests
// that need a replay without a scenario file): stopping clears it and counts the stops. The stop
// button is the manager's own Scenario.StopButton.
class TEST_SLIDEMANAGER : public GAME::SLIDEMANAGER {
public:
    bool IsScenarioPlaying() override { return bScenarioPlaying || GAME::SLIDEMANAGER::IsScenarioPlaying(); }
    void StopScenario(bool fireStopEvent) override
    {
        ++ScenarioStops;
        if (bScenarioPlaying) {
            bScenarioPlaying = false;
            if (fireStopEvent)
                Scenario.FireScenarioStopEvent();
        }
        GAME::SLIDEMANAGER::StopScenario(fireStopEvent);
    }

    bool bScenarioPlaying = false;
    int ScenarioStops = 0;
};

class NODE_TEST_APP : public GAME::NODE_OWNER {
public:
    // Resets the node counters; makes the renderer (not started) and the camera.
    NODE_TEST_APP();
    // Releases the items made by Make, then the renderer.
    virtual ~NODE_TEST_APP();
    NODE_TEST_APP(const NODE_TEST_APP&) = delete;
    NODE_TEST_APP& operator=(const NODE_TEST_APP&) = delete;

    // Starts the renderer headless with a back buffer of this size, which is also the window
    // size and sets the camera's aspect.
    bool StartRenderer(int32_t width, int32_t height);
    // StartRenderer, the font system (the installed fonts, unless a test started it already;
    // shut down with the app), then the manager's Initialize (environment node, selection
    // target, statistics slide and text).
    bool StartShow(int32_t width, int32_t height);
    // Writes the package into a folder of the app's own and opens it in the root.
    void OpenPackage(const PACKAGE_WRITER& package);

    // A new item made with its arguments and this app as its owner (the last argument), kept
    // until the app goes.
    template <class ITEM, class... ARGS> REF_PTR<ITEM> Make(ARGS&&... args)
    {
        return Keep(new ITEM(std::forward<ARGS>(args)..., this));
    }
    // An item made by the test (whose constructor takes arguments after the owner), kept as Make
    // keeps its items.
    template <class ITEM> REF_PTR<ITEM> Keep(ITEM* made)
    {
        REF_PTR<ITEM> item(made);
        kept.emplace_back(item.get());
        return item;
    }

    void SetTime(double seconds) { Time = seconds; }
    void Advance(double seconds) { Time += seconds; }

    // The clock advanced by `step`, then each root updated under the identity.
    void UpdateFrame(const std::vector<GAME::NODE*>& roots, double step = 0.0);
    // UpdateFrame; the camera to the renderer; the back buffer cleared (colour and depth 1); the
    // colour pass of each root with alpha 1, then each collected layer in ascending order; the
    // back buffer read back.
    PIXELS DrawFrame(const std::vector<GAME::NODE*>& roots, double step = 0.0, uint32_t clearColor = 0xFF000000u);
    // One frame of the application after loading, on the clock advanced by `step`: the sun light
    // and the ambient colour to the renderer, the manager's key pass, the main camera applied,
    // the manager's Update, its pick pass, the clear with its back colour (depth 1, stencil 0),
    // its environment object, its Render, its pointer pass. Input is queued through the
    // manager's input operations.
    void RunFrame(double step = 0.0);
    // The back buffer as it stands.
    PIXELS ReadPixels();
    // The pick pass of the roots into a selection target of the back buffer's size cleared to 0
    // (layer 0, then each collected layer), read back. Layers other than 0 use the alphas of the
    // last colour pass, as in a frame.
    PIXELS PickFrame(const std::vector<GAME::NODE*>& roots);
    // The back-buffer pixel where the camera shows a world point.
    void ScreenPoint(const GEOMETRY::V3& point, int32_t& x, int32_t& y);
    // The pixel of a frame read back where the camera shows a world point: 0xAARRGGBB, or its
    // colour alone.
    uint32_t PixelAt(const PIXELS& pixels, const GEOMETRY::V3& point);
    uint32_t RgbAt(const PIXELS& pixels, const GEOMETRY::V3& point);
    // A square TEST_QUAD_NODE "quad" of the colour, `size` wide and high, at a position under a
    // parent and drawn in a layer, kept as Make keeps its items.
    TEST_QUAD_NODE* AddQuad(GAME::NODE* parent, float size, uint32_t color,
                            const GEOMETRY::V3& position = GEOMETRY::V3(), int32_t layer = 0);
    // A slide of the manager whose items show where those of an ordinary slide at the origin do:
    // a camera-linked one stands at (0, 4, 0) from the camera, at the world origin.
    GAME::SLIDE_NODE* SlideAtOrigin(const std::string& name, bool linked = false);
    // A left press and release at the pointer position (x, y), queued through the manager's input
    // operations, then a frame that dispatches them.
    void Click(float x, float y);

    // GAME::NODE_OWNER
    RENDER::RENDER_INTERFACE* GetRenderInterface() override { return Renderer->Render; }
    void ReleaseSectionTexture(RENDER::TEXTURE* texture) override { Renderer->Textures.ReleaseTexture(texture); }
    RENDER::LIGHT_REGISTRY* GetLightRegistry() override { return &Lights; }
    VFS::ROOT& GetFileSystemRoot() override { return Renderer->Root; }
    RENDER::TEXDB_SECTION& GetTextureSection() override { return Renderer->Textures; }
    ANIMA::BLEND_BUFFER& GetBlendBuffer() override { return Blends; }
    double GetAnimationTime() override { return Time; }
    GAME::CAMERA* GetCamera() override { return &Manager.Camera.Main; }
    GAME::CLIP_CONTEXT_STACK& GetClipContextStack() override { return ClipContexts; }
    int GetWindowWidth() override { return WindowWidth; }
    int GetWindowHeight() override { return WindowHeight; }
    int GetDesignScreenWidth() override { return DesignWidth; }
    int GetDesignScreenHeight() override { return DesignHeight; }
    bool IsLoading() override { return bLoading; }
    GAME::SLIDEMANAGER_SERVICES& GetSlideManager() override { return Manager; }
    GAME::SCRIPT_CALLS& GetScriptCalls() override { return Scripts; }
    SLIM_LOADER::LOADER* GetSceneLoader() override { return &Loader; }

private:
    std::unique_ptr<D3D9::ScopedAdapterOverrides> adapter; // outlives the renderer

public:
    std::unique_ptr<RENDER_OWNER> Renderer;
    RENDER::LIGHT_REGISTRY Lights;
    ANIMA::BLEND_BUFFER Blends;
    SLIM_LOADER::LOADER Loader{this}; // outlives the manager and the items' models
    GAME::CLIP_CONTEXT_STACK ClipContexts;
    SCRIPT_RECORDER Scripts;
    TEST_SLIDEMANAGER Manager;
    GAME::PROJECTING_CAMERA& Camera; // the manager's main camera
    double Time = 0.0;
    int32_t WindowWidth = 0;
    int32_t WindowHeight = 0;
    int32_t DesignWidth = 1920;
    int32_t DesignHeight = 1080;
    bool bLoading = false;

private:
    std::vector<REF_PTR<GAME::NODE>> kept;
    std::unique_ptr<TEMP_FOLDER> packageFolder;
    bool bFontsStarted = false;
    GAME::LAYER_MAP layers;
};

} // namespace TESTS
