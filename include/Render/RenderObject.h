// RENDER::RENDEROBJECT, a loaded 3D model as the 3D item and the slide manager's environment
// object hold it: the model's RENDER::OBJECT tree and its named animation clips (RENDER::ANIM_CLIP:
// a clip state and one controller per track). The scene loader (SLIM_LOADER::LOADER) fills it.
//
// Per frame, a holder:
//   model->UpdateTransforms();                       // world matrices from last frame's animation
//   model->Update(t);                                // reset, step and apply every clip
//   owner->GetBlendBuffer().Reset();                 // blended clips mix within one model only
//   model->SetOpacity(opacity); model->Render(t);    // when drawn
//
// Pausing is a toggle (ToggleClip, ToggleAllClips); stopping toggles and rewinds. Right after
// a load the 3D item calls StopAllClips, so every clip starts paused at time 0.
// A model is unloaded through the loader's UnloadSlimObject before its holder lets it go.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ReferenceHelper.h"
#include "RenderLIB/Anima/AController.h"
#include "RenderLIB/Anima/ClipState.h"

namespace SLIM_LOADER {
class LOADER;
}

namespace RENDER {

class MODEL_OWNER;
class OBJECT;

struct ANIM_CLIP {
    std::string Name; // "Default" for the tracks without a name
    ANIMA::CLIP_STATE State;
    std::vector<REF_PTR<ANIMA::ACONTROLLER>> Controllers; // a play-range track's slot is empty

    // When enabled: Reset on every controller.
    void ResetControllers(double t);
    // When enabled: steps the clip to t, then Update on every controller.
    void Update(MODEL_OWNER* application, double t);
};

class RENDEROBJECT : public REFERENCEABLE {
public:
    // Load state: 3 after construction, 4 after Unload, 5 after the loader reloaded the model
    // (the holder sets 0 once it has taken note).
    enum LOAD_STATE : int32_t {
        LOAD_STATE_ACKNOWLEDGED = 0,
        LOAD_STATE_NEW = 3,
        LOAD_STATE_UNLOADED = 4,
        LOAD_STATE_RELOADED = 5,
    };

    explicit RENDEROBJECT(MODEL_OWNER* owner);
    // Leaves the loader's registry; a model dropped without Unload still takes its lights out
    // of the light registry, which keeps plain pointers to the tree.
    ~RENDEROBJECT() override;
    RENDEROBJECT(const RENDEROBJECT&) = delete;
    RENDEROBJECT& operator=(const RENDEROBJECT&) = delete;

    // The first clip of exactly this name (case matters); null when there is none.
    ANIM_CLIP* FindClip(const std::string& name);
    // Every clip's ResetControllers, then every clip's Update, in clip order.
    void Update(double t);
    // World matrices of the tree from the local ones.
    void UpdateTransforms();
    // Draws the visible subtrees (an invisible node hides its whole subtree).
    void Render(double t);
    // Every material of the visible subtrees takes the opacity multiplier.
    void SetOpacity(float opacity);

    void RewindAllClips();
    // Flips the paused flag of the named clip when it is enabled.
    void ToggleClip(const std::string& name);
    void ToggleAllClips();
    // Flips the paused flag of the named clip when it is enabled, then rewinds it (enabled or not).
    void StopClip(const std::string& name);
    void StopAllClips();
    // Lights out of the registry, load state 4, clips destroyed, the tree's device resources
    // given back and the tree released. A second call only sets the load state again.
    void Unload();

    OBJECT* GetRoot() const { return pRoot.get(); }
    // The loader hands over a built tree; a tree held before is unloaded first.
    void SetRoot(OBJECT* root);

    MODEL_OWNER* pOwner;
    std::vector<ANIM_CLIP> Clips;
    int32_t LoadState = LOAD_STATE_NEW;

private:
    friend class SLIM_LOADER::LOADER;

    REF_PTR<OBJECT> pRoot;
    SLIM_LOADER::LOADER* pLoader = nullptr; // the loader whose registry names this model
};

} // namespace RENDER
