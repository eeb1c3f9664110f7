// GAME::NODE_OWNER: the application as the items see it. Every item is made with its owner and
// reaches through it the renderer, the texture section, the file-system root, the animation
// clock, the main camera, the clip contexts, the window and design sizes, the slide manager's
// services and the slide scripts. Items never hold their owner counted.
//
// The owner is also the renderer's scene owner and the texture section's owner, which share the
// virtual base RENDER::OWNER_APPLICATION: the application implements GAME::NODE_OWNER alone and
// with it all three, and converts to any of them without ambiguity.
//
//   class GAME_APPLICATION : public GAME::NODE_OWNER { ... };
//   new RENDER::OBJECT(application);            // a RENDER::SCENE_OWNER*
//   textures.SetOwner(application);             // a RENDER::TEXDB_SECTION_OWNER*
//   camera.pApplication = application;          // a RENDER::OWNER_APPLICATION*
#pragma once

#include <cstdint>
#include <string>

#include "Render/ModelOwner.h"
#include "RenderLIB/TexLoader/TexdbSection.h"

namespace SLIM_LOADER {
class LOADER;
}

namespace GAME {

class CAMERA;
class CLIP_CONTEXT_STACK;
class FONT;
class NODE;
class NODE_OFFSCREEN;
class PICK_REGISTRY;
class REACH_CANDIDATES;
class RENDER_TARGET_NODE;
class SCRIPT_CALLS;

// What the items use of the slide manager, which implements it.
class SLIDEMANAGER_SERVICES {
public:
    // Live items by pick ID (items register and unregister themselves).
    virtual PICK_REGISTRY& GetPickRegistry() = 0;
    // The items that may have lost what made the show reach them (ItemLinks.h), looked at by the
    // next reach check (SlideReach.cpp).
    virtual REACH_CANDIDATES& GetReachCandidates() = 0;
    // Items that can be picked ask for the pick pass of this frame: on pointer moves (drag,
    // enter or leave interest) and on clicks (press or drag interest). A raised request stays
    // raised until the pick pass has run.
    virtual void RequestPickOnMove() = 0;
    virtual void RequestPickOnClick() = 0;
    // The colour of the selection target under a pointer position (x and y -1 to 1, y up), as
    // the pick pass of this frame left it: polygon-selection hit tests compare it with their pick
    // ID.
    virtual uint32_t GetPickColor(float x, float y) = 0;
    // True while a recorded scenario is replayed.
    virtual bool IsScenarioPlaying() = 0;
    // The item name of the scenario's stop button; empty when none is named. During a replay
    // with a stop button, only that item's press fires.
    virtual const std::string& GetStopButtonName() = 0;
    // The colour the frame is cleared with (0xAARRGGBB); a new render target starts with it.
    virtual uint32_t GetBackColor() = 0;
    // Render-target requests, served by the next render pass: all slides, or the one slide named,
    // drawn into the target through its own camera. Each request holds the target.
    virtual void AddRenderAllSlidesRequest(RENDER_TARGET_NODE* target) = 0;
    virtual void AddRenderSlideRequest(RENDER_TARGET_NODE* target, const std::string& slide) = 0;
    // The registries, keyed by slide name + item name joined directly. Entering a key that is
    // present is a fatal error. DestroyTransparencyGroup erases slide + the item's name from the
    // off-screen registry when that entry holds the item (a group or a sound player of the
    // slide); an absent key is logged, one that went to a newer item stays.
    virtual void AddItem(NODE* item, const std::string& slide, const std::string& name) = 0;
    virtual void AddOffScreenItem(NODE_OFFSCREEN* item, const std::string& slide, const std::string& name) = 0;
    virtual void DestroyTransparencyGroup(const std::string& slide, const NODE_OFFSCREEN* item) = 0;
    // The name itself when free on the slide, else the first free name made from it by counting
    // up its trailing number (or appending 0, 1, ...).
    virtual std::string UniqueItemName(const std::string& slide, const std::string& name) = 0;
    // The font cache: one shared font per family, style, two settings and size, kept by the
    // cache (the caller takes its own reference).
    virtual FONT* GetFont(const std::string& family, const std::string& style, int setting1, int setting2,
                          float size) = 0;
    // The viewport width over the design width: 3D models are scaled by it.
    virtual float GetResolutionScaleCoef() = 0;

protected:
    ~SLIDEMANAGER_SERVICES() = default;
};

// The application as items see it. Its model-owner side (render interface, light registry, blend
// table, texture section) is what the 3D models items load reach; both render owners share one
// OWNER_APPLICATION, so a single application class implements everything here.
class NODE_OWNER : public RENDER::MODEL_OWNER, public RENDER::TEXDB_SECTION_OWNER {
public:
    // From the bases: GetRenderInterface, ReleaseSectionTexture, GetLightRegistry,
    // GetBlendBuffer, GetTextureSection, GetFileSystemRoot.
    // Seconds, the sum of the frame steps; tasks start at it as a 32-bit float.
    virtual double GetAnimationTime() = 0;
    // The slide manager's main camera: hit tests project with it, drags unproject with it.
    virtual CAMERA* GetCamera() = 0;
    virtual CLIP_CONTEXT_STACK& GetClipContextStack() = 0;
    virtual int GetWindowWidth() = 0;
    virtual int GetWindowHeight() = 0;
    // The screen size the presentation was designed for (SetTargetScreenSize).
    virtual int GetDesignScreenWidth() = 0;
    virtual int GetDesignScreenHeight() = 0;
    // True while the loading phase runs the package's initialisation scripts.
    virtual bool IsLoading() = 0;
    virtual SLIDEMANAGER_SERVICES& GetSlideManager() = 0;
    // The calls into the slide scripts (actions, activation, mouse functions).
    virtual SCRIPT_CALLS& GetScriptCalls() = 0;
    // Asked before making what will draw through the renderer without touching it yet (a font,
    // whose glyph atlas the renderer holds): an owner without a running renderer refuses the
    // script function that asks, as GetRenderInterface does (SCRIPT::RefuseWithoutRenderer).
    virtual void RequireRenderer() {}
    // The application's scene loader, which loads, reloads and unloads the 3D models of the 3D
    // items and the environment object; an owner without one loads no model (null).
    virtual SLIM_LOADER::LOADER* GetSceneLoader() { return nullptr; }

protected:
    ~NODE_OWNER() = default;
};

} // namespace GAME
