// GAME::SLIDEMANAGER: the one object that owns the presentation's slides and the name registries
// of every item (Registries), and drives them each frame. The application embeds one, gives it
// the application pointer from its own constructor and reaches it from every script function.
//
//   GAME::SLIDEMANAGER manager;                 // a member of the application
//   manager.SetApplication(application);       // in the application's constructor
//   manager.Initialize();                      // when the main window exists (renderer started)
//   ... loading, then the frames ...
//   manager.Deinitialize();                    // when the main window closes
//
// The manager serves the items (SLIDEMANAGER_SERVICES) and the script host (the script cache and
// scenario recording, which the application forwards).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Core/Geometry/Color.h"
#include "Core/Geometry/V3.h"
#include "Core/Tasks.h"
#include "ReferenceHelper.h"
#include "SlideNodesLIB/Manager/CameraMoves.h"
#include "SlideNodesLIB/Manager/NamedValues.h"
#include "SlideNodesLIB/Manager/SceneLights.h"
#include "SlideNodesLIB/Manager/SelectionTarget.h"
#include "SlideNodesLIB/Manager/SlideFunction.h"
#include "SlideNodesLIB/Manager/SlideInput.h"
#include "SlideNodesLIB/Manager/SlideList.h"
#include "SlideNodesLIB/Manager/SlideRegistries.h"
#include "SlideNodesLIB/Manager/SlideResponders.h"
#include "SlideNodesLIB/Manager/SlideScenario.h"
#include "SlideNodesLIB/Manager/TemplateStore.h"
#include "SlideNodesLIB/Manager/TextDb.h"
#include "SlideNodesLIB/Manager/Timers.h"
#include "SlideNodesLIB/Manager/XmlData.h"
#include "SlideNodesLIB/Nodes/LayerMap.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/PickRegistry.h"
#include "SlideNodesLIB/Nodes/ReachCandidates.h"
#include "SlideNodesLIB/Nodes/ReachMemo.h"

namespace RENDER {
class RENDEROBJECT;
}

namespace VFS {
class CHAR_ISTREAM;
class DATA_ISTREAM;
} // namespace VFS

namespace XML {
class XML_PLATFORM_SCOPE;
}

namespace GAME {

class FONT;
class NODE;
class NODE_BASE_STATES;
class NODE_OFFSCREEN;
class RENDER_TARGET_NODE;
class SLIDE_NODE;
class TEXT_NODE;

class SLIDEMANAGER : public SLIDEMANAGER_SERVICES {
public:
    // A render-target request: all slides (empty name) or the slide named, drawn into the target by
    // the next render pass.
    struct RENDER_TARGET_REQUEST {
        REF_PTR<RENDER_TARGET_NODE> Target;
        std::string Slide;
    };

    SLIDEMANAGER();
    virtual ~SLIDEMANAGER();
    SLIDEMANAGER(const SLIDEMANAGER&) = delete;
    SLIDEMANAGER& operator=(const SLIDEMANAGER&) = delete;

    // --- Life cycle ---
    // The application, also for the main camera and the text tables. Called once, from the
    // application's constructor.
    void SetApplication(NODE_OWNER* application);
    // Starts Xerces for the XML the presentation loads (it runs until the manager goes); the
    // environment node, the selection target (needs the started renderer and the window size)
    // and the statistics slide with its text.
    void Initialize();
    // Releases the presentation: slides, items, registries, key and click bindings, tasks and
    // blocks, the button flags, the selection target and the texture section. Time markers,
    // common user data, the text tables and the pointer path stay. Initialize may follow again.
    void Deinitialize();

