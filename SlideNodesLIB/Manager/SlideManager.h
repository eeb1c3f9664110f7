// GAME::SLIDEMANAGER: the one object that owns the presentation's slides and the name registry of
// every item, and drives them each frame. The application embeds one, gives it the application
// pointer from its own constructor and reaches it from every script function.
//
//   GAME::SLIDEMANAGER manager;                 // a member of the application
//   manager.SetApplication(application);       // in the application's constructor
//   manager.Initialize();                      // when the main window exists (renderer started)
//   ... loading, then the frames ...
//   manager.Deinitialize();                    // when the main window closes
//
// Registry keys are the slide name followed directly by the item name; a slide is registered
// under its name written twice. Off-screen items (render targets, transparency groups, players)
// have a registry of their own with the same key rule.
//
// The manager serves the items (SLIDEMANAGER_SERVICES) and the script host (the script cache and
// scenario recording, which the application forwards).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Geometry/Color.h"
#include "Core/Geometry/V3.h"
#include "Core/Tasks.h"
#include "GameCamera.h"
#include "ReferenceHelper.h"
#include "SlideNodesLIB/Manager/TextDb.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/PickRegistry.h"

namespace RENDER {
class OFFSCREEN_BUFFER;
class TEXTURE;
} // namespace RENDER

namespace VFS {
class CHAR_ISTREAM;
class DATA_ISTREAM;
} // namespace VFS

namespace GAME {

class NODE;
class NODE_OFFSCREEN;
class RENDER_TARGET_NODE;
class SLIDE_NODE;

// Set by the application as the slide manager's responders.
class CREATE_SLIDE_RESPONSE {
public:
    virtual void OnCreateSlideBegin(const std::string& slide) = 0;
    virtual void OnCreateSlideEnd() = 0;
    virtual void OnSetSlidesLoadCount(int count) = 0;

protected:
    ~CREATE_SLIDE_RESPONSE() = default;
};

class APP_RESPONSE {
public:
    // Closes the main window.
    virtual void Exit() = 0;

protected:
    ~APP_RESPONSE() = default;
};

// A render-target request: all slides (empty name) or the slide named, drawn into the target by
// the next render pass.
struct RENDER_TARGET_REQUEST {
    REF_PTR<RENDER_TARGET_NODE> Target;
    std::string Slide;
};

// A (slide, script function) pair.
struct SLIDE_FUNCTION {
    std::string Slide;
    std::string Function;
};

class SLIDEMANAGER : public SLIDEMANAGER_SERVICES {
public:
    using NODES_HASH = std::unordered_map<std::string, REF_PTR<NODE>>;
    using OFFSCREEN_HASH = std::unordered_map<std::string, REF_PTR<NODE_OFFSCREEN>>;

    // The reserved item names: taken on every slide.
    static const char* const RESERVED_NAMES[5];

    SLIDEMANAGER();
    virtual ~SLIDEMANAGER();
    SLIDEMANAGER(const SLIDEMANAGER&) = delete;
    SLIDEMANAGER& operator=(const SLIDEMANAGER&) = delete;

    // --- Life cycle ---
    // The application, also for the main camera and the text tables. Called once, from the
    // application's constructor.
    void SetApplication(NODE_OWNER* application);
    // The environment node, the selection target (needs the started renderer and the window
    // size) and the statistics slide.
    void Initialize();
    // Releases the presentation: slides, items, registries, tasks, the selection target and the
    // texture section. Time markers, common user data and the text tables stay. Initialize may
    // follow again.
    void Deinitialize();

    // --- Registry ---
    bool IsItemNameFree(const std::string& slide, const std::string& name) const;
    bool IsSlideExists(const std::string& name) const;
    bool IsCameraLinkedSlide(const std::string& name) const;
    // The first slide of the slide list, then of the camera-linked list, of that name; or null.
    SLIDE_NODE* FindSlide(const std::string& name) const;
    // The item at the top of the item's parent chain.
    static NODE* GetRootItem(NODE* item);
    // The item registered under slide + name, or null.
    NODE* FindItem(const std::string& slide, const std::string& name) const;
    NODE_OFFSCREEN* FindOffScreenItem(const std::string& slide, const std::string& name) const;
    // Stores the item under slide + name, replacing what the key held (the item-creating script
    // functions and slide creation): a slide A and its item A share the key AA.
    void RegisterItem(NODE* item, const std::string& slide, const std::string& name);
    // Erases one key of the item registry (the remove visitor's step).
    void EraseItemKey(const std::string& key);

    // --- Slide lifecycle ---
    // The steps around the slide script's "CreateSlide": the begin responder, the slide made at
    // the position, appended to its list (camera-linked or not) and registered under name +
    // name, then `createSlide` (the script's call, which builds the slide's items), then the end
    // responder. A second slide of a name is appended again and takes the registry key.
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
    // The trailing decimal digits of a name: up to 18 of them (after their leading zeros, which
    // stay in the base) become the number, the rest of the name the base. Without digits base and
    // number stay as the caller set them.
    static void SplitTrailingDigits(const std::string& name, std::string& base, int64_t& number);

