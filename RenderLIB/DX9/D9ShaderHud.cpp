// The HUD family: the quads of the items and the 2D pages, in clip space or in their own space,
// tinted, textured, masked, or flat in a pick colour.

#include <cmath>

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

constexpr int32_t kFilterPoint = 0;
// A sample this far from a texel centre, in texels, still weighs the neighbours by less than half
// a step of an 8-bit channel.
constexpr double kCentreTolerance = 1e-3;

// Whether the world x view x projection puts every whole point (x, 0, z) of the quads' plane on a
// pixel centre of the viewport, one unit to a pixel, x to the right and z upwards, without
// perspective across the plane: to within kCentreTolerance at every pixel of the target.
bool MapsUnitsOntoPixelCentres(const D3DXMATRIX& m, const D3DVIEWPORT9& viewport)
{
    if (m.m[0][3] != 0.0f || m.m[2][3] != 0.0f || !(m.m[3][3] > 0.0f))
        return false;
    // Direct3D's pixel centres lie on whole values of x = left + (x / w + 1) * width / 2 and
    // y = top + (1 - y / w) * height / 2.
    const double w = m.m[3][3];
    const double halfWidth = viewport.Width / 2.0;
    const double halfHeight = viewport.Height / 2.0;
    const double xOfX = m.m[0][0] / w * halfWidth, xOfZ = m.m[2][0] / w * halfWidth;
    const double yOfX = -m.m[0][1] / w * halfHeight, yOfZ = -m.m[2][1] / w * halfHeight;
    const double x0 = viewport.X + (m.m[3][0] / w + 1.0) * halfWidth;
    const double y0 = viewport.Y + (1.0 - m.m[3][1] / w) * halfHeight;
    // The plane's coordinates of any pixel of the target are within this reach of its origin.
    const double reach = std::fabs(x0) + std::fabs(y0) + viewport.X + viewport.Y + viewport.Width + viewport.Height;
    const double drift = (std::fabs(xOfX - 1.0) + std::fabs(xOfZ) + std::fabs(yOfX) + std::fabs(yOfZ + 1.0)) * reach;
    return drift + std::fabs(x0 - std::round(x0)) + std::fabs(y0 - std::round(y0)) <= kCentreTolerance;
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

// Quads whose texture lies one texel to a unit (glyph quads), drawn one unit to a pixel with whole
// units on pixel centres, sample every texel at its centre, where every filter gives the texel
// itself: they are sampled POINT, the same pixels at a fraction of the software rasteriser's cost
// for the anisotropic filter that the linear filter codes ask for.
bool D9_SHADER_HUD::SamplesTexelCentres(const SHADERDATA_HUD& block) const
{
    const bool localSpace = block.Mode != 0 && block.Mode != 5;
    if (!block.bTexelPerUnit || block.bMainMatrix || !localSpace)
        return false;
    D3DVIEWPORT9 viewport;
    return SUCCEEDED(pRender->pD3DDevice->GetViewport(&viewport)) &&
           MapsUnitsOntoPixelCentres(WorldViewProjection(), viewport);
}

void D9_SHADER_HUD::SetTexturesAndConstants(const SHADERDATA_HUD& block, const SHADER_PROGRAM& vertex,
                                            const SHADER_PROGRAM& pixel)
{
    IDirect3DDevice9* device = pRender->pD3DDevice;
    for (const std::string& define : block.VertexDefines) {
        if (define == DEFINE_MAIN_TEXTURE) {
            const int32_t filter = SamplesTexelCentres(block) ? kFilterPoint : block.MainFilter;
            SetHudSampler(0, block.pMainTexture, block.MainAddressU, block.MainAddressV, filter);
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
