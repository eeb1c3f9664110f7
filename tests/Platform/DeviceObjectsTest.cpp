// Object identity, reference counts and refused calls of the device and its resources.

#include <gtest/gtest.h>

#include <functional>

#include "support/DeviceTestSupport.h"
#include "RenderChecks.h"

namespace PlatformTest {
namespace {

// AddRef then Release leaves the count as it was, and Release returns that count.
ULONG References(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

class DeviceObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    device_ = CreateHeadlessDevice(32, 32, &why);
    ASSERT_TRUE(device_) << why;
  }

  ComPtr<IDirect3DDevice9> device_;
};

TEST_F(DeviceObjectsTest, NewDeviceHoldsOneReference) { EXPECT_EQ(References(device_.get()), 1u); }

TEST_F(DeviceObjectsTest, BackBufferAndDepthStencilAreTheSameObjectEachTime) {
  IDirect3DSurface9 *first = nullptr, *second = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &first), D3D_OK);
  // The second get hands out the same object and adds a reference, hence 2 below.
  EXPECT_EQ(References(first), 1u);  // the caller's reference is the only public one
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &second), D3D_OK);
  EXPECT_EQ(first, second);
  EXPECT_EQ(References(first), 2u);
  IDirect3DSurface9* target = nullptr;
  // Render target 0 is that same back buffer, with a third reference, so the releases count down
  // 2, 1, 0.
  ASSERT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
  EXPECT_EQ(target, first);
  EXPECT_EQ(target->Release(), 2u);
  EXPECT_EQ(second->Release(), 1u);
  EXPECT_EQ(first->Release(), 0u);
  // Still the device's: asking again gives the same object.
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &second), D3D_OK);
  EXPECT_EQ(second, first);
  second->Release();

  IDirect3DSurface9 *depth1 = nullptr, *depth2 = nullptr;
  ASSERT_EQ(device_->GetDepthStencilSurface(&depth1), D3D_OK);
  ASSERT_EQ(device_->GetDepthStencilSurface(&depth2), D3D_OK);
  EXPECT_EQ(depth1, depth2);
  // Each get of the depth-stencil surface adds one reference to the same object.
  EXPECT_EQ(References(depth1), 2u);
  depth1->Release();
  depth2->Release();
}

// Resources hold their device; a texture's surfaces count with the texture.
TEST_F(DeviceObjectsTest, ResourcesHoldTheDeviceAndSurfacesCountWithTheirTexture) {
  IDirect3DTexture9* texture = nullptr;
  // Levels 0 asks for the full chain: 8, 4, 2, 1 is four levels.
  ASSERT_EQ(device_->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  EXPECT_EQ(texture->GetLevelCount(), 4u);
  // The texture holds a reference to the device, so the device count goes from 1 to 2.
  EXPECT_EQ(References(device_.get()), 2u);
  IDirect3DSurface9 *level1 = nullptr, *again = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(1, &level1), D3D_OK);
  ASSERT_EQ(texture->GetSurfaceLevel(1, &again), D3D_OK);
  EXPECT_EQ(level1, again);
  // Surface references count on the texture: its own one plus two from GetSurfaceLevel is 3.
  EXPECT_EQ(References(texture), 3u);
  again->Release();
  EXPECT_EQ(texture->Release(), 1u);  // the surface keeps the texture alive
  D3DSURFACE_DESC desc;
  ASSERT_EQ(level1->GetDesc(&desc), D3D_OK);
  // Level 1 of an 8-wide texture is 4 wide.
  EXPECT_EQ(desc.Width, 4u);
  // The last surface reference frees the texture, which drops its device reference, back to 1.
  EXPECT_EQ(level1->Release(), 0u);
  EXPECT_EQ(References(device_.get()), 1u);
}

// A texture released while bound lives on until it is unbound, as in Direct3D 9.
TEST_F(DeviceObjectsTest, BoundTextureOutlivesItsLastRelease) {
  ComPtr<IDirect3DTexture9> texture = CreateFilledTexture(device_.get(), 2, 2, [](UINT, UINT) { return 0xFFFFFFFF; });
  ASSERT_TRUE(texture);
  ASSERT_EQ(device_->SetTexture(0, texture.get()), D3D_OK);
  // The pointer is taken out of the ComPtr so the test can drop the last reference by hand and see
  // Release return 0.
  IDirect3DTexture9* raw = texture.release();
  EXPECT_EQ(raw->Release(), 0u);
  IDirect3DBaseTexture9* bound = nullptr;
  ASSERT_EQ(device_->GetTexture(0, &bound), D3D_OK);
  // The bound object is still handed out and still answers calls; this get's reference is released
  // before unbinding.
  EXPECT_EQ(bound, static_cast<IDirect3DBaseTexture9*>(raw));
  EXPECT_EQ(bound->GetLevelCount(), 1u);
  bound->Release();
  EXPECT_EQ(device_->SetTexture(0, nullptr), D3D_OK);
}

