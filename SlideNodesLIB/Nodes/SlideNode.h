// GAME::SLIDE_NODE, the root item of one page of the show, and its three fixed containers
// Background, Content and Controls. The containers have the slide as their parent but are not in
// its child list: the slide reaches them explicitly in every pass, in the order Background,
// Content, the slide's own children, Controls (pointer events: own children first). The slide
// adds its own opacity, a clip box cutting its drawing to a rectangle seen from the main camera,
// script functions called every frame and on pointer events, its transparency groups and sound
// players, and a saved set of active items.
//
//   REF_PTR<GAME::SLIDE_NODE> slide(new GAME::SLIDE_NODE("Intro", {0, 0, 0}, owner, GAME::NODE_TYPE_SLIDE));
//   slide->Content->Link(picture);            // placed in the slide's parent space
//   slide->Link(caption);                     // moves with the slide
//   slide->SetSlideClipBoxEnable(true);
//   ...
//   slide->ReleaseResources();                // groups, players, containers, children
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "SlideNodesLIB/Nodes/Node.h"

namespace GAME {

class GROUPNODES_TRANSPARENCY;
class NODE_OFFSCREEN;

// The common shape of the three containers: a fixed name, no drawing of its own, never dragged or
// hit. Their passes, update and pointer handling are the item base's.
class SLIDE_CONTAINER_NODE : public NODE {
public:
    SLIDE_CONTAINER_NODE(int32_t type, const std::string& name, NODE_OWNER* owner);

    void SetName(const std::string&) override {}
    void DrawSelf() override {}
    void DrawPickSelf() override {}
    void SetDragEnable(bool enable) override;
    bool HitTestProjected(float x, float y, const GEOMETRY::MATRIX& viewProjection) override;
};

class BACKGROUND_NODE : public SLIDE_CONTAINER_NODE {
public:
    explicit BACKGROUND_NODE(NODE_OWNER* owner);
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
};

class CONTENT_NODE : public SLIDE_CONTAINER_NODE {
public:
    explicit CONTENT_NODE(NODE_OWNER* owner);
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
};

class CONTROLS_NODE : public SLIDE_CONTAINER_NODE {
public:
    explicit CONTROLS_NODE(NODE_OWNER* owner);
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
};

class SLIDE_NODE : public NODE {
public:
    // Task ids of the clip-box corners.
    static constexpr int TASK_ID_CLIP_MIN = 19;
    static constexpr int TASK_ID_CLIP_MAX = 20;

    // The slide at a position, then its containers in the order Background, Content, Controls.
    SLIDE_NODE(const std::string& name, const GEOMETRY::V3& position, NODE_OWNER* owner, int32_t type);
    // A blank slide "temp" with its containers, for copying.
    SLIDE_NODE(NODE_OWNER* owner, int32_t type);
    ~SLIDE_NODE() override;

    // --- Item operations the slide overrides. ---
    // The groups' second references go, then the slide's own tasks (the containers keep theirs).
    void ClearTasks() override;
    // The four passes: nothing while frozen or about transparent; else the clip planes rebuilt
    // from the clip box, the slide's clip context pushed, Background, Content, the slide's own
    // children and Controls passed through (the colour passes hand them the slide's opacity), the
    // context popped.
    void RenderLayer(int32_t layer) override;
    void DrawSelf() override {}
    void Render(float parentAlpha, LAYER_MAP& layers) override;
    void RenderPickLayer(int32_t layer) override;
    void DrawPickSelf() override {}
    void RenderPick(LAYER_MAP& layers) override;
    // Unless frozen: the groups' tasks, the update function (active slides), the slide itself and
    // its own children, then the containers under the slide's parent matrix.
    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    bool HitTestProjected(float x, float y, const GEOMETRY::MATRIX& viewProjection) override;
    // Unless frozen (moves: and active): the own children, then Background, Content, Controls.
    void OnMouseDown(int32_t layer, float x, float y, bool& handled) override;
    void OnMouseUp(int32_t layer, float x, float y, bool& handled) override;
    void OnMouseMove(int32_t layer, float x, float y, bool& handled) override;
    // The item base's versions on the slide and its own children, then on Background, Content
    // and Controls: a drag in a container ends, its items get keys and their layers are offered
    // pointer events like those of the slide's own children.
    void ResetMouseState() override;
    void OnKeyDown(int32_t key) override;
    void OnKeyUp(int32_t key) override;
    void OnChar(int32_t character) override;
    void CollectLayers(float parentAlpha, LAYER_MAP& layers) override;
    // The slide's own opacity (task id 11).
    void SetTransparency(float value, float time, float delay) override;
    float GetTransparency() const override { return SlideTransparency; }
    void SetSavedTransparency(float value) override { SlideSavedTransparency = value; }
    float GetSavedTransparency() const override { return SlideSavedTransparency; }
    void Deactivate() override;
    void Activate() override;
    // Groups and sound players leave the off-screen registry and the slide's lists and are
    // released, the containers are released and dropped, then the slide's own tree. A second call
    // finds nothing left to give back.
    void ReleaseResources() override;
    // The containers leave their slots, then the item base's: the children leave their places.
    void DetachHeldItems(std::vector<REF_PTR<NODE>>& detached) override;
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    // VisitSlide, then the own children (not the containers).
    void Accept(NODE_VISITOR& visitor) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
    void ResetOwnAnimation() override;