    // --- Slides and items ---
    bool IsCameraLinkedSlide(const std::string& name) const;
    // The first slide of the slide list, then of the camera-linked list, of that name; or null.
    SLIDE_NODE* FindSlide(const std::string& name) const;
    // The item at the top of the item's parent chain (which Link keeps short and free of cycles;
    // the walk stops at the bound of the tree walks all the same).
    static NODE* GetRootItem(NODE* item);
    // Stores the item under slide + name, replacing what the key held (the item-creating script
    // functions and slide creation): a slide A and its item A share the key AA. A replaced item
    // that the show no longer reaches goes before the script function that replaced it returns
    // (ReleaseUnreachedAtScriptEdge), unless the engine holds it for a callback of its own; one
    // the show still reaches may still be drawn, and stays as it is.
    void RegisterItem(NODE* item, const std::string& slide, const std::string& name);
    // The same for the off-screen registry (render targets, players) under its joined key.
    void RegisterOffScreenItem(NODE_OFFSCREEN* item, const std::string& key);
    // Releases every item that nothing in the show reaches any more, among the reach candidates
    // and what holds them (SlideReach.cpp); what they held that the show still reaches stays. It
    // starts afresh, with nothing known to be reached: Render runs it before it draws, the
    // application after each loading step, and Deinitialize at its end.
    void ReleaseUnreachedItems();
    // The same at an edge of a script function (ScriptEdge.h), when candidates wait, over what the
    // checks since the last fresh start found reached (the reach memo). An item an engine frame
    // holds for the call is a top, and stays.
    void ReleaseUnreachedAtScriptEdge();
    // A reach check runs (the engine calls no script then).
    bool IsCheckingReach() const { return bCheckingReach; }

    // --- Slide lifecycle ---
    // The steps around the slide script's "CreateSlide": the begin responder, the slide made at
    // the position, appended to its list (camera-linked or not) and registered under name +
    // name, then `createSlide` (the script's call, which builds the slide's items), then the end
    // responder. A second slide of a name is appended again and takes the registry key. The slide
    // is held across the script's call; null comes back when that call deleted it.
    SLIDE_NODE* CreateSlide(const std::string& name, const GEOMETRY::V3& position, bool linkToCamera,
                            const std::function<void()>& createSlide);
    // Immediate (|delay| < 1e-5): the slide script's "Activate" now. Otherwise after the delay,
    // replacing a pending delayed activation.
    void ActivateSlide(const std::string& name, float delay);
    // Deletes the slide named `item` when there is one, else the item registered under slide +
    // item, with its subtree: keys, group memberships and saved states go, then its resources.
    void DeleteSlideItem(const std::string& item, const std::string& slide);
    void ShiftSlide(const std::string& name, const GEOMETRY::V3& offset, float time);
    // Every slide of the slide list; camera-linked slides stay.
    void ShiftAllSlides(const GEOMETRY::V3& offset, float time);

    // --- Caches ---
    // A script file's bytes with one reference for the caller, never null: read once (package
    // entry, then the file beside the package) and kept; a name found nowhere keeps an empty
    // stream.
    VFS::CHAR_ISTREAM* GetScriptData(const std::string& name);
    // The first font of the cache that matches (FONT::Matches); else a new one for the
    // application, kept in the cache until Deinitialize.
    FONT* GetFont(const std::string& family, const std::string& style, int setting1, int setting2, float size) override;

    // --- Responders ---
    void SetResponders(CREATE_SLIDE_RESPONSE* createSlide, APP_RESPONSE* application);
    void Exit();
    void BeginSlideCreation(const std::string& slide);
    void EndSlideCreation();
    void SetSlidesLoadCount(int count);

    // --- Per frame (in the application's frame order) ---
    // Everything that changes with time: the synthetic move, the idle timer, the time markers,
    // the environment node, the off-screen items, the timers, the slides (camera-linked ones
    // facing the main camera), the sun and ambient tasks, the camera tasks, the delayed
    // activation, the input blocks and the camera aim.
    void Update(double step, double time);
    // The pick pass into the selection target when a queued pointer event needs it (never in
    // video-export mode); only a pass clears the pick requests.
    void RenderPickPass();
    void BeginPickPass();
    void DrawPickPass();
    void EndPickPass();
    // The render-target requests, the environment node, every slide with its layers, the
    // statistics overlay.
    void Render();
    // The environment object, after the frame clear: its transforms, its clips on the clock,
    // then its meshes.
    void RenderEnvObject(double time);
    // Replaces the environment object by the model of the file (through the application's scene
    // loader), its root at the origin. A file that does not load leaves an empty model.
    void SetEnvObject(const std::string& file);
    void RenderSlides();
    // The colour pass of one slide: layer 0, then its other layers in ascending order.
    void RenderSlide(SLIDE_NODE& slide);
    // The viewport fit of the design size into the window; nothing unless both sizes are set.
    void UpdateViewport();

