// The environment object: one 3D model (a scene database file) drawn behind the slides, its root
// kept at the world origin, its clips running on the animation clock.

#include "Core/NewBug/NewBug.h"
#include "Render/RenderObject.h"
#include "Render/RenderObjects.h"
#include "RenderLIB/Anima/BlendBuffer.h"
#include "RenderLIB/SlimLoader/SlimLoader.h"
#include "SlideNodesLIB/Manager/SlideManager.h"

namespace GAME {

void SLIDEMANAGER::SetEnvObject(const std::string& file)
{
    SLIM_LOADER::LOADER* loader = pApplication->GetSceneLoader();
    if (loader == nullptr) {
        UnloadEnvObject();
        LOG_ERROR("slidemanager: no scene loader for the environment object [%s]\n", file.c_str());
        return;
    }
    // The new model replaces the old once its load has run: a load that a script is refused
    // halfway (without a renderer) leaves the environment object as it was.
    const REF_PTR<RENDER::RENDEROBJECT> model(new RENDER::RENDEROBJECT(pApplication));
    loader->LoadSlimObject(file, model.get(), &pApplication->GetFileSystemRoot());
    if (RENDER::OBJECT* root = model->GetRoot())
        root->Local.SetRow(3, GEOMETRY::V3(0.0f, 0.0f, 0.0f), root->Local.m[3][3]);
    UnloadEnvObject();
    EnvObject = model;
}

// The model's clips mix in the application's one blend table: it is emptied after the update, so
// that no other model mixes with what this one left there.
void SLIDEMANAGER::RenderEnvObject(double time)
{
    const REF_PTR<RENDER::RENDEROBJECT> model = EnvObject;
    if (!model)
        return;
    model->UpdateTransforms();
    model->Update(time);
    pApplication->GetBlendBuffer().Reset();
    model->Render(time);
}

// Through the loader that registered it, so the loader forgets the model with it.
void SLIDEMANAGER::UnloadEnvObject()
{
    const REF_PTR<RENDER::RENDEROBJECT> model = std::move(EnvObject);
    if (!model)
        return;
    if (SLIM_LOADER::LOADER* loader = pApplication->GetSceneLoader())
        loader->UnloadSlimObject("", model.get());
    else
        model->Unload();
}

} // namespace GAME