    // The slide, its children and its containers placed under the matrix (the containers too,
    // as Update places them), without stepping tasks or calling scripts.
    void FaceCamera(const GEOMETRY::MATRIX& facing);
    // The slot that holds the item when it is one of the slide's containers; else null.
    HELD_REF<NODE>* ContainerSlot(const NODE* item);
    // Background, Content and Controls as they stand, each null once released or deleted. Not
    // held: a walk that may run scripts holds its own copies.
    std::array<NODE*, 3> Containers() const { return {Background.get(), Content.get(), Controls.get()}; }

    // --- Script functions ---
    void SetUpdateFunction(const std::string& function) { UpdateFunction = function; }
    void SetMouseDownFunc(const std::string& function) { MouseDownFunction = function; }
    void SetMouseMoveFunc(const std::string& function) { MouseMoveFunction = function; }
    void SetMouseUpFunc(const std::string& function) { MouseUpFunction = function; }
    // Call the named function with the pointer position when the slide is unfrozen and active.
    void CallMouseDownFunc(float x, float y);
    void CallMouseMoveFunc(float x, float y);
    void CallMouseUpFunc(float x, float y);
    void SetSlideNumber(int32_t number) { SlideNumber = number; }
    int32_t GetSlideNumber() const { return SlideNumber; }

    // --- Clip box ---
    // Stores the flag and switches clip planes 0 to 3 with it.
    void SetSlideClipBoxEnable(bool enable);
    // The x and z of both corners; their y stay.
    void SetClipBox(const GEOMETRY::V3& minimum, const GEOMETRY::V3& maximum);
    void AnimateClipBox(const GEOMETRY::V3& minimum, const GEOMETRY::V3& maximum, float time, float delay);
    void SetSlideMinPointClipBox(const GEOMETRY::V3& point, float time, float delay);
    void SetSlideMaxPointClipBox(const GEOMETRY::V3& point, float time, float delay);

    // --- Transparency groups and sound players ---
    // A new group of the name, or a new one in the place of the group of that name (whose
    // members are released first).
    void CreateTransparencyGroup(const std::string& name);
    GROUPNODES_TRANSPARENCY* GetTransparencyGroup(const std::string& name) const;
    // The index of the first group of the name (exact comparison), or -1.
    int FindTransparencyGroup(const std::string& name) const;
    // Releases the group of the name and drops it from the list; nothing when there is none.
    void DestroyTransparencyGroup(const std::string& name);
    // Every group of the slide lets the item go.
    void RemoveFromTransparencyGroups(NODE* item);
    // Entered under its own name, replacing a player of that name.
    void AddSoundPlayer(NODE_OFFSCREEN* player);

    // --- Saved active items ---
    void SaveSlide();
    void LoadSlide();
    void ClearSave() { SavedStates.clear(); }
    bool WasSaved() const { return !SavedStates.empty(); }

    // --- The slide ---
    int32_t SlideNumber = -1;
    float SlideTransparency = 1.0f;
    float SlideSavedTransparency = 1.0f;
    float AppearanceDelay = 0.0f; // kept for the scripts, used by nothing else

    // --- Script functions called each frame and on pointer events ---
    std::string UpdateFunction;
    std::string MouseMoveFunction;
    std::string MouseDownFunction;
    std::string MouseUpFunction;

    // --- Clip box ---
    GEOMETRY::V3 ClipBoxMin = GEOMETRY::V3(-960.0f, 0.0f, -540.0f);
    GEOMETRY::V3 ClipBoxMax = GEOMETRY::V3(960.0f, 0.0f, 540.0f);
    bool bClipBoxEnabled = false;
    bool bClipBoxMinChanged = false;
    bool bClipBoxMaxChanged = false;

    // --- What the slide holds (the containers are declared last: a slide let go drops them first) ---
    std::vector<HELD_REF<GROUPNODES_TRANSPARENCY>> TransparencyGroups;
    std::unordered_map<std::string, HELD_REF<NODE_OFFSCREEN>> SoundPlayers;
    NODE_NAME_MAP SavedStates{*this};
    HELD_REF<NODE> Background{*this}; // null once released or deleted
    HELD_REF<NODE> Content{*this};
    HELD_REF<NODE> Controls{*this};

private:
    void CreateContainers();
    void RebuildClipPlanes();
    // The containers as they stand, held for a pass that may run scripts.
    template <class PASS> void ForEachContainer(PASS&& pass);
    template <class PASS> void WithClipContext(PASS&& pass);
    bool IgnoresKeys() const { return bFrozen || !bActive || bKeyboardBlocked; }
    void CallMouseFunction(const std::string& function, float x, float y);
    void StartSlideTask(CORE::ATASK* task);
};

} // namespace GAME