    // --- Named values and caches ---
    void CreateNumberVar(const std::string& name, float value);
    void SetNumberVar(const std::string& name, float value);
    // 0 for a name never created.
    float GetNumberVar(const std::string& name) const;
    void DeleteNumberVar(const std::string& name);
    void AddCommonUserData(const std::string& key, const std::string& value) { CommonUserData[key] = value; }
    // The stored value, or an empty string.
    const std::string& GetCommonUserData(const std::string& key) const;
    // A script file's bytes with one reference for the caller, never null: read once (package
    // entry, then the file beside the package) and kept; a name found nowhere keeps an empty
    // stream.
    VFS::CHAR_ISTREAM* GetScriptData(const std::string& name);
    // Scenario recording lands with the scenarios; until then nothing is recorded.
    void RecordScenarioAction(int kind, const std::string& slide, const std::string& function, int argument);

    // --- Responders ---
    void SetResponders(CREATE_SLIDE_RESPONSE* createSlide, APP_RESPONSE* application);
    void Exit();
    void BeginSlideCreation(const std::string& slide);
    void EndSlideCreation();
    void SetSlidesLoadCount(int count);
    // Fire the scenario's start or stop (slide, function) when both names are set.
    void FireScenarioStartEvent();
    void FireScenarioStopEvent();

    // --- Selection target ---
    // The selection surface's height for the next CreateSelectionTarget (Initialize), for the
    // whole process: 200 at start.
    static void SetSelectionSurfHeight(int height);
    static int GetSelectionSurfHeight();
    // (Re)creates the "select" target and its read-back buffer: H = the height clamped to 1 to
    // the largest texture side, W = window width / height x H (height at least 1) clamped alike.
    void CreateSelectionTarget(int height);

    // --- SLIDEMANAGER_SERVICES ---
    PICK_REGISTRY& GetPickRegistry() override { return PickRegistry; }
    void RequestPickOnMove() override { bPickOnMove = true; }
    void RequestPickOnClick() override { bPickOnClick = true; }
    uint32_t GetPickColor(float x, float y) override;
    bool IsScenarioPlaying() override { return false; }
    const std::string& GetStopButtonName() override { return StopScenarioButton.Function; }
    uint32_t GetBackColor() override { return BackColor; }
    void AddRenderAllSlidesRequest(RENDER_TARGET_NODE* target) override;
    void AddRenderSlideRequest(RENDER_TARGET_NODE* target, const std::string& slide) override;
    // A key that is present is the fatal assertion of the registry.
    void AddItem(NODE* item, const std::string& slide, const std::string& name) override;
    void AddOffScreenItem(NODE_OFFSCREEN* item, const std::string& slide, const std::string& name) override;
    // Erases slide + name from the off-screen registry; an absent key is logged.
    void DestroyTransparencyGroup(const std::string& slide, const std::string& name) override;
    std::string UniqueItemName(const std::string& slide, const std::string& name) override;

    // --- Members. The pick registry comes first: items leave it from their destructors, which
    // run while the members below are destroyed. ---
    PICK_REGISTRY PickRegistry;
    // (Scenario: lands with the scenarios.)
    std::vector<REF_PTR<SLIDE_NODE>> Slides;
    std::vector<REF_PTR<SLIDE_NODE>> CameraLinkedSlides;
    REF_PTR<SLIDE_NODE> StatisticsSlide;
    REF_PTR<NODE> StatisticsText; // the text item lands with the text items
    bool bStatisticsShown = false;
    CORE::ATASK* pDelayedActivationTask = nullptr; // counted
    std::string DelayedActivationSlide;
    // (Font cache and GetFont: land with the fonts.)
    NODE_OWNER* pApplication = nullptr;
    SLIDE_FUNCTION ScenarioStopEvent;
    SLIDE_FUNCTION ScenarioStartEvent;
    SLIDE_FUNCTION StopScenarioButton; // slide, item
    NODES_HASH NodesHash;
    REF_PTR<NODE> EnvNode;
    // (Key and click bindings: land with the input queues.)
    OFFSCREEN_HASH NodesHashOffScreen;
    std::unordered_map<std::string, REF_PTR<VFS::DATA_ISTREAM>> ScriptCache;
    std::unordered_map<std::string, float> NumberVars;
    TEXTDB TextTables;
    float ResolutionScaleCoef = 1.0f;
    bool bKeyboardBlockChanged = false; // also the delayed activation's changed flag
    bool bDelayedActivation = false;    // driven by the delayed-activation task
    int32_t NavigationMethod = 0;
    int32_t InfoSlidesCount = 0;
    int32_t CurrentSlideNumber = -1;
    std::unordered_map<std::string, std::string> CommonUserData;
    CREATE_SLIDE_RESPONSE* pCreateSlideResponder = nullptr;
    APP_RESPONSE* pAppResponder = nullptr;
    uint32_t BackColor = 0; // 0xAARRGGBB
    bool bLoading = false;
    int32_t AppStatus = 0;
    PROJECTING_CAMERA MainCamera;
    std::vector<RENDER_TARGET_REQUEST> RenderTargetRequests;
    bool bPickOnMove = false;
    bool bPickOnClick = false;
    RENDER::TEXTURE* pSelectionTarget = nullptr;          // counted; "select"
    RENDER::OFFSCREEN_BUFFER* pSelectionBuffer = nullptr; // counted; the target read back
    int32_t SelectionWidth = 0;                           // of both
    int32_t SelectionHeight = 0;

private:
    SLIDE_NODE* FindSlideIn(const std::vector<REF_PTR<SLIDE_NODE>>& list, const std::string& name) const;
    void DeleteSlide(const std::string& name);
    void DeleteItem(const std::string& item, const std::string& slide);
    void UnloadSelectionTarget();
    void ReleaseSlides();
};

} // namespace GAME
