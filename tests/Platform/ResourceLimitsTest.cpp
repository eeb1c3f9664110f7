// Sizes, counts and ranges from callers that the device refuses with a result, never with a
// memory error (the sanitizer build runs these too).

#include <gtest/gtest.h>

#include <functional>

#include "support/DeviceTestSupport.h"
#include "RenderChecks.h"

namespace PlatformTest {
namespace {

// One case of the suite: a label that also becomes the test's name, the result the device must
// return, and the call that provokes it on a fresh device.
struct LimitCase {
  const char* what;
  HRESULT expected;
  std::function<HRESULT(IDirect3DDevice9*)> call;
};

// Has no state of its own; each parameter runs on its own device created inside the test body.
class ResourceLimits : public ::testing::TestWithParam<LimitCase> {};

// Builds a 32 x 32 headless device per case, so a case that leaves a level locked or a buffer
// bound cannot affect the next. On a mismatch the device's last error text is printed next to the
// two results.
TEST_P(ResourceLimits, AreRefusedWithTheirResult) {
  std::string why;
  auto device = CreateHeadlessDevice(32, 32, &why);
  ASSERT_TRUE(device) << why;
  EXPECT_EQ(GetParam().call(device.get()), GetParam().expected) << LastDeviceError(device.get());
}

// Wraps whatever CreateTexture stored in a ComPtr. When used inside one expression, such as
// LockRect(Texture(...).get(), ...), the texture lives until that full expression ends.
ComPtr<IDirect3DTexture9> Texture(IDirect3DDevice9* device, UINT side, D3DFORMAT format, D3DPOOL pool, UINT levels = 1,
                                  DWORD usage = 0) {
  IDirect3DTexture9* texture = nullptr;
  device->CreateTexture(side, side, levels, usage, format, pool, &texture, nullptr);
  return ComPtr<IDirect3DTexture9>(texture);
}

// A 2 x 2 x 4 volume with one level; its depth of 4 is what kBoxPastTheDepth's back plane of 5
// runs past.
ComPtr<IDirect3DVolumeTexture9> Volume(IDirect3DDevice9* device) {
  IDirect3DVolumeTexture9* volume = nullptr;
  device->CreateVolumeTexture(2, 2, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume, nullptr);
  return ComPtr<IDirect3DVolumeTexture9>(volume);
}

// Plain surface of the given pool; the pool is the variable that the StretchRect and
// GetFrontBufferData cases change.
ComPtr<IDirect3DSurface9> Plain(IDirect3DDevice9* device, UINT side, D3DFORMAT format, D3DPOOL pool) {
  IDirect3DSurface9* surface = nullptr;
  device->CreateOffscreenPlainSurface(side, side, format, pool, &surface, nullptr);
  return ComPtr<IDirect3DSurface9>(surface);
}

// Non-lockable, single-sample A8R8G8B8 target, so the StretchRect and GetRenderTargetData cases
// differ from a valid call only in the rectangle, pool or size they name.
ComPtr<IDirect3DSurface9> Target(IDirect3DDevice9* device, UINT side) {
  IDirect3DSurface9* surface = nullptr;
  device->CreateRenderTarget(side, side, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &surface, nullptr);
  return ComPtr<IDirect3DSurface9>(surface);
}

// The box is checked against level 0 of a fresh 2 x 2 x 4 volume, with right and bottom at most 2
// and back at most 4.
HRESULT LockBox(IDirect3DDevice9* device, const D3DBOX& box) {
  auto volume = Volume(device);
  D3DLOCKED_BOX locked;
  return volume->LockBox(0, &locked, &box, 0);
}

// Does not unlock, which is what the second-lock case relies on: its first call leaves level 0
// locked.
HRESULT LockRect(IDirect3DTexture9* texture, UINT level, const RECT* rect) {
  D3DLOCKED_RECT locked;
  return texture->LockRect(level, &locked, rect, 0);
}

// Draws 3 indices of a 16-bit index buffer holding 4, from startIndex on, after a draw from
// index 0 that must pass (E_FAIL when it does not).
HRESULT DrawIndices(IDirect3DDevice9* device, UINT startIndex, bool setIndices) {
  Program program = BuildProgram(device, kColorVertex, kColorPixel);
  IDirect3DVertexDeclaration9* declaration = nullptr;
  device->CreateVertexDeclaration(kQuadElements, &declaration);
  ComPtr<IDirect3DVertexDeclaration9> ownedDeclaration(declaration);
  UseProgram(device, program, declaration);
  IDirect3DVertexBuffer9* vertices = nullptr;
  // Four vertices, enough for vertex range 0..3 named by both draws.
  device->CreateVertexBuffer(4 * sizeof(QuadVertex), 0, 0, D3DPOOL_DEFAULT, &vertices, nullptr);
  ComPtr<IDirect3DVertexBuffer9> ownedVertices(vertices);
  IDirect3DIndexBuffer9* indices = nullptr;
  // 8 bytes of 16-bit indices hold exactly 4 entries, numbered 0 to 3.
  device->CreateIndexBuffer(8, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices, nullptr);
  ComPtr<IDirect3DIndexBuffer9> ownedIndices(indices);
  device->SetStreamSource(0, vertices, 0, sizeof(QuadVertex));
  device->SetIndices(setIndices ? indices : nullptr);
  // One triangle from index 0 reads entries 0, 1 and 2, all inside the buffer.
  const HRESULT inside = device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1);
  // With startIndex 2, the triangle reads entries 2, 3 and 4, and entry 4 lies past the 4-entry
  // buffer. With no indices bound, even startIndex 0 has nothing to read.
  HRESULT result = device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, startIndex, 1);
  // Only when indices are bound must the in-range draw pass. A failure there becomes E_FAIL, so it
  // cannot be mistaken for the D3DERR_INVALIDCALL the out-of-range draw is expected to give.
  if (setIndices && inside != D3D_OK) result = E_FAIL;
  // Unbinds the buffers before the ComPtrs release them at return.
  device->SetIndices(nullptr);
  device->SetStreamSource(0, nullptr, 0, 0);
  return result;
}

