// The redundant-state caches on the real device stand-in: what reaches the device (its call
// counter), the default states after the start, the reset helpers, scenes and filter modes.

#include <gtest/gtest.h>

#include "HeadlessRender.h"
#include "Platform/D3D9/Device.h"
#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9Render.h"

namespace {

using RENDER::D9RENDER;
using RENDER::ReferenceCount;

// Each test starts a fresh 32 by 32 headless renderer in SetUp and keeps its renderer and device
// pointers for direct access.
class StateCacheTest : public TESTS::HEADLESS_RENDER_TEST {
protected:
    void SetUp() override
    {
        Start(32, 32);
        render = Render();
        device = Device();
    }

    // State calls the device has received so far.
    uint64_t DeviceCalls() const { return D3D9::AsDevice(device)->Calls().stateCalls; }

    // Set in SetUp; null until then.
    D9RENDER* render = nullptr;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(StateCacheTest, TheSameStateWrittenTwiceReachesTheDeviceOnce)
{
    // Uniform wrapper over the three cached setters: Set goes through the cache, Get reads the
    // device directly, so the test sees what actually arrived.
    struct CASE {
        const char* What;
        std::function<void(DWORD)> Set;
        std::function<DWORD()> Get;
        // First must differ from the value cached before the loop, and Second from First, or the
        // expected call counts below would not hold.
        DWORD First, Second;
    };
    IDirect3DDevice9* d = device;
    D9RENDER* r = render;
    // Stage 2 and sampler 7 lie outside the sampler range the start primes, so no default can
    // absorb their first write.
    const CASE cases[] = {
        {"render state", [r](DWORD v) { r->SetRenderStateCached(D3DRS_FOGENABLE, v); },
         [d] { DWORD v = 0; d->GetRenderState(D3DRS_FOGENABLE, &v); return v; }, 1, 0},
        {"texture-stage state", [r](DWORD v) { r->SetTextureStageStateCached(2, D3DTSS_COLOROP, v); },
         [d] { DWORD v = 0; d->GetTextureStageState(2, D3DTSS_COLOROP, &v); return v; }, D3DTOP_SELECTARG1,
         D3DTOP_ADD},
        {"sampler state", [r](DWORD v) { r->SetSamplerStateCached(7, D3DSAMP_MAGFILTER, v); },
         [d] { DWORD v = 0; d->GetSamplerState(7, D3DSAMP_MAGFILTER, &v); return v; }, D3DTEXF_LINEAR,
         D3DTEXF_POINT},
    };
    for (const CASE& c : cases) {
        const uint64_t before = DeviceCalls();
        c.Set(c.First);
        c.Set(c.First);
        // Two identical writes cost exactly one device call.
        EXPECT_EQ(DeviceCalls() - before, 1u) << c.What;
        EXPECT_EQ(c.Get(), c.First) << c.What;
        c.Set(c.Second);
        // A changed value costs exactly one more call, so the cache forwards changes and drops
        // only repeats.
        EXPECT_EQ(DeviceCalls() - before, 2u) << c.What;
        EXPECT_EQ(c.Get(), c.Second) << c.What;
    }
    // The defaults of the start are known: writing one of them again costs nothing.
    const uint64_t before = DeviceCalls();
    // Both values equal the start defaults the next test checks (ZENABLE 1, sampler 0 offset 256),
    // so the cache absorbs them without a call.
    render->SetRenderStateCached(D3DRS_ZENABLE, 1);
    render->SetSamplerStateCached(0, D3DSAMP_DMAPOFFSET, 256);
    EXPECT_EQ(DeviceCalls(), before);
}

TEST_F(StateCacheTest, DefaultStatesAreInForceAfterTheStart)
{
    // States whose Direct3D defaults differ from the renderer's.
    const struct {
        D3DRENDERSTATETYPE State;
        DWORD Value;
    } renderStates[] = {{D3DRS_MULTISAMPLEANTIALIAS, 0}, {D3DRS_FOGCOLOR, 0x00FF0000}, {D3DRS_TEXTUREFACTOR, 0},
                        {D3DRS_LOCALVIEWER, 0},          {D3DRS_NORMALIZENORMALS, 1}, {D3DRS_DIFFUSEMATERIALSOURCE, 0},
                        {D3DRS_FOGEND, 0},               {D3DRS_ZENABLE, 1},          {D3DRS_CULLMODE, D3DCULL_CCW}};
    for (const auto& entry : renderStates) {
        // Pre-filled with a value none of the expected ones equals, so the expectation fails if
        // the getter leaves it unwritten.
        DWORD value = 0xDEADBEEF;
        ASSERT_EQ(device->GetRenderState(entry.State, &value), D3D_OK);
        EXPECT_EQ(value, entry.Value) << "render state " << entry.State;
    }
    const struct {
        DWORD Stage;
        D3DTEXTURESTAGESTATETYPE Type;
        DWORD Value;
    } stageStates[] = {{0, D3DTSS_COLORARG2, D3DTA_DIFFUSE}, {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
                       {1, D3DTSS_COLOROP, D3DTOP_DISABLE},   {5, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
                       {3, D3DTSS_TEXCOORDINDEX, 3},          {6, D3DTSS_ALPHAARG2, D3DTA_CURRENT}};
    for (const auto& entry : stageStates) {
        DWORD value = 0xDEADBEEF;
        ASSERT_EQ(device->GetTextureStageState(entry.Stage, entry.Type, &value), D3D_OK);
        EXPECT_EQ(value, entry.Value) << "stage " << entry.Stage << " state " << entry.Type;
    }
    // Samplers 0 to 5 filter linearly; 6 keeps the device's point filter.
    for (DWORD sampler = 0; sampler < 8; ++sampler) {
        DWORD minFilter = 0, offset = 0;
        ASSERT_EQ(device->GetSamplerState(sampler, D3DSAMP_MINFILTER, &minFilter), D3D_OK);
        ASSERT_EQ(device->GetSamplerState(sampler, D3DSAMP_DMAPOFFSET, &offset), D3D_OK);
        EXPECT_EQ(minFilter, sampler < 6 ? D3DTEXF_LINEAR : D3DTEXF_POINT) << sampler;
        // Samplers 0 to 5 get an offset of 256 at the start; 6 and 7 keep 0.
        EXPECT_EQ(offset, sampler < 6 ? 256u : 0u) << sampler;
    }
    // Every state the caches know is the device's value.
    for (int state = 0; state < D9RENDER::kRenderStates; ++state) {
        if (!render->RenderStateKnown[state])
            continue;
        DWORD value = 0;
        ASSERT_EQ(device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(state), &value), D3D_OK);
        EXPECT_EQ(value, render->RenderStateValues[state]) << state;
    }
    for (int sampler = 0; sampler < D9RENDER::kStages; ++sampler) {
        for (int type = 0; type < D9RENDER::kSamplerStates; ++type) {
            // Exactly samplers 0 to 5 and the sampler states from ADDRESSU through DMAPOFFSET are
            // known; any other must stay unknown so its first write reaches the device.
            EXPECT_EQ(render->SamplerKnown[sampler][type], sampler < 6 && type >= int(D3DSAMP_ADDRESSU) && type <= int(D3DSAMP_DMAPOFFSET)) << sampler << "/" << type;
            if (!render->SamplerKnown[sampler][type])
                continue;
            DWORD value = 0;
            device->GetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(type), &value);
            EXPECT_EQ(value, render->SamplerValues[sampler][type]) << sampler << "/" << type;
        }
    }
}

TEST_F(StateCacheTest, StreamZeroIsCachedWithAReferenceOtherStreamsAreNot)
{
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
    uint64_t before = DeviceCalls();
    // Stream 1 is not cached: both identical writes reach the device.
    render->SetStreamSourceCached(1, buffer, 16);
    render->SetStreamSourceCached(1, buffer, 16);
    EXPECT_EQ(DeviceCalls() - before, 2u);

    before = DeviceCalls();
    // Stream 0 is cached: the repeat is dropped, but a new stride counts as a change and reaches
    // the device.
    render->SetStreamSourceCached(0, buffer, 16);
    render->SetStreamSourceCached(0, buffer, 16);
    EXPECT_EQ(DeviceCalls() - before, 1u);
    render->SetStreamSourceCached(0, buffer, 32);
    EXPECT_EQ(DeviceCalls() - before, 2u);
    const ULONG held = ReferenceCount(buffer);
    EXPECT_GE(held, 2u);  // ours and the cache's

    // Around a reset the cache lets go of its device objects; the next write reaches the device.
    render->ClearCachedDeviceObjects();
    // Clearing drops exactly the one reference the cache held.
    EXPECT_EQ(ReferenceCount(buffer), held - 1);
    before = DeviceCalls();
    render->SetStreamSourceCached(0, buffer, 32);
    EXPECT_EQ(DeviceCalls() - before, 1u);
    // Unbinds both streams before the test releases its own reference.
    render->SetStreamSourceCached(0, nullptr, 0);
    render->SetStreamSourceCached(1, nullptr, 0);
    buffer->Release();
}

TEST_F(StateCacheTest, TexturesAndShadersAreComparedByPointer)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    uint64_t before = DeviceCalls();
    render->SetTextureCached(3, texture);
    render->SetTextureCached(3, texture);
    EXPECT_EQ(DeviceCalls() - before, 1u);
    // The cache records the raw pointer it bound, and the device reports the same texture below.
    EXPECT_EQ(render->pBoundTextures[3], texture);
    IDirect3DBaseTexture9* bound = nullptr;
    ASSERT_EQ(device->GetTexture(3, &bound), D3D_OK);
    EXPECT_EQ(bound, texture);
    // GetTexture adds a reference, which is given back here.
    bound->Release();
    render->BindTexture(3, nullptr);
    // Unbinding through BindTexture reaches the device as one more call.
    EXPECT_EQ(DeviceCalls() - before, 2u);
    ASSERT_EQ(device->GetTexture(3, &bound), D3D_OK);
    EXPECT_EQ(bound, nullptr);
    // A count of 0 shows no reference to the texture remains after the unbind.
    EXPECT_EQ(texture->Release(), 0u);

