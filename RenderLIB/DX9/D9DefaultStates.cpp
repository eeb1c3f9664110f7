// The states every new device starts from, set through the caches so that they are known.

#include "Core/NewBug/NewBug.h"
#include "RenderLIB/DX9/D9Render.h"

namespace RENDER {
namespace {

// One render state and the value SetDefaultStates writes for it; entries are written in table
// order.
struct RENDER_STATE_VALUE {
    D3DRENDERSTATETYPE State;
    DWORD Value;
};

// MULTISAMPLEANTIALIAS comes first and depends on the antialiasing mode.
const RENDER_STATE_VALUE kDefaultRenderStates[] = {
    {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF},
    {D3DRS_COLORWRITEENABLE, 15},
    {D3DRS_ALPHABLENDENABLE, 0},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_ALPHATESTENABLE, 0},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_LIGHTING, 1},
    {D3DRS_AMBIENT, 0},
    {D3DRS_SPECULARENABLE, 0},
    {D3DRS_LOCALVIEWER, 0},
    {D3DRS_NORMALIZENORMALS, 1},
    {D3DRS_COLORVERTEX, 1},
    {D3DRS_AMBIENTMATERIALSOURCE, 0},
    {D3DRS_EMISSIVEMATERIALSOURCE, 0},
    {D3DRS_DIFFUSEMATERIALSOURCE, 0},
    {D3DRS_SPECULARMATERIALSOURCE, 0},
    {D3DRS_CLIPPING, 1},
    {D3DRS_CLIPPLANEENABLE, 0},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_TEXTUREFACTOR, 0},
    {D3DRS_VERTEXBLEND, 0},
    {D3DRS_DITHERENABLE, 0},
    {D3DRS_LASTPIXEL, 1},
    {D3DRS_FOGENABLE, 0},
    {D3DRS_FOGCOLOR, 0x00FF0000},
    {D3DRS_FOGTABLEMODE, 0},
    {D3DRS_FOGVERTEXMODE, 0},
    {D3DRS_RANGEFOGENABLE, 0},
    {D3DRS_FOGDENSITY, 0},
    {D3DRS_FOGSTART, 0},
    {D3DRS_FOGEND, 0},
    {D3DRS_STENCILENABLE, 0},
    {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_STENCILMASK, 0xFFFFFFFF},
    {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILREF, 0},
    {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
    {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_WRAP0, 0},
    {D3DRS_WRAP1, 0},
    {D3DRS_WRAP2, 0},
    {D3DRS_WRAP3, 0},
    {D3DRS_WRAP4, 0},
    {D3DRS_WRAP5, 0},
    {D3DRS_WRAP6, 0},
    {D3DRS_WRAP7, 0},
    {D3DRS_ZENABLE, 1},
    {D3DRS_ZWRITEENABLE, 1},
    {D3DRS_DEPTHBIAS, 0},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_SLOPESCALEDEPTHBIAS, 0},
};

// Texture stages and samplers 0 to 5 get defaults; this function writes nothing for higher
// indices.
constexpr int kDefaultStages = 6;

// The four elements of the bump-mapping matrix, each set to 0 on every stage.
const D3DTEXTURESTAGESTATETYPE kBumpMatrix[] = {D3DTSS_BUMPENVMAT00, D3DTSS_BUMPENVMAT01, D3DTSS_BUMPENVMAT10,
                                                D3DTSS_BUMPENVMAT11};

struct SAMPLER_STATE_VALUE {
    D3DSAMPLERSTATETYPE Type;
    DWORD Value;
};

// Given whole to each of the six samplers: linear minification and magnification, no mip filtering
// and wrap addressing on U, V and W.
const SAMPLER_STATE_VALUE kDefaultSamplerStates[] = {
    {D3DSAMP_MINFILTER, D3DTEXF_LINEAR}, {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR}, {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
    {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP},
    {D3DSAMP_BORDERCOLOR, 0},            {D3DSAMP_MIPMAPLODBIAS, 0},          {D3DSAMP_MAXMIPLEVEL, 0},
    {D3DSAMP_MAXANISOTROPY, 1},          {D3DSAMP_SRGBTEXTURE, 0},            {D3DSAMP_ELEMENTINDEX, 0},
    {D3DSAMP_DMAPOFFSET, 256},
};

} // namespace

// Shaders come first, then render states, then texture stages, then samplers; each goes through
// its cache so that later cached calls compare against what the device holds.
void D9RENDER::SetDefaultStates()
{
    LOG_INFO("d9: setting default states\n");
    // Null shaders select the fixed-function pipeline, which the stage states below then
    // configure.
    SetVertexShaderCached(nullptr, nullptr);
    SetPixelShaderCached(nullptr);

    // The comparison turns any non-zero mode into 1, so Antialiasing 4 writes TRUE and 0 writes
    // FALSE.
    SetRenderStateCached(D3DRS_MULTISAMPLEANTIALIAS, Antialiasing != 0);
    for (const RENDER_STATE_VALUE& entry : kDefaultRenderStates)
        SetRenderStateCached(entry.State, entry.Value);

    // Each stage reads the texture coordinate set of its own index (stage 2 reads set 2), with the
    // texture as first argument and the diffuse colour as second.
    for (DWORD stage = 0; stage < kDefaultStages; ++stage) {
        SetTextureCached(stage, nullptr);
        SetTextureStageStateCached(stage, D3DTSS_TEXCOORDINDEX, stage);
        SetTextureStageStateCached(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        SetTextureStageStateCached(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        SetTextureStageStateCached(stage, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        SetTextureStageStateCached(stage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        // Only stage 0 modulates texture by diffuse; D3DTOP_DISABLE on stage 1 ends the stage
        // cascade, so stages 2 to 5 take no part until a later call enables them.
        const DWORD operation = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        SetTextureStageStateCached(stage, D3DTSS_COLOROP, operation);
        SetTextureStageStateCached(stage, D3DTSS_ALPHAOP, operation);
        for (D3DTEXTURESTAGESTATETYPE element : kBumpMatrix)
            SetTextureStageStateCached(stage, element, 0);
    }
    // A second pass over the same stages zeroes the luminance scale and offset and turns texture
    // coordinate transforms off.
    for (DWORD stage = 0; stage < kDefaultStages; ++stage) {
        SetTextureStageStateCached(stage, D3DTSS_BUMPENVLSCALE, 0);
        SetTextureStageStateCached(stage, D3DTSS_BUMPENVLOFFSET, 0);
        SetTextureStageStateCached(stage, D3DTSS_TEXTURETRANSFORMFLAGS, 0);
    }
    // Thirteen sampler states on six samplers make 78 cached writes.
    for (DWORD sampler = 0; sampler < kDefaultStages; ++sampler)
        for (const SAMPLER_STATE_VALUE& entry : kDefaultSamplerStates)
            SetSamplerStateCached(sampler, entry.Type, entry.Value);
}

} // namespace RENDER