// Fields run left, top, right, bottom, front, back; back 5 is one slice past the volume's depth of
// 4.
const D3DBOX kBoxPastTheDepth = {0, 0, 2, 2, 0, 5};
// Left 2 is greater than right 1, so the box has negative width.
const D3DBOX kInvertedBox = {2, 0, 1, 2, 0, 1};
// Left of -1 starts before the texture's first column.
const RECT kNegativeRect = {-1, 0, 2, 2};
// Left 2 is not a multiple of the 4-pixel DXT block edge, though the rectangle fits inside the 8 x
// 8 texture.
const RECT kRectOffTheBlockGrid = {2, 0, 4, 4};
// Right 9 is one column past the 8-wide source target.
const RECT kRectPastTheSource = {0, 0, 9, 8};

// Each case's label is turned into its test name by TestNameOf.
INSTANTIATE_TEST_SUITE_P(
    Calls, ResourceLimits,
    ::testing::Values(
        LimitCase{"cube texture of edge 0", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    IDirect3DCubeTexture9* t = nullptr;
                    // An edge of 0 gives a cube with no texels.
                    return d->CreateCubeTexture(0, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
                  }},
        LimitCase{"cube texture above the largest edge", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    IDirect3DCubeTexture9* t = nullptr;
                    // 1 << 20 is an edge of 1,048,576 texels.
                    return d->CreateCubeTexture(1u << 20, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
                  }},
        LimitCase{"volume of depth 0", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    IDirect3DVolumeTexture9* t = nullptr;
                    // Depth 0 with a valid 4 x 4 face.
                    return d->CreateVolumeTexture(4, 4, 0, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
                  }},
        LimitCase{"volume above the largest side", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    IDirect3DVolumeTexture9* t = nullptr;
                    // Only the depth is out of range: 1 << 20 slices.
                    return d->CreateVolumeTexture(4, 4, 1u << 20, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
                  }},
        LimitCase{"volume with more levels than its chain", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    IDirect3DVolumeTexture9* t = nullptr;
                    // A 4 x 4 x 4 chain has 3 levels (4, 2, 1), so asking for 4 is one too many.
                    return d->CreateVolumeTexture(4, 4, 4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
                  }},
        LimitCase{"compressed volume", D3DERR_NOTAVAILABLE,
                  [](IDirect3DDevice9* d) {
                    IDirect3DVolumeTexture9* t = nullptr;
                    // A block-compressed volume is refused as not available rather than as an
                    // invalid call.
                    return d->CreateVolumeTexture(4, 4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &t, nullptr);
                  }},
        LimitCase{"texture too large to allocate", D3DERR_OUTOFVIDEOMEMORY,
                  [](IDirect3DDevice9* d) {
                    IDirect3DTexture9* t = nullptr;
                    // 16384 x 16384 texels at 16 bytes each is 4,294,967,296 bytes, one past what
                    // 32 bits hold, so even the system-memory pool must report out of memory.
                    return d->CreateTexture(16384, 16384, 1, 0, D3DFMT_A32B32G32R32F, D3DPOOL_SYSTEMMEM, &t, nullptr);
                  }},
        LimitCase{"render target of 0 x 0", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    IDirect3DSurface9* s = nullptr;
                    // Both sides 0.
                    return d->CreateRenderTarget(0, 0, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &s, nullptr);
                  }},
        LimitCase{"lockable multisampled render target", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    IDirect3DSurface9* s = nullptr;
                    // Lockable is TRUE while 4 samples are asked for.
                    return d->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_4_SAMPLES, 0, TRUE, &s, nullptr);
                  }},
        LimitCase{"multisample type past 16 samples", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    IDirect3DSurface9* s = nullptr;
                    // 17 lies one above the 16-sample type, the largest named one.
                    return d->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, static_cast<D3DMULTISAMPLE_TYPE>(17), 0, FALSE,
                                                 &s, nullptr);
                  }},
        LimitCase{"depth-stencil surface in a colour format", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    IDirect3DSurface9* s = nullptr;
                    // A colour format where a depth-stencil format is required.
                    return d->CreateDepthStencilSurface(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &s,
                                                        nullptr);
                  }},
        LimitCase{"index buffer lock wrapping 32 bits", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    IDirect3DIndexBuffer9* b = nullptr;
                    // 64 bytes, that is 32 16-bit indices.
                    d->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &b, nullptr);
                    ComPtr<IDirect3DIndexBuffer9> owned(b);
                    void* data = nullptr;
                    // Offset 0xFFFFFFF0 plus size 0x20 is 0x100000010. Cut to 32 bits it becomes
                    // 0x10, which would seem to fit in 64 bytes, so the sum must be checked
                    // without wrapping.
                    return b->Lock(0xFFFFFFF0u, 0x20, &data, 0);
                  }},
        LimitCase{"volume lock past the last slice", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) { return LockBox(d, kBoxPastTheDepth); }},
        LimitCase{"volume lock of an inverted box", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) { return LockBox(d, kInvertedBox); }},
        LimitCase{"texture lock of a level past the chain", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    // The texture has one level, so level 1 does not exist.
                    return LockRect(Texture(d, 8, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED).get(), 1, nullptr);
                  }},
        LimitCase{"texture lock of a negative rectangle", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    // Only the left edge is out of range.
                    return LockRect(Texture(d, 8, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED).get(), 0, &kNegativeRect);
                  }},
        LimitCase{"DXT lock off the block grid", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    // An 8 x 8 DXT1 texture, so only the block alignment of the rectangle is
                    // wrong.
                    return LockRect(Texture(d, 8, D3DFMT_DXT1, D3DPOOL_MANAGED).get(), 0, &kRectOffTheBlockGrid);
                  }},
        LimitCase{"second lock of a level", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    // Level 0 stays locked after this first lock, because LockRect never unlocks.
                    auto texture = Texture(d, 8, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
                    LockRect(texture.get(), 0, nullptr);
                    // Locking level 0 again while it is still locked.
                    const HRESULT second = LockRect(texture.get(), 0, nullptr);
                    // Undoes the first lock before the texture is released.
                    texture->UnlockRect(0);
                    return second;
                  }},
        LimitCase{"unlock without a lock", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) { return Texture(d, 8, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED)->UnlockRect(0); }},
        LimitCase{"cube face past the sixth", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    IDirect3DCubeTexture9* t = nullptr;
                    d->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
                    ComPtr<IDirect3DCubeTexture9> owned(t);
                    D3DLOCKED_RECT locked;
                    // Faces are numbered 0 to 5, so 6 is one past the last.
                    return t->LockRect(static_cast<D3DCUBEMAP_FACES>(6), 0, &locked, nullptr, 0);
                  }},
        LimitCase{"StretchRect from past the source", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    auto source = Target(d, 8);
                    auto destination = Target(d, 8);
                    // Source and destination are both valid 8 x 8 targets; only the source
                    // rectangle is out of range.
                    return d->StretchRect(source.get(), &kRectPastTheSource, destination.get(), nullptr, D3DTEXF_NONE);
                  }},
        LimitCase{"StretchRect from system memory", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    // The destination is valid, so the system-memory source is the only fault.
                    auto source = Plain(d, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
                    auto destination = Target(d, 8);
                    return d->StretchRect(source.get(), nullptr, destination.get(), nullptr, D3DTEXF_NONE);
                  }},
        LimitCase{"GetRenderTargetData into another size", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    auto source = Target(d, 8);
                    // A 4 x 4 destination for an 8 x 8 target.
                    auto destination = Plain(d, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
                    return d->GetRenderTargetData(source.get(), destination.get());
                  }},
        LimitCase{"GetFrontBufferData into video memory", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    // The default pool is the only change from a 32 x 32 copy of the front buffer.
                    return d->GetFrontBufferData(0, Plain(d, 32, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT).get());
                  }},
        LimitCase{"UpdateTexture from the managed pool", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    // Same size and format on both sides; the source's managed pool is what is
                    // refused.
                    return d->UpdateTexture(Texture(d, 8, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED).get(),
                                            Texture(d, 8, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT).get());
                  }},
        LimitCase{"UpdateTexture into a larger texture", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) {
                    // Source and destination differ only in size, 4 against 8.
                    return d->UpdateTexture(Texture(d, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM).get(),
                                            Texture(d, 8, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT).get());
                  }},
        LimitCase{"indexed draw past the index buffer", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) { return DrawIndices(d, 2, true); }},
        LimitCase{"indexed draw without indices", D3DERR_INVALIDCALL,
                  [](IDirect3DDevice9* d) { return DrawIndices(d, 0, false); }}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return TestNameOf(info.param.what); });

}  // namespace
}  // namespace PlatformTest
