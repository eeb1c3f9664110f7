// A render interface that draws nothing and records what render objects ask of it: every
// Submit (with the state of each material mesh at that moment) and every buffer given back.
// With TEST_APPLICATION it stands in for the application that owns a tree.
#pragma once

#include <vector>

#include "Render/LightRegistry.h"
#include "Render/RenderInterface.h"
#include "Render/RenderObjects.h"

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

class RECORDING_RENDER : public RENDER::RENDER_INTERFACE {
public:
    std::vector<SUBMISSION> Submissions;
    std::vector<RENDER::VERTEXBUFFER*> UnloadedVertexBuffers;
    std::vector<RENDER::INDEXBUFFER*> UnloadedIndexBuffers;

    void Submit(const RENDER::DRAW_LIST* list) override;
    void UnloadVertexBuffer(RENDER::VERTEXBUFFER*& buffer) override;
    void UnloadIndexBuffer(RENDER::INDEXBUFFER*& buffer) override;

    // The rest is not used by render objects and does nothing.
    void EnumerateDisplayModes(std::vector<RENDER::DISPLAY_MODE>&, RENDER::DISPLAY_MODE&) override {}
    bool Initialize(const RENDER::VIDEO_SETTINGS*) override { return false; }
    void Deinitialize() override {}
    void Clear(const RENDER::CLEAR_COMMAND*) override {}
    void Flush() override {}
    void EndFrame() override {}
    bool ReadScreen(std::vector<uint32_t>&, int32_t, int32_t) override { return false; }
    RENDER::TEXTURE* CreateTexture(RENDER::TEXTURE*&, const RENDER::TEXTURE_DESC&) override { return nullptr; }
    void RecreateTexture(RENDER::TEXTURE*&, const RENDER::TEXTURE_DESC&) override {}
    RENDER::TEXTURE2D* CreateDynamicTexture2D(RENDER::TEXTURE2D*&, const RENDER::TEXTURE_DESC&) override
    {
        return nullptr;
    }
    RENDER::VERTEXBUFFER* CreateVertexBuffer(const RENDER::VB_DESC*) override { return nullptr; }
    RENDER::SHADER* GetShader(const RENDER::SHADER_COMMAND*) override { return nullptr; }
    RENDER::INDEXBUFFER* CreateIndexBuffer(const RENDER::IB_DESC*) override { return nullptr; }
    RENDER::DEPTH_STENCIL_BUFFER* CreateDepthStencilBuffer(RENDER::DEPTH_STENCIL_BUFFER*&, uint32_t,
                                                           uint32_t) override
    {
        return nullptr;
    }
    RENDER::OFFSCREEN_BUFFER* CreateOffscreenBuffer(RENDER::OFFSCREEN_BUFFER*&, uint32_t, uint32_t) override
    {
        return nullptr;
    }
    RENDER::RENDER_TARGET* CreateRenderTarget(RENDER::RENDER_TARGET*&, uint32_t, uint32_t, bool, bool) override
    {
        return nullptr;
    }
    bool Draw(const RENDER::DRAW_ITEM*) override { return true; }
    void SetCamera(const GEOMETRY::MATRIX&, const GEOMETRY::MATRIX&) override {}
    void SetAmbient(const float*) override {}
    void SetLights(const std::vector<RENDER::LIGHT>&) override {}
    void SetRenderTarget(const RENDER::RENDER_TARGET_COMMAND*) override {}
    void SetPrimaryRenderTarget(const RENDER::RENDER_TARGET_COMMAND*) override {}
    void UnloadTexture(RENDER::TEXTURE*&) override {}
    void UnloadTextures(std::vector<RENDER::TEXTURE*>&) override {}
    void UnloadDepthStencilBuffer(RENDER::DEPTH_STENCIL_BUFFER*&) override {}
    void UnloadOffscreenBuffer(RENDER::OFFSCREEN_BUFFER*&) override {}
    void UnloadRenderTarget(RENDER::RENDER_TARGET*&) override {}
    void SetClipPlane(int32_t, const float*) override {}
    void SetClipPlaneFromPointNormal(int32_t, const GEOMETRY::V3&, const GEOMETRY::V3&) override {}
    void SetClipPlaneFromPoints(int32_t, const GEOMETRY::V3&, const GEOMETRY::V3&, const GEOMETRY::V3&) override {}
    void DisableClipPlane(int32_t) override {}
    void Resize(int32_t, int32_t, int32_t, int32_t) override {}
    bool SetShader(RENDER::SHADER*) override { return false; }
};

class TEST_APPLICATION : public RENDER::APPLICATION {
public:
    RENDER::RENDER_INTERFACE* GetRender() override { return &Render; }
    RENDER::LIGHT_REGISTRY* GetLightRegistry() override { return &Lights; }

    RECORDING_RENDER Render;
    RENDER::LIGHT_REGISTRY Lights;
};

// Stand-ins for device buffers: the recording renderer only compares and counts the pointers.
RENDER::VERTEXBUFFER* FakeVertexBuffer(uintptr_t id);
RENDER::INDEXBUFFER* FakeIndexBuffer(uintptr_t id);

} // namespace TESTS

namespace TESTS {

// Holds one reference for the scope.
template <class T>
class HELD {
public:
    explicit HELD(T* object = nullptr) : p(TakeRef(object)) {}
    ~HELD() { ReleaseRef(p); }
    HELD(const HELD&) = delete;
    HELD& operator=(const HELD&) = delete;

    T* get() const { return p; }
    T* operator->() const { return p; }

private:
    T* p;
};

} // namespace TESTS
