// Render targets (texture and surface, multisampled and resolved), depth-stencil surfaces,
// copies between surfaces, and the front buffer.

#include <gtest/gtest.h>

#include <cstring>

#include "support/DeviceTestSupport.h"
#include "RenderChecks.h"
#include "TargetDrawing.h"

namespace PlatformTest {
namespace {

// Side of the fixture's back buffer. TextureTargetSharesTheDeviceDepthStencil needs it to be
// larger than 32, so that pixel (48, 48) lies outside the corner its 32 x 32 texture drew into.
constexpr UINT kSize = 64;

// Fixture helpers that create render-target textures, fetch level 0 and the back buffer, draw
// solid quads and make system-memory surfaces. Each helper reports a failed call through EXPECT
// and still returns whatever pointer came back, which may be null.
class RenderTargetTest : public DrawingTest {
 protected:
  RenderTargetTest() : DrawingTest(kSize) {}

  // The base setup runs first, and then the colour program is selected, so Fill draws
  // flat-coloured quads unless a test switches program.
  void SetUp() override {
    DrawingTest::SetUp();
    UseColourProgram();
  }

  // Makes a single mip level with render-target usage in the default pool, which is what
  // SetRenderTarget and the StretchRect destinations below are given.
  ComPtr<IDirect3DTexture9> TargetTexture(UINT width, UINT height, D3DFORMAT format = D3DFMT_A8R8G8B8) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &texture, nullptr),
              D3D_OK);
    return ComPtr<IDirect3DTexture9>(texture);
  }

  // GetSurfaceLevel hands back a referenced surface, and the ComPtr takes over that reference.
  static ComPtr<IDirect3DSurface9> Level0(IDirect3DTexture9* texture) {
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    return ComPtr<IDirect3DSurface9>(surface);
  }

  // Returns the back buffer of swap chain 0 as a mono buffer, so a test can make it the render
  // target again after drawing elsewhere.
  ComPtr<IDirect3DSurface9> BackBuffer() {
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    return ComPtr<IDirect3DSurface9>(surface);
  }

  // A solid quad over pixels [left, right) x [top, bottom) of a width x height target.
  void Fill(float left, float top, float right, float bottom, UINT width, UINT height, float z, DWORD colour) {
    // PixelQuad supplies the four corners, and a two-triangle strip covers the rectangle. A
    // failure message carries the device's last error text.
    const auto quad = PixelQuad(left, top, right, bottom, width, height, z, colour);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(QuadVertex)), D3D_OK)
        << LastDeviceError(device_.get());
  }

  // Plain surfaces in the system-memory pool are the destinations that GetRenderTargetData and
  // GetFrontBufferData fill in the tests below.
  ComPtr<IDirect3DSurface9> SystemMemoryCopy(UINT width, UINT height, D3DFORMAT format) {
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(width, height, format, D3DPOOL_SYSTEMMEM, &surface, nullptr), D3D_OK);
    return ComPtr<IDirect3DSurface9>(surface);
  }
};

