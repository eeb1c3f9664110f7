// The STANDARD family: lit, textured 3D meshes in their materials, with the plain programs or,
// for a material with a normal map, the bump programs.

#include <cmath>

#include "Core/Geometry/PIIIAlgebra.h"
#include "Core/NewBug/NewBug.h"
#include "Render/OneFrame.h"
#include "Render/ShaderData.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9Shader.h"

namespace RENDER {
namespace {

// A null frame gives a null texture, so a material without that frame hands null to the sampler of
// its stage.
TEXTURE* CurrentTexture(const ONE_FRAME* frame) { return frame ? frame->GetTexture() : nullptr; }

// Forced tiling replaces the material's address mode: a tile flag wraps, no flag clamps.
D3DTEXTUREADDRESS Addressing(bool forced, bool tile, int32_t mode)
{
    if (forced)
        return tile ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
    // Without forcing, the two tile flags play no part and the material's mode alone decides the
    // addressing.
    return AddressOfMode(mode);
}

// Constants the walk over the define list asks for, written once after it.
struct REQUESTS {
    // Only the lighting define sets World. Each flag leads to exactly one upload after the loop,
    // so several defines asking for the same constant upload it once.
    bool World = false;
    bool WorldView = false;
    bool View = false;
    bool CameraPosition = false;
};

} // namespace

// The programs are fetched first because the constant setters write into their constant tables.
// States and constants are all in place before DrawGeometry issues the draw.
void D9_SHADER_STANDARD::RenderMesh(ASHADERDATA* data, VBIB* geometry, const std::vector<PRIMITIVE_RANGE>& ranges)
{
    // dynamic_cast yields null for any other data type, and the assertion stops that before the
    // dereferences below.
    auto* block = dynamic_cast<SHADERDATA*>(data);
    CORE_ASSERT(block);
    // A bump frame alone picks the bump programs. It also moves the reflection and mask samplers
    // up one stage in SetVertexConstants.
    const bool bump = block->pBumpFrame != nullptr;
    // The key and define lists pick the program variant, and the same lists are walked again later
    // to decide which constants to upload.
    const SHADER_PROGRAM& vertex = pRender->GetVertexProgram(bump ? RES_VS_STANDARD_BUMP : RES_VS_STANDARD,
                                                             block->VertexKey, block->VertexDefines);
    const SHADER_PROGRAM& pixel = pRender->GetPixelProgram(bump ? RES_PS_STANDARD_BUMP : RES_PS_STANDARD,
                                                           block->PixelKey, block->PixelDefines);
    SetStates(*block);
    SetVertexConstants(*block, vertex, pixel);
    SetPixelConstants(*block, pixel);
    DrawGeometry(geometry, ranges, vertex, pixel);
}

void D9_SHADER_STANDARD::SetStates(const SHADERDATA& block)
{
    // The factor pair 1 and 0 counts as replacing the target, so SetAlphaStates is told not to
    // blend for that pair and to blend for any other.
    const bool replaces = block.SourceBlend == 1 && block.DestinationBlend == 0;
    const bool blending = SetAlphaStates(block.AlphaFunction, block.AlphaReference, !replaces,
                                         BlendOfFactor(block.SourceBlend), BlendOfFactor(block.DestinationBlend));
    // SetAlphaStates reports whether blending ended up on, and the depth states are chosen with
    // that result.
    SetDepthStates(block.DepthFunction, block.DepthWriteMode, blending);
    SetCullMode(block.CullMode);

    // A material made see-through by its opacity multiplier or its mask blends whatever it asked for.
    const bool fades = std::fabs(block.OpacityMultiplier - 1.0f) >= 0.00001f || block.pMaskTexture != nullptr;
    // This runs only when the material's own blend left blending off. Alpha test and depth writes
    // are switched off after SetDepthStates, so these overrides win.
    if (!blending && fades) {
        SetBlending(true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        pRender->SetRenderStateCached(D3DRS_ALPHATESTENABLE, FALSE);
        pRender->SetRenderStateCached(D3DRS_ZWRITEENABLE, FALSE);
    }
}

void D9_SHADER_STANDARD::SetVertexConstants(const SHADERDATA& block, const SHADER_PROGRAM& vertex,
                                            const SHADER_PROGRAM& pixel)
{
    IDirect3DDevice9* device = pRender->pD3DDevice;
    // Uploaded for every mesh, whatever the defines.
    const D3DXMATRIX worldViewProjection = WorldViewProjection();
    vertex.pConstants->SetMatrix(device, "mWorldViewProjection", &worldViewProjection);

    const bool bump = block.pBumpFrame != nullptr;
    // Diffuse addressing and the material's filter are worked out once before the loop. The mask
    // reuses the filter, and the bump sampler below reuses the diffuse addressing.
    const D3DTEXTUREADDRESS diffuseU = Addressing(block.bForceDiffuseTiling, block.bTileDiffuseU, block.AddressU);
    const D3DTEXTUREADDRESS diffuseV = Addressing(block.bForceDiffuseTiling, block.bTileDiffuseV, block.AddressV);
    const D3DTEXTUREFILTERTYPE mag = D9RENDER::MagFilterOfMode(block.Filter);
    const D3DTEXTUREFILTERTYPE min = D9RENDER::MinFilterOfMode(block.Filter);
    const D3DTEXTUREFILTERTYPE mip = D9RENDER::MipFilterOfMode(block.Filter);
    REQUESTS requests;
    // Defines matching no branch set nothing. Sun and specular constants go into the pixel
    // program's table, even though the vertex define list decides them.
    for (const std::string& define : block.VertexDefines) {
        if (define == DEFINE_TEXTURE) {
            SetSampler(0, CurrentTexture(block.pDiffuseFrame.get()), diffuseU, diffuseV, mag, min, mip);
        } else if (define == DEFINE_MASK_TEXTURE) {
            const D3DTEXTUREADDRESS maskU = Addressing(block.bForceMaskTiling, block.bTileMaskU, block.AddressU);
            const D3DTEXTUREADDRESS maskV = Addressing(block.bForceMaskTiling, block.bTileMaskV, block.AddressV);
            // Stage 1 holds the normal map under bump. Without bump: diffuse 0, reflection 1, mask
            // 2. With bump: diffuse 0, normal 1, reflection 2, mask 3.
            SetSampler(bump ? 3 : 2, block.pMaskTexture.get(), maskU, maskV, mag, min, mip);
        } else if (define == DEFINE_REFLECTION2D) {
            // The reflection is always clamped and filtered linearly, whatever the material's
            // filter mode.
            SetSampler(bump ? 2 : 1, CurrentTexture(block.pReflectionFrame.get()), D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP,
                       D3DTEXF_LINEAR, D3DTEXF_LINEAR, kKeepMipFilter);
            requests.WorldView = true;
            // Only the bump path asks for view and camera here. The OR keeps a request that the
            // Phong branch already made.
            requests.View = requests.View || bump;
            requests.CameraPosition = requests.CameraPosition || bump;
        } else if (define == DEFINE_LIGHTING) {
            requests.World = true;
            const LIGHT& sun = pRender->SunLight;
            pixel.pConstants->SetFloatArray(device, "SunColor", sun.Color, 3);
            // All four components of the sun's position are passed as its direction.
            const D3DXVECTOR4 direction(sun.Position[0], sun.Position[1], sun.Position[2], sun.Position[3]);
            pixel.pConstants->SetVector(device, "SunDir", &direction);
        } else if (define == DEFINE_DIFFUSE_TEX_MATRIX) {
            // Eight floats are uploaded from the material's diffuse texture matrix; the mask
            // matrix below takes the same count.
            vertex.pConstants->SetFloatArray(device, "mMainTexMatrix", block.DiffuseTexMatrix, 8);
        } else if (define == DEFINE_MASK_TEX_MATRIX) {
            vertex.pConstants->SetFloatArray(device, "mMaskTexMatrix", block.MaskTexMatrix, 8);
        } else if (define == DEFINE_PHONG) {
            // The specular colour is scaled by its level: colour (1, 0.5, 0) with level 2 gives
            // (2, 1, 0, 0).
            const D3DXVECTOR4 specular(block.SpecularColor[0] * block.SpecularLevel,
                                       block.SpecularColor[1] * block.SpecularLevel,
                                       block.SpecularColor[2] * block.SpecularLevel, 0.0f);
            pixel.pConstants->SetVector(device, "SpecularColor", &specular);
            pixel.pConstants->SetFloat(device, "ShineStrength", block.Glossiness);
            requests.CameraPosition = true;
        }
    }
    // The bump programs sample the normal map whichever bump define the material has; it is
    // addressed as the diffuse texture and always filtered linearly.
    if (bump)
        SetSampler(1, CurrentTexture(block.pBumpFrame.get()), diffuseU, diffuseV, D3DTEXF_LINEAR, D3DTEXF_LINEAR,
                   D3DTEXF_LINEAR);

    // These uploads come after the loop, so each constant is written at most once per mesh.
    if (requests.World) {
        const D3DXMATRIX world = ToD3DXMatrix(World);
        vertex.pConstants->SetMatrix(device, "mWorld", &world);
    }
    if (requests.WorldView) {
        // The world matrix is multiplied by the renderer's view before the conversion to the
        // Direct3D type.
        const D3DXMATRIX worldView = ToD3DXMatrix(World * pRender->View);
        vertex.pConstants->SetMatrix(device, "mWorldView", &worldView);
    }
    if (requests.View) {
        const D3DXMATRIX view = ToD3DXMatrix(pRender->View);
        pixel.pConstants->SetMatrix(device, "mView", &view);
    }
    // The camera position is read from the first three entries of row 3 of the inverted view
    // matrix, with w set to 0.
    if (requests.CameraPosition) {
        GEOMETRY::MATRIX inverseView;
        PIII_ALGEBRA::pTable->Invert(pRender->View, inverseView);
        const D3DXVECTOR4 camera(inverseView.m[3][0], inverseView.m[3][1], inverseView.m[3][2], 0.0f);
        pixel.pConstants->SetVector(device, "CameraPosition", &camera);
    }
}

// Ambient colour and the opacity multiplier are always uploaded. The rest follow the pixel define
// list, which is separate from the vertex list walked in SetVertexConstants.
void D9_SHADER_STANDARD::SetPixelConstants(const SHADERDATA& block, const SHADER_PROGRAM& pixel)
{
    IDirect3DDevice9* device = pRender->pD3DDevice;
    float ambient[3];
    // The scene ambient is modulated per channel: scene (0.2, 0.2, 0.2) with material (1, 0.5, 0)
    // gives (0.2, 0.1, 0).
    for (int i = 0; i < 3; ++i)
        ambient[i] = pRender->Ambient[i] * block.AmbientColor[i];
    pixel.pConstants->SetFloatArray(device, "AmbientColor", ambient, 3);
    pixel.pConstants->SetFloat(device, "OpacityMultiplierConst", block.OpacityMultiplier);
    for (const std::string& define : block.PixelDefines) {
        if (define == DEFINE_DIFFUSE_CONST) {
            pixel.pConstants->SetFloatArray(device, "DiffuseColor", block.DiffuseColor, 3);
        } else if (define == DEFINE_OPACITY_CONST) {
            pixel.pConstants->SetFloat(device, "OpacityConst", block.Opacity);
        } else if (define == DEFINE_SELFILLUME_CONST) {
            pixel.pConstants->SetFloat(device, "SelfIllumeConst", block.SelfIllumination);
        } else if (define == DEFINE_REFLECTION2D) {
            // REFLECTION2D appears in both lists. The amount is uploaded only when the pixel list
            // has it, while the sampler depends on the vertex list.
            pixel.pConstants->SetFloat(device, "ReflectionAmount", block.ReflectionAmount);
        } else if (define == DEFINE_RGB_MULTIPLIER) {
            float multiplier[3];
            // Mesh and item colours multiply per channel: (1, 0.5, 1) times (0.5, 1, 1) gives
            // (0.5, 0.5, 1).
            for (int i = 0; i < 3; ++i)
                multiplier[i] = block.MeshMultiplyColor[i] * block.ItemMultiplyColor[i];
            pixel.pConstants->SetFloatArray(device, "RGBMultiplier", multiplier, 3);
        }
    }
}

} // namespace RENDER
