// An owner application for render-object trees and models in tests that need no device: the
// recording renderer of the shader-data tests, which here also records every Submit (with the
// state of each material mesh at that moment) and every buffer given back, a light registry, the
// blend table and a texture section (without files).
#pragma once

#include <vector>

#include "RecordingRenderer.h"
#include "Render/LightRegistry.h"
#include "Render/ModelOwner.h"
#include "Render/RenderObjects.h"
#include "RenderLIB/Anima/BlendBuffer.h"
#include "RenderLIB/TexLoader/TexdbSection.h"

namespace TESTS {

struct SUBMITTED_MESH {
    RENDER::MATMESH* pMesh = nullptr;
    uint32_t Refs = 0;            // its reference count during the Submit
    RENDER::LIGHT_SET Lights;     // its light set during the Submit
};

struct SUBMISSION {
    const GEOMETRY::MATRIX* pMatrix = nullptr;
    std::vector<SUBMITTED_MESH> Meshes;
};

class SCENE_RENDERER : public RenderTest::RECORDING_RENDERER {
public:
    void Submit(const RENDER::DRAW_LIST* list) override;
    void UnloadVertexBuffer(RENDER::VERTEXBUFFER*& buffer) override;
    void UnloadIndexBuffer(RENDER::INDEXBUFFER*& buffer) override;

    std::vector<SUBMISSION> Submissions;
    std::vector<RENDER::VERTEXBUFFER*> UnloadedVertexBuffers;
    std::vector<RENDER::INDEXBUFFER*> UnloadedIndexBuffers;
};

class TEST_SCENE_OWNER : public RENDER::MODEL_OWNER {
public:
    RENDER::RENDER_INTERFACE* GetRenderInterface() override { return &Render; }
    // The give-backs of the last holders, after the section has let go of its own reference.
    void ReleaseSectionTexture(RENDER::TEXTURE* texture) override
    {
        Textures.ReleaseTexture(texture);
        if (texture->GetRefs() == 1)
            Forgotten.push_back(texture);
    }
    RENDER::LIGHT_REGISTRY* GetLightRegistry() override { return &Lights; }
    ANIMA::BLEND_BUFFER& GetBlendBuffer() override { return Blend; }
    RENDER::TEXDB_SECTION& GetTextureSection() override { return Textures; }

    SCENE_RENDERER Render;
    RENDER::LIGHT_REGISTRY Lights;
    ANIMA::BLEND_BUFFER Blend;
    RENDER::TEXDB_SECTION Textures;
    std::vector<RENDER::TEXTURE*> Forgotten;
};

// Stand-ins for device buffers: the recording renderer only compares and counts the pointers.
RENDER::VERTEXBUFFER* FakeVertexBuffer(uintptr_t id);
RENDER::INDEXBUFFER* FakeIndexBuffer(uintptr_t id);

// Holds one reference for the scope.
template <class T>
using HELD = REF_PTR<T>;

} // namespace TESTS
