/*
 * Defines the shader texts shared by the drawing tests, the DrawingTest fixture setup, and a
 * textured blending check. DrawingTest::SetUp creates a headless device of side_ pixels square,
 * creates the quad vertex declaration, and clears colour and depth. UseColourProgram then builds
 * the colour program once per fixture and binds it with that declaration. CheckTexturedBlendedQuad
 * works on any device it is given: it draws a 16 × 16 patterned texture with alpha blending, then
 * compares every pixel with the blend computed on the CPU.
 */
#include "RenderChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace PlatformTest {

// The position passes through unchanged, so vertices must already be in clip space when drawn.
const char* const kColorVertex = R"(
struct VS_OUT { float4 pos : POSITION; float4 color : COLOR0; };
VS_OUT main(float4 pos : POSITION0, float4 color : COLOR0)
{
    VS_OUT o;
    o.pos = pos;
    o.color = color;
    return o;
}
)";

const char* const kColorPixel = R"(
float4 main(float4 color : COLOR0) : COLOR0 { return color; }
)";

const char* const kTexturedVertex = R"(
struct VS_OUT { float4 pos : POSITION; float4 color : COLOR0; float2 uv : TEXCOORD0; };
VS_OUT main(float4 pos : POSITION0, float4 color : COLOR0, float2 uv : TEXCOORD0)
{
    VS_OUT o;
    o.pos = pos;
    o.color = color;
    o.uv = uv;
    return o;
}
)";

const char* const kTexturedPixel = R"(
sampler2D sMain : register(s0);
float4 main(float4 color : COLOR0, float2 uv : TEXCOORD0) : COLOR0 { return tex2D(sMain, uv) * color; }
)";

void DrawingTest::SetUp() {
  std::string why;
  // On failure, why holds the reason, which the assertion prints.
  device_ = CreateHeadlessDevice(side_, side_, &why);
  ASSERT_TRUE(device_) << why;
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(device_->CreateVertexDeclaration(kQuadElements, &declaration), D3D_OK);
  declaration_.reset(declaration);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
}

void DrawingTest::UseColourProgram() {
  // colour_ stays empty until the first call; later calls reuse the compiled program.
  if (!colour_.vertexShader) colour_ = BuildProgram(device_.get(), kColorVertex, kColorPixel);
  Use(colour_);
}

namespace {

// Gives each position a fixed texel with varying alpha. For example, (1, 2) gives alpha 16 + 74 =
// 90, red 17, green 34 and blue (1 ^ 2) * 16 = 48; for coordinates up to 15, no channel exceeds
// 255.
DWORD PatternTexel(UINT x, UINT y) {
  const DWORD alpha = (x * 16 + y * 37) & 0xFF;
  return alpha << 24 | (x * 17) << 16 | (y * 17) << 8 | ((x ^ y) * 16);
}

// The SRCALPHA / INVSRCALPHA blend of one channel, rounded. For example, source 255, destination 0
// and alpha 90 give lround(22950 / 255.0) = 90.
int BlendChannel(int source, int destination, int alpha) {
  return static_cast<int>(std::lround((source * alpha + destination * (255 - alpha)) / 255.0));
}

}  // namespace

void CheckTexturedBlendedQuad(IDirect3DDevice9* device, UINT size) {
  IDirect3DVertexDeclaration9* rawDeclaration = nullptr;
  ASSERT_EQ(device->CreateVertexDeclaration(kQuadElements, &rawDeclaration), D3D_OK);
  ComPtr<IDirect3DVertexDeclaration9> declaration(rawDeclaration);
  ComPtr<IDirect3DTexture9> texture = CreateFilledTexture(device, 16, 16, PatternTexel);
  ASSERT_TRUE(texture);
  Program program = BuildProgram(device, kTexturedVertex, kTexturedPixel);
  UseProgram(device, program, declaration.get());
  device->SetTexture(0, texture.get());
  // Linear filtering: a quad off by half a pixel would mix neighbouring texels.
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  // Clamping stops samples at the quad's edges from wrapping to the opposite side of the texture.
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  const DWORD background = 0xFF2060A0;
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  // The quad spans x 8 to 23 and y 12 to 27, one texel per pixel.
  const UINT left = 8, top = 12;
  const auto quad = PixelQuad(left, top, left + 16, top + 16, size, size);
  IDirect3DVertexBuffer9* rawBuffer = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(static_cast<UINT>(quad.size() * sizeof(QuadVertex)), D3DUSAGE_WRITEONLY, 0,
                                       D3DPOOL_DEFAULT, &rawBuffer, nullptr),
            D3D_OK);
  ComPtr<IDirect3DVertexBuffer9> buffer(rawBuffer);
  void* data = nullptr;
  ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
  std::memcpy(data, quad.data(), quad.size() * sizeof(QuadVertex));
  ASSERT_EQ(buffer->Unlock(), D3D_OK);
  ASSERT_EQ(device->SetStreamSource(0, buffer.get(), 0, sizeof(QuadVertex)), D3D_OK);
  ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK) << LastDeviceError(device);
  device->SetStreamSource(0, nullptr, 0, 0);
  ASSERT_EQ(device->EndScene(), D3D_OK);
  const auto pixels = ReadBackBuffer(device);
  for (UINT y = 0; y < size; ++y) {
    for (UINT x = 0; x < size; ++x) {
      const uint32_t pixel = pixels[y * size + x];
      // Pixels outside the quad must keep the background exactly; a pixel inside maps to texel (x
      // - left, y - top).
      const bool inside = x >= left && x < left + 16 && y >= top && y < top + 16;
      if (!inside) {
        ASSERT_EQ(pixel, background) << x << "," << y;
        continue;
      }
      const DWORD texel = PatternTexel(x - left, y - top);
      const int alpha = Channel(texel, 24);
      for (int shift : {16, 8, 0}) {
        const int expected = BlendChannel(Channel(texel, shift), Channel(background, shift), alpha);
        // A difference of 1 per channel absorbs rounding differences between the device and the
        // CPU blend.
        ASSERT_NEAR(Channel(pixel, shift), expected, 1) << "pixel " << x << "," << y << " shift " << shift;
      }
    }
  }
}

}  // namespace PlatformTest