// A white triangle whose long edge crosses pixels: resolved samples give those pixels
// in-between values, which a single-sampled target never has.
TEST_F(RenderTargetTest, MultisampledTargetResolvesIntoItsTexture) {
  // A 32 x 32 target with four samples per pixel. Passing FALSE makes it non-lockable, so its
  // contents are read back only after a resolve.
  IDirect3DSurface9* raw = nullptr;
  ASSERT_EQ(device_->CreateRenderTarget(32, 32, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_4_SAMPLES, 0, FALSE, &raw, nullptr),
            D3D_OK)
      << LastDeviceError(device_.get());
  ComPtr<IDirect3DSurface9> multisampled(raw);
  D3DSURFACE_DESC desc;
  multisampled->GetDesc(&desc);
  EXPECT_EQ(desc.MultiSampleType, D3DMULTISAMPLE_4_SAMPLES);
  ASSERT_EQ(device_->SetRenderTarget(0, multisampled.get()), D3D_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
  // A triangle list of count 1 uses only the first three of the quad's four vertices, which leaves
  // half the square covered. The checks below find (2, 2) inside it and (30, 30) outside.
  const auto quad = PixelQuad(0, 0, 32, 32, 32, 32);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, quad.data(), sizeof(QuadVertex)), D3D_OK)
      << LastDeviceError(device_.get());

  auto texture = TargetTexture(32, 32, D3DFMT_X8R8G8B8);
  auto level = Level0(texture.get());
  // A same-size StretchRect from the multisampled surface into a single-sampled one is the
  // resolve. No scaling takes place, so no filter is needed.
  ASSERT_EQ(device_->StretchRect(multisampled.get(), nullptr, level.get(), nullptr, D3DTEXF_NONE), D3D_OK);
  const auto pixels = ReadSurface(device_.get(), level.get());
  EXPECT_EQ(pixels[2 * 32 + 2], 0xFFFFFFFFu);
  EXPECT_EQ(pixels[30 * 32 + 30], 0xFF000000u);
  int partlyCovered = 0;
  // Channel(pixel, 16) is the red byte, and a count is kept of pixels whose red lies strictly
  // between 0 and 255. Only edge pixels whose samples were partly covered can take such a value.
  for (uint32_t pixel : pixels) partlyCovered += Channel(pixel, 16) > 0 && Channel(pixel, 16) < 255;
  EXPECT_GT(partlyCovered, 10);

  // Read-backs need the resolved copy; a resolve may also scale.
  auto memory = SystemMemoryCopy(32, 32, D3DFMT_X8R8G8B8);
  // The multisampled surface can't be read back directly; GetRenderTargetData refuses it.
  EXPECT_EQ(device_->GetRenderTargetData(multisampled.get(), memory.get()), D3DERR_INVALIDCALL);
  auto half = TargetTexture(16, 16, D3DFMT_X8R8G8B8);
  auto halfLevel = Level0(half.get());
  // Resolving into a 16 x 16 target halves each axis, so destination (1, 1) comes from the white
  // source area around (2..3, 2..3). Destination (15, 15) comes from the black corner near
  // (30..31, 30..31).
  ASSERT_EQ(device_->StretchRect(multisampled.get(), nullptr, halfLevel.get(), nullptr, D3DTEXF_LINEAR), D3D_OK);
  const auto halfPixels = ReadSurface(device_.get(), halfLevel.get());
  EXPECT_EQ(halfPixels[1 * 16 + 1], 0xFFFFFFFFu);
  EXPECT_EQ(halfPixels[15 * 16 + 15], 0xFF000000u);
}

// The target is larger than the device's depth-stencil surface, which is left out: the whole
// target is drawn, through a viewport that SetRenderTarget made its size.
TEST_F(RenderTargetTest, DrawingIntoA256x128TargetCoversIt) {
  // The target is 256 x 128, larger than the 64 x 64 back buffer on both axes.
  auto texture = TargetTexture(256, 128);
  auto level = Level0(texture.get());
  ASSERT_EQ(device_->SetRenderTarget(0, level.get()), D3D_OK);
  // SetRenderTarget on slot 0 has just set the viewport to the new target's full size, as the next
  // two checks confirm.
  D3DVIEWPORT9 viewport;
  device_->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 256u);
  EXPECT_EQ(viewport.Height, 128u);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
  Fill(0, 0, 256, 128, 256, 128, 0.5f, 0xFF00FF00);
  // The red quad covers the bottom-right quadrant, from (128, 64) to the far corner, and is drawn
  // over the green fill.
  Fill(128, 64, 256, 128, 256, 128, 0.5f, 0xFFFF0000);
  const auto pixels = ReadSurface(device_.get(), level.get());
  EXPECT_EQ(pixels[0], 0xFF00FF00u);
  EXPECT_EQ(pixels[255], 0xFF00FF00u);
  EXPECT_EQ(pixels[127 * 256], 0xFF00FF00u);
  // (127, 63) is the last green pixel diagonally before the red quadrant begins at (128, 64).
  EXPECT_EQ(pixels[63 * 256 + 127], 0xFF00FF00u);
  EXPECT_EQ(pixels[64 * 256 + 128], 0xFFFF0000u);
  EXPECT_EQ(pixels[127 * 256 + 255], 0xFFFF0000u);
}

