// What the three shader families share: the translation tables, the unsupported draws, and
// the state, sampler and drawing steps every family takes.

#include "RenderLIB/DX9/D9Shader.h"

#include <algorithm>

#include "Core/NewBug/NewBug.h"
#include "Render/RenderMeshes.h"
#include "RenderLIB/DX9/D9IndexBuffer.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9VertexBuffer.h"

namespace RENDER {

// For example, the usual HUD pair 0x302 and 0x303 gives D3DBLEND_SRCALPHA over
// D3DBLEND_INVSRCALPHA.
D3DBLEND BlendOfFactor(int32_t factor)
{
    switch (factor) {
    case 1:
        return D3DBLEND_ONE;
    case 0x300:
        return D3DBLEND_SRCCOLOR;
    case 0x301:
        return D3DBLEND_INVSRCCOLOR;
    case 0x302:
        return D3DBLEND_SRCALPHA;
    case 0x303:
        return D3DBLEND_INVSRCALPHA;
    case 0x304:
        return D3DBLEND_DESTALPHA;
    case 0x305:
        return D3DBLEND_INVDESTALPHA;
    case 0x306:
        return D3DBLEND_DESTCOLOR;
    case 0x307:
        return D3DBLEND_INVDESTCOLOR;
    case 0x308:
        return D3DBLEND_SRCALPHASAT;
    default:
        return D3DBLEND_ZERO;
    }
}

// Callers test the result against 7 to mean "no test", so a stray code such as 9 both compares
// always and switches the alpha test off in SetAlphaStates.
int32_t ValidCompareCode(int32_t code) { return code >= 0 && code <= 7 ? code : 7; }

// Direct3D numbers its compare functions in the same order, from 1.
D3DCMPFUNC CompareOfCode(int32_t code) { return static_cast<D3DCMPFUNC>(ValidCompareCode(code) + 1); }

// Modes 0, 1 and 2 all reach the default, so they wrap.
D3DTEXTUREADDRESS AddressOfMode(int32_t mode)
{
    switch (mode) {
    case 3:
        return D3DTADDRESS_CLAMP;
    case 4:
        return D3DTADDRESS_BORDER;
    default:
        return D3DTADDRESS_WRAP;
    }
}

// The materials count their cull modes for the opposite winding of Direct3D's; a mirroring
// world matrix turns the winding over once more.
D3DCULL CullOfMode(int32_t cullMode, bool mirrored)
{
    // Unmirrored, mode 1 becomes 2 and culls clockwise, and mode 5 becomes 1 and culls
    // counter-clockwise; mirrored, mode 1 culls counter-clockwise and mode 5 culls nothing.
    int32_t mode = cullMode;
    if (!mirrored && mode != 0)
        mode = mode == 1 ? 2 : 1;
    switch (mode) {
    case 1:
        return D3DCULL_CCW;
    case 2:
        return D3DCULL_CW;
    default:
        return D3DCULL_NONE;
    }
}

D3DXMATRIX ToD3DXMatrix(const GEOMETRY::MATRIX& matrix)
{
    D3DXMATRIX copy;
    // Both matrices hold sixteen floats as m[row][column], so a straight copy keeps their element
    // order.
    std::copy(&matrix.m[0][0], &matrix.m[0][0] + 16, &copy.m[0][0]);
    return copy;
}

void D9_SHADER::SetTransform(const GEOMETRY::MATRIX* world)
{
    // A null world keeps the matrix from the previous call.
    if (world)
        World = *world;
}

// Each family overrides only the draws it can make; the rest stay fatal assertions.
void D9_SHADER::RenderVariant9(ASHADERDATA*, void*, void*, void*, void*, void*) { CORE_ASSERT(0); }

void D9_SHADER::RenderVariant10(ASHADERDATA*, void*, void*, void*, void*) { CORE_ASSERT(0); }

void D9_SHADER::RenderSkinned(ASHADERDATA*, void*, void*, void*, void*) { CORE_ASSERT(0); }

void D9_SHADER::RenderMesh(ASHADERDATA*, VBIB*, const std::vector<PRIMITIVE_RANGE>&) { CORE_ASSERT(0); }

void D9_SHADER::Render(ASHADERDATA*, VERTEXBUFFER*, const std::vector<PRIMITIVE_RANGE>&) { CORE_ASSERT(0); }

D3DXMATRIX D9_SHADER::WorldViewProjection() const
{
    // With row vectors the world is applied first, so it stands leftmost in the product.
    return ToD3DXMatrix(World * pRender->View * pRender->Projection);
}

void D9_SHADER::SetCullMode(int32_t cullMode)
{
    // The mirroring flag is read at every call, so a cached cull state follows the current world
    // matrix.
    pRender->SetRenderStateCached(D3DRS_CULLMODE, CullOfMode(cullMode, pRender->bMirroredTransform));
}

void D9_SHADER::SetSampler(int32_t sampler, TEXTURE* texture, D3DTEXTUREADDRESS addressU,
                           D3DTEXTUREADDRESS addressV, D3DTEXTUREFILTERTYPE mag, D3DTEXTUREFILTERTYPE min,
                           D3DTEXTUREFILTERTYPE mip)
{
    const DWORD stage = static_cast<DWORD>(sampler);
    pRender->BindTexture(sampler, texture);
    pRender->SetSamplerStateCached(stage, D3DSAMP_ADDRESSU, addressU);
    pRender->SetSamplerStateCached(stage, D3DSAMP_ADDRESSV, addressV);
    pRender->SetSamplerStateCached(stage, D3DSAMP_MAGFILTER, mag);
    pRender->SetSamplerStateCached(stage, D3DSAMP_MINFILTER, min);
    // kKeepMipFilter is -1, which names no Direct3D filter, so it must never reach the device.
    if (mip != kKeepMipFilter)
        pRender->SetSamplerStateCached(stage, D3DSAMP_MIPFILTER, mip);
}

bool D9_SHADER::SetAlphaStates(int32_t alphaFunction, int32_t reference, bool blendWithoutTest, D3DBLEND source,
                               D3DBLEND destination)
{
    // Only the "always" code turns the test off; its return value lets SetDepthStates leave depth
    // writes off while blending.
    if (ValidCompareCode(alphaFunction) == 7) {
        pRender->SetRenderStateCached(D3DRS_ALPHATESTENABLE, FALSE);
        SetBlending(blendWithoutTest, source, destination);
        return blendWithoutTest;
    }
    pRender->SetRenderStateCached(D3DRS_ALPHATESTENABLE, TRUE);
    pRender->SetRenderStateCached(D3DRS_ALPHAFUNC, CompareOfCode(alphaFunction));
    // A reference of 300 is written as 255, and one of -5 as 0.
    pRender->SetRenderStateCached(D3DRS_ALPHAREF, static_cast<DWORD>(std::clamp(reference, 0, 255)));
    SetBlending(false);
    return false;
}

void D9_SHADER::SetDepthStates(int32_t depthFunction, int32_t depthWriteMode, bool blending)
{
    pRender->SetRenderStateCached(D3DRS_ZFUNC, CompareOfCode(depthFunction));
    // With blending on and write mode 2, depth is still not written, so blended surfaces do not
    // hide what is drawn after them.
    const bool writesDepth = depthWriteMode == 2 || depthWriteMode == 3;
    pRender->SetRenderStateCached(D3DRS_ZWRITEENABLE, !blending && writesDepth ? TRUE : FALSE);
}

void D9_SHADER::SetBlending(bool on, D3DBLEND source, D3DBLEND destination)
{
    pRender->SetRenderStateCached(D3DRS_ALPHABLENDENABLE, on ? TRUE : FALSE);
    // When blending is off, the cached blend factors keep their previous values.
    if (!on)
        return;
    pRender->SetRenderStateCached(D3DRS_SRCBLEND, source);
    pRender->SetRenderStateCached(D3DRS_DESTBLEND, destination);
}

void D9_SHADER::SetPrograms(VERTEXBUFFER* buffer, const SHADER_PROGRAM& vertex, const SHADER_PROGRAM& pixel)
{
    // The declaration comes from the buffer's vertex format, so the same programs can be used with
    // different layouts.
    pRender->SetVertexShaderCached(pRender->GetVertexDeclaration(buffer->GetFormat()), vertex.pVertexShader);
    pRender->SetPixelShaderCached(pixel.pPixelShader);
}

void D9_SHADER::DrawGeometry(VBIB* geometry, const std::vector<PRIMITIVE_RANGE>& ranges,
                             const SHADER_PROGRAM& vertex, const SHADER_PROGRAM& pixel)
{
    // The cast gives null for a buffer from another renderer, which the assertion catches.
    auto* vertices = dynamic_cast<D9_VERTEXBUFFER*>(geometry->pVB);
    CORE_ASSERT(vertices);
    SetPrograms(vertices, vertex, pixel);
    // Without an index buffer, the ranges are drawn straight from the vertices.
    if (geometry->pIB) {
        auto* indices = dynamic_cast<D9_INDEXBUFFER*>(geometry->pIB);
        CORE_ASSERT(indices);
        indices->DrawIndexedRanges(vertices, ranges);
    } else {
        vertices->DrawRanges(ranges);
    }
}

void D9_SHADER_STANDARD_SKIN::RenderMesh(ASHADERDATA*, VBIB*, const std::vector<PRIMITIVE_RANGE>&)
{
    // Skinned meshes never reach this family's mesh draw.
    CORE_ASSERT(0);
}

void D9_SHADER_SELECTION_SKIN::RenderMesh(ASHADERDATA*, VBIB*, const std::vector<PRIMITIVE_RANGE>&)
{
    // As with the standard skinned variant, a mesh draw here is a fatal assertion.
    CORE_ASSERT(0);
}

} // namespace RENDER
