#pragma once
// Stand-ins for the renderer's collaborators in tests that need no device: a render
// interface that hands out recording shaders and unloads textures, a shader that records what
// it is asked to draw, a counted texture, and an owner application that records which
// textures its texture section was asked to forget.

#include <memory>
#include <string>
#include <vector>

#include "Render/OwnerApplication.h"
#include "Render/RenderInterface.h"
#include "Render/Shader.h"

namespace RenderTest {

class TEST_TEXTURE : public RENDER::TEXTURE {
public:
    void Bind(int32_t) override {}
    int32_t GetFormat() override { return 0; }
    int32_t GetLevels() override { return 1; }
    std::string GetPurpose() override { return "test"; }
};

// One call a shader received.
struct SHADER_CALL {
    std::string operation;  // "Render", "RenderMesh", "RenderSkinned", "RenderVariant9", "RenderVariant10"
    RENDER::ASHADERDATA* data = nullptr;
    void* target = nullptr;  // the vertex buffer or geometry
    size_t ranges = 0;
};

class RECORDING_SHADER : public RENDER::SHADER {
public:
    RECORDING_SHADER(int32_t type, int32_t param) : Type(type), Param(param) {}
    int32_t GetType() override { return Type; }
    int32_t GetParam() override { return Param; }
    void OnCreated() override {}
    void SetTransform(const GEOMETRY::MATRIX*) override {}
    void OnTransformChanged(const GEOMETRY::MATRIX*) override {}
    void RenderVariant9(RENDER::ASHADERDATA* data, void*, void*, void*, void*, void*) override;
    void RenderVariant10(RENDER::ASHADERDATA* data, void*, void*, void*, void*) override;
    void RenderSkinned(RENDER::ASHADERDATA* data, void*, void*, void*, void*) override;
    void RenderMesh(RENDER::ASHADERDATA* data, RENDER::VBIB* geometry,
                    const std::vector<RENDER::PRIMITIVE_RANGE>& ranges) override;
    void Render(RENDER::ASHADERDATA* data, RENDER::VERTEXBUFFER* buffer,
                const std::vector<RENDER::PRIMITIVE_RANGE>& ranges) override;

    int32_t Type;
    int32_t Param;
    std::vector<SHADER_CALL> Calls;
};

// Every operation the tests do not use does nothing; GetShader keeps one shader per type
// (the parameter of the first request), as the renderer does.
class RECORDING_RENDERER : public RENDER::RENDER_INTERFACE {
public:
    void EnumerateDisplayModes(std::vector<RENDER::DISPLAY_MODE>&, RENDER::DISPLAY_MODE&) override {}
    bool Initialize(const RENDER::VIDEO_SETTINGS*) override { return false; }
    void Deinitialize() override {}
    void Clear(const RENDER::CLEAR_COMMAND*) override {}
    void Flush() override {}
    void EndFrame() override {}
    bool ReadScreen(std::vector<uint32_t>&, int32_t, int32_t) override { return false; }
    RENDER::TEXTURE* CreateTexture(RENDER::TEXTURE*& holder, const RENDER::TEXTURE_DESC&) override;
    void RecreateTexture(RENDER::TEXTURE*&, const RENDER::TEXTURE_DESC&) override {}
    RENDER::TEXTURE2D* CreateDynamicTexture2D(RENDER::TEXTURE2D*& holder, const RENDER::TEXTURE_DESC&) override;
    RENDER::VERTEXBUFFER* CreateVertexBuffer(const RENDER::VB_DESC*) override { return nullptr; }
    RENDER::SHADER* GetShader(const RENDER::SHADER_COMMAND* command) override;
    RENDER::INDEXBUFFER* CreateIndexBuffer(const RENDER::IB_DESC*) override { return nullptr; }
    RENDER::DEPTH_STENCIL_BUFFER* CreateDepthStencilBuffer(RENDER::DEPTH_STENCIL_BUFFER*& holder, uint32_t,
                                                           uint32_t) override;
    RENDER::OFFSCREEN_BUFFER* CreateOffscreenBuffer(RENDER::OFFSCREEN_BUFFER*& holder, uint32_t, uint32_t) override;
    RENDER::RENDER_TARGET* CreateRenderTarget(RENDER::RENDER_TARGET*& holder, uint32_t, uint32_t, bool,
                                              bool) override;
    bool Draw(const RENDER::DRAW_ITEM*) override { return true; }
    void SetCamera(const GEOMETRY::MATRIX&, const GEOMETRY::MATRIX&) override {}
    void Submit(const RENDER::DRAW_LIST*) override {}
    void SetAmbient(const float*) override {}
    void SetLights(const std::vector<RENDER::LIGHT>&) override {}
    void SetRenderTarget(const RENDER::RENDER_TARGET_COMMAND*) override {}
    void SetPrimaryRenderTarget(const RENDER::RENDER_TARGET_COMMAND*) override {}
    // Releases the texture and clears the holder, as the renderer does.
    void UnloadTexture(RENDER::TEXTURE*& texture) override;
    void UnloadTextures(std::vector<RENDER::TEXTURE*>&) override {}
    void UnloadVertexBuffer(RENDER::VERTEXBUFFER*&) override {}
    void UnloadIndexBuffer(RENDER::INDEXBUFFER*&) override {}
    void UnloadDepthStencilBuffer(RENDER::DEPTH_STENCIL_BUFFER*&) override {}
    void UnloadOffscreenBuffer(RENDER::OFFSCREEN_BUFFER*&) override {}
    void UnloadRenderTarget(RENDER::RENDER_TARGET*&) override {}
    void SetClipPlane(int32_t, const float*) override {}
    void SetClipPlaneFromPointNormal(int32_t, const GEOMETRY::V3&, const GEOMETRY::V3&) override {}
    void SetClipPlaneFromPoints(int32_t, const GEOMETRY::V3&, const GEOMETRY::V3&, const GEOMETRY::V3&) override {}
    void DisableClipPlane(int32_t) override {}
    void Resize(int32_t, int32_t, int32_t, int32_t) override {}
    bool SetShader(RENDER::SHADER* shader) override;

    std::vector<RENDER::SHADER_COMMAND> ShaderRequests;
    std::vector<RENDER::SHADER*> ShadersSet;
    std::vector<RENDER::TEXTURE*> Unloaded;
    std::unique_ptr<RECORDING_SHADER> Shaders[RENDER::SHAD_TOTAL];
    RENDER::SHADER* pCurrentShader = nullptr;
};

class RECORDING_OWNER : public RENDER::OWNER_APPLICATION {
public:
    RENDER::RENDER_INTERFACE* GetRenderInterface() override { return &Renderer; }
    // Holds no section of its own: the give-backs of the last holders.
    void ReleaseSectionTexture(RENDER::TEXTURE* texture) override
    {
        if (texture->GetRefs() == 1)
            Forgotten.push_back(texture);
    }

    RECORDING_RENDERER Renderer;
    std::vector<RENDER::TEXTURE*> Forgotten;
};

} // namespace RenderTest