    // --- Key events sent to one item (SlideDispatch.cpp) ---
    // At once, to the item registered under slide + item; nothing (and no registry entry) when
    // there is none.
    void SendKeyDownEventToItem(const std::string& slide, const std::string& item, int32_t code);
    void SendKeyUpEventToItem(const std::string& slide, const std::string& item, int32_t code);
    void SendCharEventToItem(const std::string& slide, const std::string& item, int32_t code);

    // --- Input passes of the frame (SlideDispatch.cpp) ---
    // Each takes the events queued when it starts; what the scripts it calls queue into the same
    // queue meanwhile goes with it. Key events reach the bindings, then every camera-linked slide
    // and every slide; pointer events the bindings, the slides' pointer functions and, layer by
    // layer from the highest, the slides' items until one handles the event.
    void ProcessKeyEvents();
    void ProcessMouseEvents();
    // The scenario (replaying or recording) stops and goes, then the stop event fires when asked.
    virtual void StopScenario(bool fireStopEvent);

    // --- Camera ---
    // The camera's move to the slide named (CAMERA_MOVES::MoveCameraToSlide); nothing without one.
    void MoveCameraToSlide(const std::string& slide, float pullBack, float time);

    // --- SLIDEMANAGER_SERVICES ---
    PICK_REGISTRY& GetPickRegistry() override { return PickRegistry; }
    REACH_CANDIDATES& GetReachCandidates() override { return ReachCandidates; }
    void RequestPickOnMove() override { Selection.RequestPickOnMove(); }
    void RequestPickOnClick() override { Selection.RequestPickOnClick(); }
    uint32_t GetPickColor(float x, float y) override { return Selection.GetPickColor(x, y); }
    bool IsScenarioPlaying() override;
    const std::string& GetStopButtonName() override { return Scenario.StopButton.Function; }
    uint32_t GetBackColor() override { return BackColor; }
    void AddRenderAllSlidesRequest(RENDER_TARGET_NODE* target) override;
    void AddRenderSlideRequest(RENDER_TARGET_NODE* target, const std::string& slide) override;
    // Through the registries (SLIDE_REGISTRIES): a key that is present is fatal to AddItem and
    // AddOffScreenItem; an absent one is logged by DestroyTransparencyGroup.
    void AddItem(NODE* item, const std::string& slide, const std::string& name) override;
    void AddOffScreenItem(NODE_OFFSCREEN* item, const std::string& slide, const std::string& name) override;
    void DestroyTransparencyGroup(const std::string& slide, const NODE_OFFSCREEN* item) override;
    std::string UniqueItemName(const std::string& slide, const std::string& name) override;
    float GetResolutionScaleCoef() override { return ResolutionScaleCoef; }

