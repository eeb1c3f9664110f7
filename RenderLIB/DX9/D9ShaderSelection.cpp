// The SELECTION family: 3D meshes drawn flat in their item's pick colour into the pick target,
// cut by the material's opacity texture where it has one.

#include "Core/NewBug/NewBug.h"
#include "Render/OneFrame.h"
#include "Render/ShaderData.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9Shader.h"

namespace RENDER {

void D9_SHADER_SELECTION::RenderMesh(ASHADERDATA* data, VBIB* geometry, const std::vector<PRIMITIVE_RANGE>& ranges)
{
    auto* block = dynamic_cast<SELECTION_SHADERDATA*>(data);
    CORE_ASSERT(block);
    const SHADER_PROGRAM& vertex = pRender->GetVertexProgram(RES_VS_SELECTION, block->VertexKey, block->VertexDefines);
    const SHADER_PROGRAM& pixel = pRender->GetPixelProgram(RES_PS_SELECTION, block->PixelKey, block->PixelDefines);
    SetStates(*block);

    IDirect3DDevice9* device = pRender->pD3DDevice;
    const D3DXMATRIX worldViewProjection = WorldViewProjection();
    vertex.pConstants->SetMatrix(device, "mWorldViewProjection", &worldViewProjection);
    if (block->pOpacityFrame)
        SetSampler(0, block->pOpacityFrame->GetTexture(), AddressOfMode(block->AddressU),
                   AddressOfMode(block->AddressV), D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT);
    pixel.pConstants->SetFloatArray(device, "SelectionColor", block->SelectionColor, 3);
    DrawGeometry(geometry, ranges, vertex, pixel);
}

// Without an alpha test the opacity texture's edges blend; with one, its pixels are in or out.
void D9_SHADER_SELECTION::SetStates(const SELECTION_SHADERDATA& block)
{
    const bool blending = SetAlphaStates(block.AlphaFunction, block.AlphaReference, block.pOpacityFrame != nullptr,
                                         D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    SetDepthStates(block.DepthFunction, block.DepthWriteMode, blending);
    SetCullMode(block.CullMode);
}

} // namespace RENDER
