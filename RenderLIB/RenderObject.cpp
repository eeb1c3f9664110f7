/*
 * A loaded model, made of a node tree and named animation clips. Update resets the controllers of
 * every enabled clip, then steps each clip and updates its controllers, then applies the owner's
 * blend buffer. Render and SetOpacity walk the tree with visitors. Unloading, replacing the root
 * and destruction each remove the tree's lights from the owner's registry before letting go of the
 * tree.
 */
#include "Render/RenderObject.h"

#include "Render/LightRegistry.h"
#include "Render/ModelOwner.h"
#include "Render/RenderVisitors.h"
#include "RenderLIB/Anima/BlendBuffer.h"
#include "RenderLIB/SlimLoader/SlimLoader.h"

namespace RENDER {

// The time argument is ignored, and a disabled clip's controllers are not reset.
void ANIM_CLIP::ResetControllers(double)
{
    if (!State.Enabled)
        return;
    for (const REF_PTR<ANIMA::ACONTROLLER>& controller : Controllers)
        if (controller)
            controller->Reset(State);
}

void ANIM_CLIP::Update(MODEL_OWNER* application, double t)
{
    if (!State.Enabled)
        return;
    // The clip state advances before its controllers read it.
    State.Step(t);
    for (const REF_PTR<ANIMA::ACONTROLLER>& controller : Controllers)
        if (controller)
            controller->Update(application, State);
}

RENDEROBJECT::RENDEROBJECT(MODEL_OWNER* owner) : pOwner(owner) {}

RENDEROBJECT::~RENDEROBJECT()
{
    if (pLoader)
        pLoader->Forget(this);
    if (pRoot)
        pOwner->GetLightRegistry()->RemoveLights(pRoot.get());
    Clips.clear();
    pRoot.reset();
}

ANIM_CLIP* RENDEROBJECT::FindClip(const std::string& name)
{
    for (ANIM_CLIP& clip : Clips)
        if (clip.Name == name)
            return &clip;
    return nullptr;
}

void RENDEROBJECT::Update(double t)
{
    // All clips reset before any update, so no reset falls between the updates of different clips.
    for (ANIM_CLIP& clip : Clips)
        clip.ResetControllers(t);
    for (ANIM_CLIP& clip : Clips)
        clip.Update(pOwner, t);
    // The blend buffer is applied once, after every clip has written to it.
    pOwner->GetBlendBuffer().Apply();
}

void RENDEROBJECT::UpdateTransforms()
{
    if (pRoot)
        pRoot->UpdateTransforms();
}

void RENDEROBJECT::Render(double)
{
    if (!pRoot)
        return;
    PROCESS_MESHES draw(pOwner);
    pRoot->Accept(&draw);
}

void RENDEROBJECT::SetOpacity(float opacity)
{
    if (!pRoot)
        return;
    PROCESS_OPACITY_MULT fade(opacity);
    pRoot->Accept(&fade);
}

void RENDEROBJECT::RewindAllClips()
{
    for (ANIM_CLIP& clip : Clips)
        clip.State.Time = 0.0f;
}

void RENDEROBJECT::ToggleClip(const std::string& name)
{
    ANIM_CLIP* clip = FindClip(name);
    // A missing or disabled clip is left as it is.
    if (clip && clip->State.Enabled)
        clip->State.Paused = !clip->State.Paused;
}

void RENDEROBJECT::ToggleAllClips()
{
    for (ANIM_CLIP& clip : Clips)
        if (clip.State.Enabled)
            clip.State.Paused = !clip.State.Paused;
}

void RENDEROBJECT::StopClip(const std::string& name)
{
    ANIM_CLIP* clip = FindClip(name);
    if (!clip)
        return;
    // The time is rewound even for a disabled clip, but the pause flag flips only for an enabled
    // one.
    if (clip->State.Enabled)
        clip->State.Paused = !clip->State.Paused;
    clip->State.Time = 0.0f;
}

void RENDEROBJECT::StopAllClips()
{
    // Each enabled clip's pause flag is flipped before every clip is rewound to zero.
    ToggleAllClips();
    RewindAllClips();
}

void RENDEROBJECT::Unload()
{
    // Lights are removed while the tree is still whole, before its nodes are unloaded and
    // released.
    if (pRoot)
        pOwner->GetLightRegistry()->RemoveLights(pRoot.get());
    LoadState = LOAD_STATE_UNLOADED;
    Clips.clear();
    if (pRoot) {
        pRoot->Unload();
        pRoot.reset();
    }
}

void RENDEROBJECT::SetRoot(OBJECT* root)
{
    // Passing the current root returns at once, so that tree is neither unloaded nor released. A
    // null root unloads and drops the old tree.
    if (root == pRoot)
        return;
    if (pRoot) {
        pOwner->GetLightRegistry()->RemoveLights(pRoot.get());
        pRoot->Unload();
    }
    pRoot.reset(root);
}

} // namespace RENDER
