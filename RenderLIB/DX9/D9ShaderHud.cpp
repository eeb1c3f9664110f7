// The HUD family: the quads of the items and the 2D pages, in clip space or in their own space,
// tinted, textured, masked, or flat in a pick colour.

#include "Core/NewBug/NewBug.h"
#include "Render/ShaderData.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9Shader.h"
#include "RenderLIB/DX9/D9VertexBuffer.h"

namespace RENDER {
namespace {

// The quads blend only with the pairs the items and pages are made with: plain replacement
// (1, 0), and one or source alpha over one or one minus source alpha. Any other pair draws
// opaque.
bool HudPairBlends(int32_t source, int32_t destination)
{
    if (source == 1 && destination == 0)
        return true;
    return (source == 1 || source == 0x302) && (destination == 1 || destination == 0x303);
}

} // namespace

void D9_SHADER_HUD::Render(ASHADERDATA* data, VERTEXBUFFER* buffer, const std::vector<PRIMITIVE_RANGE>& ranges)
{
    auto* block = dynamic_cast<SHADERDATA_HUD*>(data);
    CORE_ASSERT(block);
    auto* vertices = dynamic_cast<D9_VERTEXBUFFER*>(buffer);
    CORE_ASSERT(vertices);
    const SHADER_PROGRAM& vertex = pRender->GetVertexProgram(RES_VS_HUD, block->VertexKey, block->VertexDefines);
    const SHADER_PROGRAM& pixel = pRender->GetPixelProgram(RES_PS_HUD, block->PixelKey, block->PixelDefines);
    SetStates(*block);
    SetTexturesAndConstants(*block, vertex, pixel);
    SetPrograms(vertices, vertex, pixel);
    vertices->DrawRanges(ranges);
}

void D9_SHADER_HUD::SetStates(const SHADERDATA_HUD& block)
{
    pRender->SetRenderStateCached(D3DRS_ALPHATESTENABLE, FALSE);
    const bool blends = HudPairBlends(block.SourceBlend, block.DestinationBlend);
    SetBlending(blends, BlendOfFactor(block.SourceBlend), BlendOfFactor(block.DestinationBlend));
    pRender->SetRenderStateCached(D3DRS_ZWRITEENABLE, (block.DepthMode & 2) ? TRUE : FALSE);
    pRender->SetRenderStateCached(D3DRS_ZFUNC, (block.DepthMode & 1) ? D3DCMP_LESSEQUAL : D3DCMP_ALWAYS);
    SetCullMode(block.CullMode);
}

// A texture of one level is never mip-filtered, whatever its filter code asks.
void D9_SHADER_HUD::SetHudSampler(int32_t sampler, TEXTURE* texture, int32_t addressU, int32_t addressV,
                                  int32_t filter)
{
    const bool hasMips = texture && texture->GetLevels() >= 2;
    SetSampler(sampler, texture, AddressOfMode(addressU), AddressOfMode(addressV), D9RENDER::MagFilterOfMode(filter),
               D9RENDER::MinFilterOfMode(filter), hasMips ? D9RENDER::MipFilterOfMode(filter) : D3DTEXF_NONE);
}

void D9_SHADER_HUD::SetTexturesAndConstants(const SHADERDATA_HUD& block, const SHADER_PROGRAM& vertex,
                                            const SHADER_PROGRAM& pixel)
{
    IDirect3DDevice9* device = pRender->pD3DDevice;
    for (const std::string& define : block.VertexDefines) {
        if (define == DEFINE_MAIN_TEXTURE) {
            SetHudSampler(0, block.pMainTexture, block.MainAddressU, block.MainAddressV, block.MainFilter);
        } else if (define == DEFINE_MASK_TEXTURE) {
            SetHudSampler(1, block.pMaskTexture, block.MaskAddressU, block.MaskAddressV, block.MaskFilter);
        } else if (define == DEFINE_MAIN_TEX_MATRIX) {
            vertex.pConstants->SetFloatArray(device, "mMainTexMatrix", block.MainTexMatrix, 8);
        } else if (define == DEFINE_MASK_TEX_MATRIX) {
            vertex.pConstants->SetFloatArray(device, "mMaskTexMatrix", block.MaskTexMatrix, 8);
        } else if (define == DEFINE_LOCAL_SPACE) {
            const D3DXMATRIX worldViewProjection = WorldViewProjection();
            vertex.pConstants->SetMatrix(device, "mWorldViewProjection", &worldViewProjection);
        } else if (define == DEFINE_COLOR) {
            const D3DXVECTOR4 color(block.Color[0], block.Color[1], block.Color[2], block.Color[3]);
            vertex.pConstants->SetVector(device, "mColor", &color);
        }
    }
    for (const std::string& define : block.PixelDefines) {
        if (define == DEFINE_SELECTION) {
            const D3DXVECTOR4 color(block.Color[0], block.Color[1], block.Color[2], block.Color[3]);
            pixel.pConstants->SetVector(device, "mColor", &color);
        }
    }
    pRender->SetRenderStateCached(D3DRS_FOGENABLE, FALSE);
}

} // namespace RENDER