// Drawing into a texture: the viewport follows the new target, and its rows are stored top
// first, as Direct3D reads them back.
TEST_F(DeviceObjectsTest, TextureRenderTargetResetsViewportAndReadsBackTopRowFirst) {
  IDirect3DTexture9* raw = nullptr;
  ASSERT_EQ(device_->CreateTexture(256, 128, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &raw, nullptr),
            D3D_OK);
  ComPtr<IDirect3DTexture9> texture(raw);
  IDirect3DSurface9* level = nullptr;
  texture->GetSurfaceLevel(0, &level);
  ComPtr<IDirect3DSurface9> surface(level);
  // Binding a 256 x 128 target sets the viewport to the whole target.
  ASSERT_EQ(device_->SetRenderTarget(0, surface.get()), D3D_OK);
  D3DVIEWPORT9 viewport;
  device_->GetViewport(&viewport);
  EXPECT_EQ(viewport.X, 0u);
  EXPECT_EQ(viewport.Width, 256u);
  EXPECT_EQ(viewport.Height, 128u);

  // Red over the upper half of the target.
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
  // D3DRECT is x1, y1, x2, y2: rows 0 to 63, the top half.
  const D3DRECT upper = {0, 0, 256, 64};
  ASSERT_EQ(device_->Clear(1, &upper, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
  IDirect3DSurface9* memory = nullptr;
  // The render target is in the default pool, which cannot be locked, so its texels are copied
  // into a system-memory surface first.
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(256, 128, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &memory, nullptr), D3D_OK);
  ComPtr<IDirect3DSurface9> copy(memory);
  ASSERT_EQ(device_->GetRenderTargetData(surface.get(), copy.get()), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // A pitch of 256 * 4 bytes means rows have no padding.
  EXPECT_EQ(locked.Pitch, 256 * 4);
  const auto* rows = static_cast<const BYTE*>(locked.pBits);
  // Row 0 holds the second, upper-half clear, and row 127 the first, whole-target clear: the top
  // row is stored first.
  EXPECT_EQ(*reinterpret_cast<const DWORD*>(rows), 0xFFFF0000u);
  EXPECT_EQ(*reinterpret_cast<const DWORD*>(rows + 127 * locked.Pitch), 0xFF0000FFu);
  copy->UnlockRect();

  IDirect3DSurface9* backBuffer = nullptr;
  device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
  // Rebinding the 32 x 32 back buffer sets the viewport back to its size.
  ASSERT_EQ(device_->SetRenderTarget(0, backBuffer), D3D_OK);
  backBuffer->Release();
  device_->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 32u);
}

// what becomes the test name; call runs on a fresh fixture device and must return
// D3DERR_INVALIDCALL.
struct RefusedCall {
  const char* what;
  std::function<HRESULT(IDirect3DDevice9*)> call;
};

class DeviceRefusals : public DeviceObjectsTest, public ::testing::WithParamInterface<RefusedCall> {};

TEST_P(DeviceRefusals, AreInvalidCalls) { EXPECT_EQ(GetParam().call(device_.get()), D3DERR_INVALIDCALL); }

// A 64-byte buffer locked at 60 for 8 bytes would reach byte 68.
HRESULT LockBufferPastItsEnd(IDirect3DDevice9* device) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer, nullptr);
  ComPtr<IDirect3DVertexBuffer9> owned(buffer);
  void* data = nullptr;
  return buffer->Lock(60, 8, &data, 0);
}

// RECT is left, top, right, bottom, so right = 9 goes past the 8-wide level.
HRESULT LockTextureOutsideLevel(IDirect3DDevice9* device) {
  IDirect3DTexture9* texture = nullptr;
  device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
  ComPtr<IDirect3DTexture9> owned(texture);
  D3DLOCKED_RECT locked;
  const RECT outside = {4, 4, 9, 8};
  return texture->LockRect(0, &locked, &outside, 0);
}

// A default-pool render-target texture, locked directly instead of copied out.
HRESULT LockDefaultPoolTexture(IDirect3DDevice9* device) {
  IDirect3DTexture9* texture = nullptr;
  device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr);
  ComPtr<IDirect3DTexture9> owned(texture);
  D3DLOCKED_RECT locked;
  return texture->LockRect(0, &locked, nullptr, 0);
}

// Four vertices: a two-triangle strip from vertex 0 uses 0 to 3, but from vertex 1 it needs vertex
// 4. If the in-range draw fails, E_FAIL is returned, so a refusal counts only when the valid draw
// worked. The stream is unbound before the buffer's ComPtr releases it.
HRESULT DrawPastTheVertexBuffer(IDirect3DDevice9* device) {
  Program program = BuildProgram(device, kTexturedVertex, kTexturedPixel);
  IDirect3DVertexDeclaration9* declaration = nullptr;
  device->CreateVertexDeclaration(kQuadElements, &declaration);
  ComPtr<IDirect3DVertexDeclaration9> ownedDeclaration(declaration);
  UseProgram(device, program, declaration);
  IDirect3DVertexBuffer9* buffer = nullptr;
  device->CreateVertexBuffer(4 * sizeof(QuadVertex), 0, 0, D3DPOOL_MANAGED, &buffer, nullptr);
  ComPtr<IDirect3DVertexBuffer9> owned(buffer);
  device->SetStreamSource(0, buffer, 0, sizeof(QuadVertex));
  const HRESULT inside = device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  const HRESULT past = device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2);
  device->SetStreamSource(0, nullptr, 0, 0);
  return inside == D3D_OK ? past : E_FAIL;
}