    // --- Members. The pick registry and the reach candidates come first: items leave them from
    // their destructors, which run while the members below are destroyed. ---
    PICK_REGISTRY PickRegistry;
    REACH_CANDIDATES ReachCandidates;
    // What the reach checks found reached since the last fresh start (SlideReach.cpp).
    REACH_MEMO ReachMemo;
    bool bCheckingReach = false;
    // Xerces, from Initialize until the manager goes; it outlives every member that parses.
    std::unique_ptr<XML::XML_PLATFORM_SCOPE> XmlPlatform;
    // The scripts' XML tables, trees and documents; they go before Xerces stops.
    XML_DATA XmlData;
    SLIDE_SCENARIO Scenario;
    SLIDE_LIST Slides;
    SLIDE_LIST CameraLinkedSlides;
    REF_PTR<SLIDE_NODE> StatisticsSlide;
    REF_PTR<TEXT_NODE> StatisticsText;
    bool bStatisticsShown = false;
    REF_PTR<CORE::ATASK> DelayedActivationTask;
    std::string DelayedActivationSlide;
    std::vector<REF_PTR<FONT>> FontCache;
    NODE_OWNER* pApplication = nullptr;
    // The items and off-screen items by slide + name.
    SLIDE_REGISTRIES Registries;
    REF_PTR<NODE> EnvNode;
    REF_PTR<RENDER::RENDEROBJECT> EnvObject; // drawn behind the slides; null until SetEnvObject
    std::unordered_map<std::string, REF_PTR<VFS::DATA_ISTREAM>> ScriptCache;
    TEXTDB TextTables;
    PROJECT_TEMPLATES ProjectTemplates; // nothing in the player fills it
    float ResolutionScaleCoef = 1.0f;
    bool bDelayedActivation = false; // driven by the delayed-activation task
    bool bDelayedActivationChanged = false;
    int32_t NavigationMethod = 0;
    int32_t InfoSlidesCount = 0;
    int32_t CurrentSlideNumber = -1;
    float ViewportWidth = 0.0f;
    float ViewportHeight = 0.0f;
    // The scripts' number variables and common user data.
    NAMED_VALUES Values;
    CREATE_SLIDE_RESPONSE* pCreateSlideResponder = nullptr;
    APP_RESPONSE* pAppResponder = nullptr;
    uint32_t BackColor = 0; // 0xAARRGGBB
    bool bLoading = false;
    int32_t AppStatus = 0;
    // The sun and the ambient light.
    SCENE_LIGHTS Lights;
    // The main camera and its moves.
    CAMERA_MOVES Camera;
    std::vector<RENDER_TARGET_REQUEST> RenderTargetRequests;
    // The pick target, its read-back buffer and the items' pick requests.
    SELECTION_TARGET Selection;
    // The script timers, time markers and the idle timer.
    SLIDE_TIMERS Timers;
    // The application's window events and the key script functions queue into it; the frame's
    // passes drain it.
    SLIDE_INPUT Input;
    // The draw layers of the camera-linked and of the ordinary slides, collected by each pointer
    // pass that has events to dispatch.
    LAYER_MAP CameraLinkedLayers;
    LAYER_MAP SlideLayers;

private:
    void CreateStatisticsText();
    void DeleteSlide(const std::string& name);
    void DeleteItem(const std::string& item, const std::string& slide);
    // Items each taken once, in the order a walk first meets them, and the same as a set.
    struct ITEM_SET {
        std::vector<NODE*> Items;
        std::unordered_set<NODE*> Members;
    };
    // The items and every item below them through every child list (a slide's containers count
    // among its children), without recursion: a subtree is deleted item by item from it, so its
    // size decides the work however often its items are listed.
    static ITEM_SET CollectTrees(const std::vector<NODE*>& tops);
    // A second Link leaves an item in its earlier parent's list as well. Before a subtree is
    // released, every list outside it that holds one of its items lets go of them, so that no
    // released item stays in a list that is drawn, walked or linked again. The items know the
    // lists they stand in: the work is the subtree and those lists.
    void RemoveFromOtherLists(const ITEM_SET& subtree);
    void UnloadEnvObject();
    // The scenario's replay step, or its stop with the stop event once it has finished.
    void UpdateScenario(double step, double time);
    void ReleaseSlides();
    void UpdateOffscreenItems(double step, double time);
    void UpdateSlides(double step, double time);
    void UpdateDelayedActivation(float step, float time);
    void ServeRenderTargetRequests();
    // The requests go unserved, each target let go as by a top (Deinitialize).
    void DropRenderTargetRequests();
    // The reach check over the candidates, after the memo has settled the ways cut since the last
    // check. Releases run no script, so no check starts inside another (asserted).
    void CheckReach();
    // Recomputes the world matrices of every camera-linked slide under the matrix, without
    // stepping tasks or calling scripts.
    void FaceCameraLinkedSlides(const GEOMETRY::MATRIX& facing);
    void DispatchKeyEvent(const KEY_EVENT& event);
    void DispatchPointerEvent(const INPUT_EVENT& event);
    void DispatchMove(const INPUT_EVENT& event);
    void DispatchLeftButtonDown(const INPUT_EVENT& event);
    void DispatchLeftButtonUp(const INPUT_EVENT& event);
    // Fires the pair (slide, function) with the kind and argument -1 when both names are set.
    void FireBinding(const SLIDE_FUNCTION& binding, int kind);
    bool IsReplayingWithStopButton();
};

} // namespace GAME
