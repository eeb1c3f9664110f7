// The redundant-state caches between the renderer and the device, scene bracketing and the
// material filter modes.

#include "Core/NewBug/NewBug.h"
#include "RenderLIB/DX9/D9Render.h"

namespace RENDER {
namespace {

// The write rule of the state caches: the device hears of a value only when the entry does not
// know it yet.
template <typename WRITE>
void WriteCached(bool& known, DWORD& cached, DWORD value, WRITE write)
{
    // An entry never written is unknown, so its first write always reaches the device, even when
    // the value matches what the array happens to hold.
    if (known && cached == value)
        return;
    // The device is written before the cache changes, so the cache records only values that were
    // actually sent.
    write();
    known = true;
    cached = value;
}

} // namespace

void D9RENDER::SetRenderStateCached(D3DRENDERSTATETYPE state, DWORD value)
{
    // The state value indexes the arrays directly, so it has to be below kRenderStates; the stage
    // and sampler setters below check their indexes the same way.
    CORE_ASSERT(state < kRenderStates);
    WriteCached(RenderStateKnown[state], RenderStateValues[state], value,
                [&] { pD3DDevice->SetRenderState(state, value); });
}

void D9RENDER::SetTextureStageStateCached(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    CORE_ASSERT(stage < kStages && type < kStageStates);
    WriteCached(TextureStageKnown[stage][type], TextureStageValues[stage][type], value,
                [&] { pD3DDevice->SetTextureStageState(stage, type, value); });
}

void D9RENDER::SetSamplerStateCached(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    CORE_ASSERT(sampler < kStages && type < kSamplerStates);
    WriteCached(SamplerKnown[sampler][type], SamplerValues[sampler][type], value,
                [&] { pD3DDevice->SetSamplerState(sampler, type, value); });
}

// The cache keeps its own reference to the bound texture. The previous texture is released last,
// after the device and the cache both point at the new one.
void D9RENDER::SetTextureCached(DWORD stage, IDirect3DBaseTexture9* texture)
{
    CORE_ASSERT(stage < kStages);
    // A null texture is cached like any other, so a repeated unbind is skipped too.
    if (pBoundTextures[stage] == texture)
        return;
    pD3DDevice->SetTexture(stage, texture);
    IDirect3DBaseTexture9* previous = pBoundTextures[stage];
    pBoundTextures[stage] = TakeRef(texture);
    ReleaseRef(previous);
}

// Only stream 0 is cached; the others reach the device every time.
void D9RENDER::SetStreamSourceCached(UINT stream, IDirect3DVertexBuffer9* buffer, UINT stride)
{
    // Other streams are neither compared nor referenced by the cache.
    if (stream != 0) {
        pD3DDevice->SetStreamSource(stream, buffer, 0, stride);
        return;
    }
    // Both the buffer and the stride have to match for the call to be skipped; the same buffer
    // with a new stride is sent again.
    if (pStream0 == buffer && Stream0Stride == stride)
        return;
    pD3DDevice->SetStreamSource(0, buffer, 0, stride);
    IDirect3DVertexBuffer9* previous = pStream0;
    pStream0 = TakeRef(buffer);
    ReleaseRef(previous);
    Stream0Stride = stride;
}

// The declaration and the shader are compared on their own, so a change to only one sends only
// that one. These pointers are stored without TakeRef, unlike the texture and stream-0 caches.
void D9RENDER::SetVertexShaderCached(IDirect3DVertexDeclaration9* declaration, IDirect3DVertexShader9* shader)
{
    if (pCurrentDeclaration != declaration) {
        pD3DDevice->SetVertexDeclaration(declaration);
        pCurrentDeclaration = declaration;
    }
    if (pCurrentVertexShader != shader) {
        pD3DDevice->SetVertexShader(shader);
        pCurrentVertexShader = shader;
    }
}

void D9RENDER::SetPixelShaderCached(IDirect3DPixelShader9* shader)
{
    if (pCurrentPixelShader == shader)
        return;
    pD3DDevice->SetPixelShader(shader);
    pCurrentPixelShader = shader;
}

void D9RENDER::BindTexture(int32_t stage, TEXTURE* texture)
{
    // A texture binds itself through its own Bind; null unbinds the stage through the cache.
    if (texture)
        texture->Bind(stage);
    else
        SetTextureCached(static_cast<DWORD>(stage), nullptr);
}

void D9RENDER::BeginSceneIfNeeded()
{
    // The flag keeps BeginScene and EndScene paired, so repeated calls do nothing.
    if (bSceneBegun)
        return;
    pD3DDevice->BeginScene();
    bSceneBegun = true;
}

void D9RENDER::EndSceneIfBegun()
{
    if (!bSceneBegun)
        return;
    pD3DDevice->EndScene();
    bSceneBegun = false;
}

void D9RENDER::ClearCachedDeviceObjects()
{
    // Cleared pointers make the next cached set of each object reach the device. The references
    // held for stream 0 and the textures are released. Render, stage and sampler values stay
    // known.
    pCurrentDeclaration = nullptr;
    pCurrentVertexShader = nullptr;
    pCurrentPixelShader = nullptr;
    ReleaseRef(pStream0);
    Stream0Stride = 0;
    for (IDirect3DBaseTexture9*& texture : pBoundTextures)
        ReleaseRef(texture);
}

void D9RENDER::RestoreCachedStates()
{
    // Every known value is replayed without comparison, so a device whose states were reset gets
    // back what the caches still record.
    for (int state = 0; state < kRenderStates; ++state)
        if (RenderStateKnown[state])
            pD3DDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), RenderStateValues[state]);
    for (int stage = 0; stage < kStages; ++stage)
        for (int type = 0; type < kStageStates; ++type)
            if (TextureStageKnown[stage][type])
                pD3DDevice->SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type),
                                                 TextureStageValues[stage][type]);
    for (int sampler = 0; sampler < kStages; ++sampler)
        for (int type = 0; type < kSamplerStates; ++type)
            if (SamplerKnown[sampler][type])
                pD3DDevice->SetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(type), SamplerValues[sampler][type]);
}