// X = 16 plus width 17 ends at 33, past the 32-wide back buffer.
const D3DVIEWPORT9 kOversizedViewport = {16, 0, 17, 32, 0.0f, 1.0f};
const D3DVERTEXELEMENT9 kUnsupportedElements[] = {
    {0, 0, D3DDECLTYPE_UDEC3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};

INSTANTIATE_TEST_SUITE_P(
    Calls, DeviceRefusals,
    ::testing::Values(
        RefusedCall{"empty texture",
                    [](IDirect3DDevice9* d) {
                      IDirect3DTexture9* t = nullptr;
                      // A width of 0.
                      return d->CreateTexture(0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
                    }},
        RefusedCall{"texture above the largest side",
                    [](IDirect3DDevice9* d) {
                      IDirect3DTexture9* t = nullptr;
                      // 1 << 20 is 1048576 texels wide.
                      return d->CreateTexture(1u << 20, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
                    }},
        RefusedCall{"more levels than the chain",
                    [](IDirect3DDevice9* d) {
                      IDirect3DTexture9* t = nullptr;
                      // An 8 x 8 chain has four levels (8, 4, 2, 1), so five is one too many.
                      return d->CreateTexture(8, 8, 5, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
                    }},
        RefusedCall{"managed render target",
                    [](IDirect3DDevice9* d) {
                      IDirect3DTexture9* t = nullptr;
                      // Render-target usage with the managed pool.
                      return d->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t,
                                              nullptr);
                    }},
        RefusedCall{"empty vertex buffer",
                    [](IDirect3DDevice9* d) {
                      IDirect3DVertexBuffer9* b = nullptr;
                      // A size of 0 bytes.
                      return d->CreateVertexBuffer(0, 0, 0, D3DPOOL_DEFAULT, &b, nullptr);
                    }},
        RefusedCall{"buffer lock past the end", LockBufferPastItsEnd},
        RefusedCall{"texture lock outside the level", LockTextureOutsideLevel},
        RefusedCall{"lock of a default-pool texture", LockDefaultPoolTexture},
        RefusedCall{"draw past the vertex buffer", DrawPastTheVertexBuffer},
        RefusedCall{"viewport leaving the target",
                    [](IDirect3DDevice9* d) { return d->SetViewport(&kOversizedViewport); }},
        RefusedCall{"render target 0 removed", [](IDirect3DDevice9* d) { return d->SetRenderTarget(0, nullptr); }},
        RefusedCall{"draw without shaders",
                    [](IDirect3DDevice9* d) {
                      // A declaration is set but no vertex or pixel shader is, then one triangle
                      // is drawn from user memory.
                      IDirect3DVertexDeclaration9* decl = nullptr;
                      d->CreateVertexDeclaration(kQuadElements, &decl);
                      ComPtr<IDirect3DVertexDeclaration9> owned(decl);
                      d->SetVertexDeclaration(decl);
                      const QuadVertex v[3] = {};
                      return d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(QuadVertex));
                    }},
        RefusedCall{"declaration type OpenGL cannot read",
                    [](IDirect3DDevice9* d) {
                      IDirect3DVertexDeclaration9* decl = nullptr;
                      return d->CreateVertexDeclaration(kUnsupportedElements, &decl);
                    }},
        RefusedCall{"pixel code for a vertex shader",
                    [](IDirect3DDevice9* d) {
                      // ps_2_0 bytecode handed to CreateVertexShader.
                      CompiledShader pixel = Compile("float4 main() : COLOR0 { return 1; }", "ps_2_0");
                      IDirect3DVertexShader9* shader = nullptr;
                      return d->CreateVertexShader(static_cast<const DWORD*>(pixel.code->GetBufferPointer()), &shader);
                    }}),
    [](const ::testing::TestParamInfo<RefusedCall>& info) { return TestNameOf(info.param.what); });

TEST(DeviceCreation, HeadlessDeviceNeedsABackBufferSize) {
  ComPtr<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
  ASSERT_TRUE(d3d);
  // The parameters give no back-buffer size and no window, so CreateDevice refuses and leaves the
  // out pointer null.
  D3DPRESENT_PARAMETERS params{};
  params.Windowed = TRUE;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  IDirect3DDevice9* device = nullptr;
  EXPECT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, 0, &params, &device), D3DERR_INVALIDCALL);
  EXPECT_EQ(device, nullptr);
  // The test expects that SDK version argument to yield no Direct3D object.
  EXPECT_EQ(Direct3DCreate9(31), nullptr);
}

}  // namespace
}  // namespace PlatformTest
