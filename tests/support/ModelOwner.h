// The application stand-in for models, the scene loader and 3D drawing: the RENDER_OWNER
// (renderer, file-system root, texture section) with what loaded models need besides, as the
// application embeds them: the light registry, the blend table and the scene loader.
//
//   TESTS::MODEL_TEST_OWNER owner;
//   owner.Initialize(TESTS::RENDER_OWNER::HeadlessSettings(64, 64));
//   owner.OpenPackage(path);
//   REF_PTR<RENDER::RENDEROBJECT> model = new RENDER::RENDEROBJECT(&owner);
//   owner.Loader.LoadSlimObject("models/cube.slim", model.get(), &owner.Root);
//   ...
//   owner.Loader.UnloadSlimObject("", model.get());   // before the model goes
#pragma once

#include "Render/LightRegistry.h"
#include "Render/ModelOwner.h"
#include "RenderLIB/Anima/BlendBuffer.h"
#include "RenderLIB/SlimLoader/SlimLoader.h"
#include "support/RenderOwner.h"

namespace TESTS {

class MODEL_TEST_OWNER : public RENDER_OWNER, public RENDER::MODEL_OWNER {
public:
    MODEL_TEST_OWNER() : Loader(this) {}

    RENDER::LIGHT_REGISTRY* GetLightRegistry() override { return &Lights; }
    ANIMA::BLEND_BUFFER& GetBlendBuffer() override { return Blend; }
    RENDER::TEXDB_SECTION& GetTextureSection() override { return Textures; }

    RENDER::LIGHT_REGISTRY Lights;
    ANIMA::BLEND_BUFFER Blend;
    SLIM_LOADER::LOADER Loader;
};

} // namespace TESTS
