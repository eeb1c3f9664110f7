/*
 * A device-free renderer whose shaders log each render call with its data, geometry or buffer, and
 * range count. The renderer logs every shader request and SetShader call, and gives each shader
 * type one RECORDING_SHADER, created on the first request and returned unchanged afterwards.
 * Creation of textures, depth buffers and targets always yields null and nulls the caller's
 * holder. SetShader reports whether the shader differs from the current one.
 */
#include "RecordingRenderer.h"

namespace RenderTest {

void RECORDING_SHADER::RenderVariant9(RENDER::ASHADERDATA* data, void*, void*, void*, void*, void*)
{
    // Variant calls have no geometry, so they are logged with a null pointer and zero ranges.
    Calls.push_back({"RenderVariant9", data, nullptr, 0});
}

void RECORDING_SHADER::RenderVariant10(RENDER::ASHADERDATA* data, void*, void*, void*, void*)
{
    Calls.push_back({"RenderVariant10", data, nullptr, 0});
}

void RECORDING_SHADER::RenderSkinned(RENDER::ASHADERDATA* data, void*, void*, void*, void*)
{
    Calls.push_back({"RenderSkinned", data, nullptr, 0});
}

void RECORDING_SHADER::RenderMesh(RENDER::ASHADERDATA* data, RENDER::VBIB* geometry,
                                  const std::vector<RENDER::PRIMITIVE_RANGE>& ranges)
{
    Calls.push_back({"RenderMesh", data, geometry, ranges.size()});
}

void RECORDING_SHADER::Render(RENDER::ASHADERDATA* data, RENDER::VERTEXBUFFER* buffer,
                              const std::vector<RENDER::PRIMITIVE_RANGE>& ranges)
{
    Calls.push_back({"Render", data, buffer, ranges.size()});
}

RENDER::TEXTURE* RECORDING_RENDERER::CreateTexture(RENDER::TEXTURE*& holder, const RENDER::TEXTURE_DESC&)
{
    // Assigning null through the holder and returning it leaves the caller with no texture,
    // matching the return value.
    return holder = nullptr;
}

RENDER::TEXTURE2D* RECORDING_RENDERER::CreateDynamicTexture2D(RENDER::TEXTURE2D*& holder,
                                                              const RENDER::TEXTURE_DESC&)
{
    return holder = nullptr;
}

RENDER::DEPTH_STENCIL_BUFFER* RECORDING_RENDERER::CreateDepthStencilBuffer(RENDER::DEPTH_STENCIL_BUFFER*& holder,
                                                                           uint32_t, uint32_t)
{
    return holder = nullptr;
}

RENDER::OFFSCREEN_BUFFER* RECORDING_RENDERER::CreateOffscreenBuffer(RENDER::OFFSCREEN_BUFFER*& holder, uint32_t,
                                                                    uint32_t)
{
    return holder = nullptr;
}

RENDER::RENDER_TARGET* RECORDING_RENDERER::CreateRenderTarget(RENDER::RENDER_TARGET*& holder, uint32_t, uint32_t,
                                                              bool, bool)
{
    return holder = nullptr;
}

RENDER::SHADER* RECORDING_RENDERER::GetShader(const RENDER::SHADER_COMMAND* command)
{
    ShaderRequests.push_back(*command);
    // The cache is keyed by Type alone, so a later request with another Param gets the shader
    // built for the first Param.
    std::unique_ptr<RECORDING_SHADER>& shader = Shaders[command->Type];
    if (!shader)
        shader = std::make_unique<RECORDING_SHADER>(command->Type, command->Param);
    return shader.get();
}

bool RECORDING_RENDERER::SetShader(RENDER::SHADER* shader)
{
    ShadersSet.push_back(shader);
    // Compared before `pCurrentShader` is overwritten, so setting the same shader twice returns
    // false the second time.
    const bool changed = shader != pCurrentShader;
    pCurrentShader = shader;
    return changed;
}

void RECORDING_RENDERER::UnloadTexture(RENDER::TEXTURE*& texture)
{
    Unloaded.push_back(texture);
    // The pointer is logged before the reference is released, so tests can still match it against
    // what they handed in.
    ReleaseRef(texture);
}

} // namespace RenderTest