// Depth written while drawing into a texture is depth of the device's surface: the back
// buffer's draw afterwards is held back exactly where the texture's draw passed.
TEST_F(RenderTargetTest, TextureTargetSharesTheDeviceDepthStencil) {
  auto texture = TargetTexture(32, 32);
  auto level = Level0(texture.get());
  ASSERT_EQ(device_->SetRenderTarget(0, level.get()), D3D_OK);
  // With no rectangles, Clear covers the 32 x 32 viewport, so only that corner of the shared depth
  // surface becomes 0.5.
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0.5f, 0), D3D_OK);
  Fill(0, 0, 16, 32, 32, 32, 0.7f, 0xFFFF0000);  // behind the cleared depth
  // Depth 0.3 passes against the cleared 0.5 and is written for columns 16 to 31 of the corner.
  Fill(16, 0, 32, 32, 32, 32, 0.3f, 0xFF00FF00);
  const auto texels = ReadSurface(device_.get(), level.get());
  EXPECT_EQ(texels[8 * 32 + 8], 0xFF000000u);
  EXPECT_EQ(texels[8 * 32 + 24], 0xFF00FF00u);

  auto backBuffer = BackBuffer();
  ASSERT_EQ(device_->SetRenderTarget(0, backBuffer.get()), D3D_OK);
  // Blue at depth 0.4 passes where the corner holds 0.5 or where the surface was never touched,
  // and fails where the green wrote 0.3.
  Fill(0, 0, kSize, kSize, kSize, kSize, 0.4f, 0xFF0000FF);
  const auto pixels = ReadBackBuffer(device_.get());
  EXPECT_EQ(pixels[8 * kSize + 8], 0xFF0000FFu);    // depth 0.5 there
  EXPECT_EQ(pixels[8 * kSize + 24], 0xFF000000u);   // depth 0.3 there
  EXPECT_EQ(pixels[48 * kSize + 48], 0xFF0000FFu);  // outside the texture: depth 1
}

// A target larger than the back buffer draws with a depth-stencil surface of its own size.
TEST_F(RenderTargetTest, LargerTargetUsesItsOwnDepthStencilSurface) {
  auto texture = TargetTexture(128, 128);
  auto level = Level0(texture.get());
  IDirect3DSurface9* raw = nullptr;
  // This depth surface has the 128 x 128 size of the target. TRUE lets its contents be discarded.
  ASSERT_EQ(device_->CreateDepthStencilSurface(128, 128, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &raw, nullptr),
            D3D_OK);
  ComPtr<IDirect3DSurface9> depth(raw);
  // After SetRenderTarget, the explicit SetDepthStencilSurface call decides which depth surface
  // the draws use; the Get below checks it took effect.
  ASSERT_EQ(device_->SetRenderTarget(0, level.get()), D3D_OK);
  ASSERT_EQ(device_->SetDepthStencilSurface(depth.get()), D3D_OK);
  IDirect3DSurface9* current = nullptr;
  // GetDepthStencilSurface returns an added reference, which the next lines release after
  // comparing pointers.
  ASSERT_EQ(device_->GetDepthStencilSurface(&current), D3D_OK);
  EXPECT_EQ(current, depth.get());
  current->Release();
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0.5f, 0), D3D_OK);
  Fill(0, 0, 128, 128, 128, 128, 0.7f, 0xFFFF0000);
  // With depth cleared to 0.5, the red quad at 0.7 fails everywhere. The green quad at 0.3 passes
  // only over the bottom-right quadrant from (64, 64).
  Fill(64, 64, 128, 128, 128, 128, 0.3f, 0xFF00FF00);
  const auto pixels = ReadSurface(device_.get(), level.get());
  EXPECT_EQ(pixels[100 * 128 + 20], 0xFF000000u);
  EXPECT_EQ(pixels[100 * 128 + 100], 0xFF00FF00u);

  // Once no depth-stencil surface is set, a Clear that asks for the Z buffer is an invalid call.
  ASSERT_EQ(device_->SetDepthStencilSurface(nullptr), D3D_OK);
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