    IDirect3DVertexDeclaration9* first = render->GetVertexDeclaration(1);
    IDirect3DVertexDeclaration9* second = render->GetVertexDeclaration(2);
    before = DeviceCalls();
    render->SetVertexShaderCached(first, nullptr);
    render->SetVertexShaderCached(first, nullptr);
    EXPECT_EQ(DeviceCalls() - before, 1u);  // the shader was none already
    // A new declaration costs one more call; a null pixel shader while none is bound costs
    // nothing, giving the total of 2.
    render->SetVertexShaderCached(second, nullptr);
    render->SetPixelShaderCached(nullptr);
    EXPECT_EQ(DeviceCalls() - before, 2u);
    IDirect3DVertexDeclaration9* current = nullptr;
    ASSERT_EQ(device->GetVertexDeclaration(&current), D3D_OK);
    EXPECT_EQ(current, second);
    // GetVertexDeclaration adds a reference, which is given back here.
    current->Release();
}

// After a reset the device has lost its states: every known one is written again, in full.
TEST_F(StateCacheTest, RestoringWritesEveryKnownState)
{
    // Counts every render, texture-stage and sampler state the caches mark known; a restore must
    // write each of them exactly once.
    uint64_t known = 0;
    for (bool k : render->RenderStateKnown)
        known += k;
    for (const auto& stage : render->TextureStageKnown)
        for (bool k : stage)
            known += k;
    for (const auto& sampler : render->SamplerKnown)
        for (bool k : sampler)
            known += k;
    EXPECT_GT(known, 100u);
    ASSERT_EQ(device->SetRenderState(D3DRS_FOGCOLOR, 0x12345678), D3D_OK);  // as a reset would lose it
    const uint64_t before = DeviceCalls();
    render->RestoreCachedStates();
    EXPECT_EQ(DeviceCalls() - before, known);
    DWORD value = 0;
    ASSERT_EQ(device->GetRenderState(D3DRS_FOGCOLOR, &value), D3D_OK);
    // The cached fog colour, the start default, replaces the value written behind the cache's
    // back.
    EXPECT_EQ(value, 0x00FF0000u);
}

TEST_F(StateCacheTest, ASceneIsOpenedOnceAndClosedOnce)
{
    // The second call sees bSceneBegun already set and does nothing; the second EndSceneIfBegun
    // likewise.
    render->BeginSceneIfNeeded();
    render->BeginSceneIfNeeded();
    EXPECT_TRUE(render->bSceneBegun);
    render->EndSceneIfBegun();
    render->EndSceneIfBegun();
    EXPECT_FALSE(render->bSceneBegun);
    // The device refuses a second BeginScene or EndScene and says why.
    EXPECT_EQ(D3D9::AsDevice(device)->LastError(), "");
    // With the scene closed by the cache, a direct EndScene is refused.
    EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
}

TEST(FilterModes, MaterialModesGiveTheDeviceFilters)
{
    // Odd modes 1, 3 and 5 filter linearly when magnifying and anisotropically when minifying,
    // even modes use points; modes 0 and 1 have no mip filter, 2 a point one, 3 to 5 a linear one,
    // and out-of-range modes 9 and -1 fall back to mode 0's filters.
    const struct {
        int32_t Mode;
        D3DTEXTUREFILTERTYPE Mag, Min, Mip;
    } cases[] = {{0, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE},
                 {1, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, D3DTEXF_NONE},
                 {2, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT},
                 {3, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, D3DTEXF_LINEAR},
                 {4, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_LINEAR},
                 {5, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, D3DTEXF_LINEAR},
                 {9, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE},
                 {-1, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE}};
    for (const auto& c : cases) {
        EXPECT_EQ(D9RENDER::MagFilterOfMode(c.Mode), c.Mag) << c.Mode;
        EXPECT_EQ(D9RENDER::MinFilterOfMode(c.Mode), c.Min) << c.Mode;
        EXPECT_EQ(D9RENDER::MipFilterOfMode(c.Mode), c.Mip) << c.Mode;
    }
}

} // namespace