// A device that is new knows nothing the caches remember.
void D9RENDER::ForgetStateCaches()
{
    // The object caches go first; then every state value is marked unknown, so the next write of
    // each one reaches the device.
    ClearCachedDeviceObjects();
    for (bool& known : RenderStateKnown)
        known = false;
    for (auto& stage : TextureStageKnown)
        for (bool& known : stage)
            known = false;
    for (auto& sampler : SamplerKnown)
        for (bool& known : sampler)
            known = false;
}

namespace {

struct FILTER_MODE {
    D3DTEXTUREFILTERTYPE Mag;
    D3DTEXTUREFILTERTYPE Min;
    D3DTEXTUREFILTERTYPE Mip;
};

// Material texture filter modes 0 to 5; any other mode filters as mode 0.
const FILTER_MODE kFilterModes[] = {
    {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE},        {D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, D3DTEXF_NONE},
    {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT},       {D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, D3DTEXF_LINEAR},
    {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_LINEAR},      {D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, D3DTEXF_LINEAR},
};

const FILTER_MODE& FilterMode(int32_t mode)
{
    // Negative modes and modes of 6 and above fall back to entry 0: mode 7 filters point, point,
    // none.
    return mode >= 0 && mode < static_cast<int32_t>(sizeof(kFilterModes) / sizeof(kFilterModes[0]))
               ? kFilterModes[mode]
               : kFilterModes[0];
}

} // namespace

// Each of these three returns one field of the same table entry, so they always agree on the mode.
D3DTEXTUREFILTERTYPE D9RENDER::MagFilterOfMode(int32_t mode) { return FilterMode(mode).Mag; }

D3DTEXTUREFILTERTYPE D9RENDER::MinFilterOfMode(int32_t mode) { return FilterMode(mode).Min; }

D3DTEXTUREFILTERTYPE D9RENDER::MipFilterOfMode(int32_t mode) { return FilterMode(mode).Mip; }

} // namespace RENDER