// Rows come back top row first; an X8R8G8B8 copy of an A8R8G8B8 target takes the same bytes.
TEST_F(RenderTargetTest, PlainSurfaceFilledByGetRenderTargetDataHoldsRowsTopFirst) {
  IDirect3DSurface9* raw = nullptr;
  ASSERT_EQ(device_->CreateRenderTarget(16, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &raw, nullptr), D3D_OK);
  ComPtr<IDirect3DSurface9> target(raw);
  ASSERT_EQ(device_->SetRenderTarget(0, target.get()), D3D_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
  // Depth testing is turned off, so the red rows are written whatever depth values exist.
  device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  // Red covers rows 0 and 1 of the 16 x 8 target; the remaining rows keep the black clear.
  Fill(0, 0, 16, 2, 16, 8, 0.5f, 0xFFFF0000);
  auto memory = SystemMemoryCopy(16, 8, D3DFMT_X8R8G8B8);
  ASSERT_EQ(device_->GetRenderTargetData(target.get(), memory.get()), D3D_OK) << LastDeviceError(device_.get());
  D3DLOCKED_RECT locked;
  ASSERT_EQ(memory->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // A pitch of 64 bytes is 16 pixels at 4 bytes each. It is asserted because the row lambda steps
  // by a fixed 64.
  ASSERT_EQ(locked.Pitch, 64);
  // Reads the first pixel of row y.
  auto row = [&](int y) { return *reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * 64); };
  // The alpha byte 0xFF comes through even though the destination format is X8R8G8B8.
  EXPECT_EQ(row(0), 0xFFFF0000u);
  EXPECT_EQ(row(1), 0xFFFF0000u);
  EXPECT_EQ(row(2), 0xFF000000u);
  EXPECT_EQ(row(7), 0xFF000000u);
  memory->UnlockRect();
}

// The front buffer holds what was presented last, placed on a screen-sized surface.
TEST_F(RenderTargetTest, FrontBufferDataIsTheLastPresentedFrame) {
  // An 80 x 48 surface stands for the screen. The 64 x 64 frame lands in its top-left corner, and
  // columns 64 and up lie beyond it.
  auto screen = SystemMemoryCopy(80, 48, D3DFMT_A8R8G8B8);
  // Locks the surface for every read and steps by the reported pitch at 4 bytes per pixel. Copying
  // through memcpy avoids reading a misaligned DWORD.
  auto pixel = [&](int x, int y) {
    D3DLOCKED_RECT locked;
    EXPECT_EQ(screen->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    DWORD value;
    std::memcpy(&value, static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
    screen->UnlockRect();
    return value;
  };
  ASSERT_EQ(device_->GetFrontBufferData(0, screen.get()), D3D_OK);
  EXPECT_EQ(pixel(0, 0), 0xFF000000u);  // nothing presented yet

  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // The green clear goes into the back buffer only. The front buffer still shows the red frame
  // until the next Present.
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device_->GetFrontBufferData(0, screen.get()), D3D_OK);
  EXPECT_EQ(pixel(0, 0), 0xFFFF0000u);
  // (63, 47) is inside the 64-pixel-wide frame, while x = 70 in the next check is outside it.
  EXPECT_EQ(pixel(63, 47), 0xFFFF0000u);
  EXPECT_EQ(pixel(70, 10), 0xFF000000u);  // the screen beyond the frame

  // Presenting now makes the green clear the front buffer's content.
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_EQ(device_->GetFrontBufferData(0, screen.get()), D3D_OK);
  EXPECT_EQ(pixel(10, 10), 0xFF00FF00u);
}

// A 16-bit frame reaches the A8R8G8B8 capture converted.
TEST(FrontBuffer, SixteenBitFrameIsCapturedAsA8R8G8B8) {
  std::string why;
  // The headless device gets a 16 x 16 back buffer in R5G6B5. On failure, why holds the reason.
  auto device = CreateHeadlessDevice(16, 16, &why, D3DFMT_R5G6B5);
  ASSERT_TRUE(device) << why;
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  IDirect3DSurface9* raw = nullptr;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(16, 16, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &raw, nullptr), D3D_OK);
  ComPtr<IDirect3DSurface9> screen(raw);
  ASSERT_EQ(device->GetFrontBufferData(0, screen.get()), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(screen->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // Full red is the 5-bit maximum, which widens back to 0xFF; zero green and blue stay zero, so
  // the converted pixel compares exactly.
  EXPECT_EQ(*static_cast<const DWORD*>(locked.pBits), 0xFFFF0000u);
  screen->UnlockRect();
}

// Quadrants red, green / blue, white copied whole (doubled) and as one rectangle.
TEST_F(RenderTargetTest, StretchRectScalesAndCopiesRectangles) {
  auto source = TargetTexture(4, 4);
  auto sourceLevel = Level0(source.get());
  ASSERT_EQ(device_->SetRenderTarget(0, sourceLevel.get()), D3D_OK);
  const DWORD colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  for (int i = 0; i < 4; ++i) {
    // Quadrant i sits at column i % 2 and row i / 2, with each quadrant 2 x 2. For example, i = 1
    // gives {2, 0, 4, 2}, the top-right green block.
    const D3DRECT quadrant = {(i % 2) * 2, (i / 2) * 2, (i % 2) * 2 + 2, (i / 2) * 2 + 2};
    ASSERT_EQ(device_->Clear(1, &quadrant, D3DCLEAR_TARGET, colours[i], 1.0f, 0), D3D_OK);
  }
  auto destination = TargetTexture(8, 8);
  auto destinationLevel = Level0(destination.get());
  // A point-filtered stretch from 4 x 4 to 8 x 8 turns each source pixel into a 2 x 2 block.
  // Destination (3, 3) comes from source (1, 1), which is red, and (4, 0) comes from source (2,
  // 0), which is green.
  ASSERT_EQ(device_->StretchRect(sourceLevel.get(), nullptr, destinationLevel.get(), nullptr, D3DTEXF_POINT), D3D_OK);
  auto pixels = ReadSurface(device_.get(), destinationLevel.get());
  EXPECT_EQ(pixels[3 * 8 + 3], colours[0]);
  EXPECT_EQ(pixels[0 * 8 + 4], colours[1]);
  EXPECT_EQ(pixels[4 * 8 + 3], colours[2]);
  EXPECT_EQ(pixels[7 * 8 + 7], colours[3]);

  const RECT topRight = {2, 0, 4, 2};
  const RECT corner = {6, 6, 8, 8};
  // The green top-right quadrant is copied unscaled into the destination's bottom-right 2 x 2
  // corner. Pixel (7, 5) sits above that corner and keeps the white it got from the first copy.
  ASSERT_EQ(device_->StretchRect(sourceLevel.get(), &topRight, destinationLevel.get(), &corner, D3DTEXF_NONE), D3D_OK);
  pixels = ReadSurface(device_.get(), destinationLevel.get());
  EXPECT_EQ(pixels[7 * 8 + 7], colours[1]);
  EXPECT_EQ(pixels[5 * 8 + 7], colours[3]);
}

// Video frames as Direct3D 9 shows them: a YUY2 plain surface stretched onto an RGB target.
TEST_F(RenderTargetTest, StretchRectConvertsYuy2ToRgb) {
  IDirect3DSurface9* raw = nullptr;
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(4, 2, D3DFMT_YUY2, D3DPOOL_DEFAULT, &raw, nullptr), D3D_OK);
  ComPtr<IDirect3DSurface9> video(raw);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(video->LockRect(&locked, nullptr, 0), D3D_OK);
  // A pitch of 8 bytes is 4 pixels at 2 bytes each, since YUY2 packs each pair of pixels as Y0 U
  // Y1 V.
  ASSERT_EQ(locked.Pitch, 8);
  // Each row: white and black, then two pixels of the colour bars' red (Y 81, U 90, V 240).
  const BYTE row[8] = {235, 128, 16, 128, 81, 90, 81, 240};
  for (int y = 0; y < 2; ++y) std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, row, sizeof(row));
  ASSERT_EQ(video->UnlockRect(), D3D_OK);
  // An 8 x 4 destination doubles the 4 x 2 source on both axes. Destination x = 2 comes from the
  // black source pixel 1, and x = 7 comes from red pixel 3.
  auto texture = TargetTexture(8, 4);
  auto level = Level0(texture.get());
  ASSERT_EQ(device_->StretchRect(video.get(), nullptr, level.get(), nullptr, D3DTEXF_POINT), D3D_OK)
      << LastDeviceError(device_.get());
  const auto pixels = ReadSurface(device_.get(), level.get());
  EXPECT_TRUE(ColorNear(pixels[0], 0xFFFFFFFF, 2));
  EXPECT_TRUE(ColorNear(pixels[3 * 8 + 2], 0xFF000000, 2));
  EXPECT_TRUE(ColorNear(pixels[3 * 8 + 7], 0xFFFF0000, 2));
}

// A system-memory chain of 8 x 8 (red), 4 x 4 (green), 2 x 2 (blue) fills a default-pool
// 4 x 4 texture of two levels from its second level on.
TEST_F(RenderTargetTest, UpdateTextureUploadsTheMatchingLevels) {
  IDirect3DTexture9* raw = nullptr;
  // The source chain has three levels: 8 x 8, 4 x 4 and 2 x 2, all in system memory.
  ASSERT_EQ(device_->CreateTexture(8, 8, 3, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &raw, nullptr), D3D_OK);
  ComPtr<IDirect3DTexture9> source(raw);
  const DWORD colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  for (UINT level = 0; level < 3; ++level) {
    D3DLOCKED_RECT locked;
    ASSERT_EQ(source->LockRect(level, &locked, nullptr, 0), D3D_OK);
    // The side halves with each level: 8, 4 and then 2.
    const UINT side = 8 >> level;
    for (UINT i = 0; i < side * side; ++i) std::memcpy(static_cast<BYTE*>(locked.pBits) + i * 4, &colours[level], 4);
    source->UnlockRect(level);
  }
  // The destination's two levels, 4 x 4 and 2 x 2, have the sizes of source levels 1 and 2.
  // UpdateTexture pairs them that way, so green fills level 0 and blue fills level 1.
  ASSERT_EQ(device_->CreateTexture(4, 4, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &raw, nullptr), D3D_OK);
  ComPtr<IDirect3DTexture9> destination(raw);
  EXPECT_EQ(device_->SetTexture(0, source.get()), D3DERR_INVALIDCALL);  // system memory is not sampled
  ASSERT_EQ(device_->UpdateTexture(source.get(), destination.get()), D3D_OK) << LastDeviceError(device_.get());

  TargetDrawing target(device_.get(), 4, 4);
  target.UseTexturedProgram();
  device_->SetTexture(0, destination.get());
  // Point mip filtering makes each sample come from a single level, so every pixel is one pure
  // colour.
  device_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
  target.DrawQuad(0, 0, 4, 4);
  // Sampling the full 4 x 4 texture onto 2 x 2 pixels halves its size on screen, so the sample is
  // taken from the 2 x 2 level. The top-left pixels become blue, while (3, 3) keeps the green of
  // the first quad.
  target.DrawQuad(0, 0, 2, 2);  // minified: the second level
  const auto pixels = target.Read();
  EXPECT_EQ(target.Pixel(pixels, 3, 3), colours[1]);
  EXPECT_EQ(target.Pixel(pixels, 0, 0), colours[2]);
}

// A cube face drawn into as a render target is what sampling that face returns.
TEST_F(RenderTargetTest, CubeFaceTargetIsSampledOnItsFace) {
  IDirect3DCubeTexture9* raw = nullptr;
  // A cube texture with 4 x 4 faces, a single level and render-target usage.
  ASSERT_EQ(device_->CreateCubeTexture(4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &raw, nullptr),
            D3D_OK);
  ComPtr<IDirect3DCubeTexture9> cube(raw);
  IDirect3DSurface9 *face = nullptr, *again = nullptr;
  // Faces 0 to 5 are visited by index. Only the negative-Y face is cleared to cyan; every other
  // face is cleared to black.
  for (UINT i = 0; i < 6; ++i) {
    ASSERT_EQ(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(i), 0, &face), D3D_OK);
    ASSERT_EQ(device_->SetRenderTarget(0, face), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, i == D3DCUBEMAP_FACE_NEGATIVE_Y ? 0xFF00FFFF : 0xFF000000,
                             1.0f, 0),
              D3D_OK);
    face->Release();
  }
  ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Y, 0, &face), D3D_OK);
  ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Y, 0, &again), D3D_OK);
  // Asking twice for the same face and level returns the same surface pointer, each call with its
  // own reference to release.
  EXPECT_EQ(face, again);
  again->Release();
  face->Release();
  // Index 6 is past the last face and is refused.
  EXPECT_EQ(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(6), 0, &face), D3DERR_INVALIDCALL);

  // The sample direction (0.1, -1.0, 0.2) has -Y as its largest component, so the lookup reads the
  // negative-Y face, the only cyan one.
  Program program = BuildProgram(device_.get(), kTexturedVertex, R"(
samplerCUBE sCube : register(s0);
float4 main(float4 color : COLOR0) : COLOR0 { return texCUBE(sCube, float3(0.1, -1.0, 0.2)); }
)");
  TargetDrawing target(device_.get(), 1, 1);
  target.Use(program);
  device_->SetTexture(0, cube.get());
  target.DrawQuad(0, 0, 1, 1);
  EXPECT_EQ(target.Pixel(target.Read(), 0, 0), 0xFF00FFFFu);
}

}  // namespace
}  // namespace PlatformTest
