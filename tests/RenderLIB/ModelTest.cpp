// Loaded models (RENDER::RENDEROBJECT) without a device: clips found by name, played, paused,
// stopped and rewound; the order in which a frame resets and updates them; drawing and fading
// of the visible subtrees; unloading, and the lights of a model dropped without unloading.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Render/LightRegistry.h"
#include "Render/RenderObject.h"
#include "Render/RenderObjects.h"
#include "Render/ShaderData.h"
#include "SceneTestOwner.h"

namespace {

using RENDER::ANIM_CLIP;
using RENDER::RENDEROBJECT;

// Records the calls it receives under its clip's name.
class RECORDING_CONTROLLER : public ANIMA::ACONTROLLER {
public:
    RECORDING_CONTROLLER(std::string name, std::string& log) : name(std::move(name)), log(log) {}
    void Reset(ANIMA::CLIP_STATE&) override { log += "R" + name + " "; }
    void Update(RENDER::MODEL_OWNER*, ANIMA::CLIP_STATE&) override { log += "U" + name + " "; }

private:
    std::string name;
    std::string& log;
};

ANIM_CLIP Clip(const std::string& name, bool enabled = true)
{
    ANIM_CLIP clip;
    clip.Name = name;
    clip.State.Enabled = enabled ? 1 : 0;
    clip.State.Time = 2.0f;
    return clip;
}

// A node with a static mesh of one material, under `parent` when given.
REF_PTR<RENDER::OBJECT> MeshNode(RENDER::SCENE_OWNER* owner, RENDER::OBJECT* parent = nullptr)
{
    REF_PTR<RENDER::OBJECT> node = new RENDER::OBJECT(owner);
    REF_PTR<RENDER::RMESH> mesh = new RENDER::RMESH(owner);
    auto* part = new RENDER::MATMESH();
    part->pMaterial = new RENDER::SHADERDATA();
    mesh->Meshes.emplace_back(part);
    node->SetRenderObject(mesh.get());
    if (parent)
        parent->AddChild(node.get());
    return node;
}

float OpacityOf(RENDER::OBJECT* node)
{
    auto* mesh = static_cast<RENDER::RMESH*>(node->pRenderObject.get());
    return static_cast<RENDER::SHADERDATA*>(mesh->Meshes[0]->pMaterial.get())->OpacityMultiplier;
}

TEST(Model, ClipsArePlayedPausedAndStoppedByNameWithToggles)
{
    TESTS::TEST_SCENE_OWNER app;
    REF_PTR<RENDEROBJECT> model = new RENDEROBJECT(&app);
    EXPECT_EQ(model->LoadState, RENDEROBJECT::LOAD_STATE_NEW);
    model->Clips = {Clip("Walk"), Clip("walk"), Clip("Off", false)};
    auto paused = [&] {
        std::string flags;
        for (const ANIM_CLIP& clip : model->Clips)
            flags += clip.State.Paused ? 'P' : '-';
        return flags;
    };

    EXPECT_EQ(model->FindClip("walk"), &model->Clips[1]); // letter case matters
    EXPECT_EQ(model->FindClip("WALK"), nullptr);
    model->StopAllClips(); // as a 3D item does after a load: enabled clips paused, all rewound
    EXPECT_EQ(paused(), "PP-");
    for (const ANIM_CLIP& clip : model->Clips)
        EXPECT_EQ(clip.State.Time, 0.0f);
    model->ToggleClip("Walk");
    EXPECT_EQ(paused(), "-P-");
    model->ToggleClip("walk");
    model->ToggleClip("walk");
    EXPECT_EQ(paused(), "-P-");
    model->ToggleClip("Off"); // disabled: unchanged
    model->ToggleClip("none");
    EXPECT_EQ(paused(), "-P-");
    model->ToggleAllClips();
    EXPECT_EQ(paused(), "P--");
    model->Clips[2].State.Time = 4.0f;
    model->StopClip("Off"); // disabled: not toggled, still rewound
    EXPECT_EQ(paused(), "P--");
    EXPECT_EQ(model->Clips[2].State.Time, 0.0f);
    model->Clips[0].State.Time = 4.0f;
    model->StopClip("Walk"); // stopping toggles too
    EXPECT_EQ(paused(), "---");
    EXPECT_EQ(model->Clips[0].State.Time, 0.0f);
}

TEST(Model, AFrameResetsEveryEnabledClipBeforeUpdatingAny)
{
    TESTS::TEST_SCENE_OWNER app;
    REF_PTR<RENDEROBJECT> model = new RENDEROBJECT(&app);
    std::string log;
    model->Clips = {Clip("A"), Clip("B", false), Clip("C")};
    for (ANIM_CLIP& clip : model->Clips) {
        clip.Controllers.push_back(new RECORDING_CONTROLLER(clip.Name + "1", log));
        clip.Controllers.push_back(nullptr); // a play-range track
        clip.Controllers.push_back(new RECORDING_CONTROLLER(clip.Name + "2", log));
    }
    model->Update(1.0);
    EXPECT_EQ(log, "RA1 RA2 RC1 RC2 UA1 UA2 UC1 UC2 ");
    EXPECT_EQ(model->Clips[0].State.Time, 3.0f); // stepped by the second since the clip's last step
    EXPECT_EQ(model->Clips[1].State.Time, 2.0f);
}

TEST(Model, DrawingAndFadingReachOnlyVisibleSubtrees)
{
    TESTS::TEST_SCENE_OWNER app;
    REF_PTR<RENDEROBJECT> model = new RENDEROBJECT(&app);
    model->Render(0.0); // nothing loaded: nothing happens
    model->SetOpacity(0.5f);
    model->UpdateTransforms();
    REF_PTR<RENDER::OBJECT> root = MeshNode(&app);
    REF_PTR<RENDER::OBJECT> hidden = MeshNode(&app, root.get());
    REF_PTR<RENDER::OBJECT> belowHidden = MeshNode(&app, hidden.get());
    REF_PTR<RENDER::OBJECT> shown = MeshNode(&app, root.get());
    hidden->Visible = 0;
    model->SetRoot(root.get());

    model->Render(0.0);
    ASSERT_EQ(app.Render.Submissions.size(), 2u);
    EXPECT_EQ(app.Render.Submissions[0].pMatrix, &root->World);
    EXPECT_EQ(app.Render.Submissions[1].pMatrix, &shown->World);
    model->SetOpacity(0.25f);
    EXPECT_EQ(OpacityOf(shown.get()), 0.25f);
    EXPECT_EQ(OpacityOf(belowHidden.get()), 1.0f);
    model->Unload();
}

TEST(Model, UnloadTakesLightsClipsAndTreeAndASecondUnloadFindsNothingLeft)
{
    TESTS::TEST_SCENE_OWNER app;
    REF_PTR<RENDEROBJECT> model = new RENDEROBJECT(&app);
    REF_PTR<RENDER::OBJECT> root = MeshNode(&app);
    REF_PTR<RENDER::OBJECT> lamp = new RENDER::OBJECT(&app);
    lamp->SetRenderObject(new RENDER::RLIGHT(&app));
    root->AddChild(lamp.get());
    model->SetRoot(root.get());
    app.Lights.AddLights(root.get());
    model->Clips = {Clip("A")};
    ASSERT_EQ(app.Lights.Records().size(), 1u);

    model->Unload();
    EXPECT_EQ(model->LoadState, RENDEROBJECT::LOAD_STATE_UNLOADED);
    EXPECT_TRUE(model->Clips.empty());
    EXPECT_EQ(model->GetRoot(), nullptr);
    EXPECT_TRUE(app.Lights.Records().empty());
    EXPECT_EQ(static_cast<RENDER::RMESH*>(root->pRenderObject.get())->Meshes[0]->pMaterial.get(), nullptr);
    model->LoadState = 0;
    model->Unload();
    EXPECT_EQ(model->LoadState, RENDEROBJECT::LOAD_STATE_UNLOADED);

    // A model dropped without unloading still takes its lights out of the registry.
    REF_PTR<RENDEROBJECT> dropped = new RENDEROBJECT(&app);
    dropped->SetRoot(lamp.get());
    app.Lights.AddLights(lamp.get());
    ASSERT_EQ(app.Lights.Records().size(), 1u);
    dropped.reset();
    EXPECT_TRUE(app.Lights.Records().empty());
}

} // namespace
