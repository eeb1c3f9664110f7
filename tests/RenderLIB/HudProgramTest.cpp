// The HUD programs (322, 320) drawn on the device with their constants set by name.

#include <gtest/gtest.h>

#include "ShaderTestSupport.h"
#include "ShadingReference.h"

namespace RenderTest {
namespace {

// Side of the square back buffer in pixels. HudQuad passes it to PixelQuad, and the tests index
// read-back pixels as y * kSize + x.
constexpr UINT kSize = 48;

// Vertex of the quads: clip-space (or local) position, colour, main and mask coordinates.
struct HudVertex {
  float x, y, z, w;
  DWORD color;
  float u0, v0, u1, v1;
};

// The offsets must follow HudVertex: four position floats take bytes 0 to 15, the colour takes 16
// to 19, and the two float pairs start at 20 and 28. That gives a 36-byte vertex, which is also
// the stride Draw passes. Reordering the struct without changing these offsets feeds the programs
// the wrong inputs.
const D3DVERTEXELEMENT9 kHudElements[] = {{0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                          {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
                                          {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
                                          {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
                                          D3DDECL_END()};

// The pixel rectangle [left, right) x [top, bottom) mapped 1:1 to both textures.
std::vector<HudVertex> HudQuad(float left, float top, float right, float bottom, float z = 0.5f,
                               DWORD color = 0xFFFFFFFF) {
  // Each vertex from PixelQuad is copied, and its single u, v goes into both coordinate pairs, so
  // main and mask sample the same texel at each pixel.
  std::vector<HudVertex> quad;
  for (const PlatformTest::QuadVertex& v : PlatformTest::PixelQuad(left, top, right, bottom, kSize, kSize, z, color))
    quad.push_back({v.x, v.y, v.z, v.w, v.color, v.u, v.v, v.u, v.v});
  return quad;
}

// The alpha varies per texel as well as the colour channels, so the texture's alpha is checked
// too. For example, x = 1, y = 2 gives alpha 16 + 6 + 40 = 0x3E, red 0x10, green 255 - 32 = 0xDF
// and blue (1 ^ 2) * 16 + 5 = 0x35, so 0x3E10DF35. For x, y below 16 each channel stays within 8
// bits.
uint32_t MainTexel(uint32_t x, uint32_t y) {
  return ((x * 16 + y * 3 + 40) & 0xFF) << 24 | (x * 16) << 16 | (255 - y * 16) << 8 | ((x ^ y) * 16 + 5);
}
// Whole pixels in and out: the product with the main alpha stays exact.
uint32_t MaskTexel(uint32_t x, uint32_t y) { return ((x + 2 * y) % 3 == 0 ? 0u : 0xFF000000u) | 0x123456; }

class HudProgramTest : public ProgramTest {
 protected:
  // The base fixture gets the buffer size and this element list, and it supplies the device_ and
  // declaration_ that the helpers below use.
  HudProgramTest() : ProgramTest(kSize, kHudElements) {}

  // Compiles the HUD vertex and pixel resources with the given defines and makes them current. The
  // tests then set constants by name through the returned constant tables, so Use must come before
  // any SetVector or SetMatrix.
  Program Use(const Defines& vertexDefines, const Defines& pixelDefines) {
    Program program = BuildResourceProgram(device_.get(), kVSHud, vertexDefines, kPSHud, pixelDefines);
    PlatformTest::UseProgram(device_.get(), program, declaration_.get());
    return program;
  }

  // Builds a device texture from the CPU texels, read row by row (y * width + x), and binds it to
  // the stage. Clamp addressing keeps edge samples from wrapping to the opposite side. The caller
  // keeps the returned pointer alive until the draw has been read back.
  ComPtr<IDirect3DTexture9> Bind(DWORD stage, const CpuTexture& texture, D3DTEXTUREFILTERTYPE filter) {
    ComPtr<IDirect3DTexture9> created = PlatformTest::CreateFilledTexture(
        device_.get(), texture.width, texture.height,
        [&](UINT x, UINT y) { return texture.texels[static_cast<size_t>(y) * texture.width + x]; });
    device_->SetTexture(stage, created.get());
    device_->SetSamplerState(stage, D3DSAMP_MAGFILTER, filter);
    device_->SetSamplerState(stage, D3DSAMP_MINFILTER, filter);
    device_->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device_->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    return created;
  }

  void Draw(const std::vector<HudVertex>& quad) {
    // The vertices form a triangle strip, so n vertices make n - 2 triangles: the four corners of
    // a quad give two.
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, static_cast<UINT>(quad.size() - 2), quad.data(),
                                       sizeof(HudVertex)),
              D3D_OK)
        << PlatformTest::LastDeviceError(device_.get());
  }

  // Converts to the D3DX vector type and sets the named constant in the given table, failing the
  // test unless the call returns D3D_OK.
  void SetVector(ID3DXConstantTable* table, const char* name, Float4 value) {
    const D3DXVECTOR4 vector(value.x, value.y, value.z, value.w);
    ASSERT_EQ(table->SetVector(device_.get(), name, &vector), D3D_OK);
  }
};

// The quad maps one texel to one pixel, so even with linear filtering every sample lands on a
// texel centre and the result is exact.
TEST_F(HudProgramTest, TexturedQuadWithAMaskIsPixelExact) {
  const Program program = Use({"MAIN_TEXTURE", "MASK_TEXTURE", "COLOR"}, {"MAIN_TEXTURE", "MASK_TEXTURE"});
  // White mColor with the white vertex colour from HudQuad leaves the texture colour unchanged
  // under the COLOR define.
  SetVector(program.vertexConstants.get(), "mColor", {1, 1, 1, 1});
  const CpuTexture main = MakeTexture(16, 16, MainTexel), mask = MakeTexture(16, 16, MaskTexel);
  const auto mainTexture = Bind(0, main, D3DTEXF_LINEAR);
  const auto maskTexture = Bind(1, mask, D3DTEXF_LINEAR);
  const UINT left = 7, top = 20;
  Draw(HudQuad(left, top, left + 16, top + 16));
  const std::vector<uint32_t> pixels = PlatformTest::ReadBackBuffer(device_.get());
  for (UINT y = 0; y < kSize; ++y) {
    for (UINT x = 0; x < kSize; ++x) {
      // Every pixel outside the quad is expected to read as all zero.
      uint32_t expected = 0;
      if (x >= left && x < left + 16 && y >= top && y < top + 16) {
        expected = MainTexel(x - left, y - top);
        // A mask alpha of 0 clears only the alpha. The expected RGB stays the main texel's, so the
        // mask multiplies alpha and nothing else.
        if ((MaskTexel(x - left, y - top) >> 24) == 0) expected &= 0x00FFFFFF;
      }
      ASSERT_EQ(pixels[y * kSize + x], expected) << x << "," << y;
    }
  }
}

// Vertex colour times "mColor" times the texture, the texture turned a quarter about its
// centre by "mMainTexMatrix" and the mask shifted by "mMaskTexMatrix".
TEST_F(HudProgramTest, ColourAndTextureMatricesMatchTheCpuEvaluation) {
  const Program program = Use({"MAIN_TEXTURE", "MASK_TEXTURE", "MAIN_TEX_MATRIX", "MASK_TEX_MATRIX", "COLOR"},
                              {"MAIN_TEXTURE", "MASK_TEXTURE"});
  const Float4 tint{0.5f, 1.0f, 0.25f, 0.8f};
  // The same 8-float arrays go to the shader and to TransformTexCoord, so the GPU and the CPU
  // reference read them in one layout.
  const float quarterTurn[8] = {0, 1, 0.5f, 0.5f, -1, 0, 0.5f, 0.5f};
  const float shift[8] = {1, 0, 0, 0, 0, 1, 0.25f, 0};
  SetVector(program.vertexConstants.get(), "mColor", tint);
  ASSERT_EQ(program.vertexConstants->SetFloatArray(device_.get(), "mMainTexMatrix", quarterTurn, 8), D3D_OK);
  ASSERT_EQ(program.vertexConstants->SetFloatArray(device_.get(), "mMaskTexMatrix", shift, 8), D3D_OK);
  CpuTexture main = MakeTexture(16, 16, MainTexel),
             mask = MakeTexture(16, 16, [](uint32_t x, uint32_t) { return (x * 16 + 15) << 24; });
  // Point filtering makes the GPU samples match SamplePoint on the CPU texel for texel.
  const auto mainTexture = Bind(0, main, D3DTEXF_POINT);
  const auto maskTexture = Bind(1, mask, D3DTEXF_POINT);
  // As a D3DCOLOR this is alpha 0xFF, red 0xFF, green 0x80, blue 0xC0.
  const DWORD vertexColor = 0xFFFF80C0;
  const UINT left = 10, top = 4;
  Draw(HudQuad(left, top, left + 16, top + 16, 0.5f, vertexColor));
  const std::vector<uint32_t> pixels = PlatformTest::ReadBackBuffer(device_.get());
  const Float4 vertex = TexelColor(vertexColor);
  // The expected colour is the vertex colour times mColor, channel by channel, because both the
  // COLOR define and the vertex colour are in use.
  const Float4 color{vertex.x * tint.x, vertex.y * tint.y, vertex.z * tint.z, vertex.w * tint.w};
  for (UINT y = 0; y < 16; ++y) {
    for (UINT x = 0; x < 16; ++x) {
      // Pixel centres in texture space: x = 0 gives 0.5 / 16 = 0.03125, and x = 15 gives 0.96875.
      const Float2 uv{(x + 0.5f) / 16, (y + 0.5f) / 16};
      const Float4 mainTexel = SamplePoint(main, TransformTexCoord(quarterTurn, uv));
      const Float4 maskTexel = SamplePoint(mask, TransformTexCoord(shift, uv));
      const Float4 expected = ShadeHudPixel(false, color, {}, &mainTexel, &maskTexel);
      // The comparison allows a difference of 1 for GPU rounding.
      const std::string mismatch = CompareColor(pixels[(top + y) * kSize + left + x], expected, 1);
      ASSERT_EQ(mismatch, "") << "quad pixel " << x << "," << y;
    }
  }
}

// With LOCAL_SPACE the quad is placed by "mWorldViewProjection" (row vectors), a matrix
// whose transpose would put it elsewhere.
TEST_F(HudProgramTest, LocalSpaceQuadIsPlacedByTheMatrix) {
  const Program program = Use({"COLOR", "LOCAL_SPACE"}, {});
  SetVector(program.vertexConstants.get(), "mColor", {1, 1, 1, 1});
  // With row vectors the scaling applies first, then the rotation of 0.4 rad, then the
  // translation. The quad spans 2 local units, and one clip unit is 24 pixels, so it covers about
  // 14.4 by 9.6 pixels.
  const D3DXMATRIX matrix = Multiply(Multiply(Scaling(0.3f, 0.2f, 1), RotationZ(0.4f)), Translation(0.2f, -0.3f, 0.5f));
  ASSERT_EQ(program.vertexConstants->SetMatrix(device_.get(), "mWorldViewProjection", &matrix), D3D_OK);
  const std::vector<HudVertex> quad = {{-1, 1, 0, 1, 0xFFFFFFFF, 0, 0, 0, 0},
                                       {1, 1, 0, 1, 0xFFFFFFFF, 1, 0, 1, 0},
                                       {-1, -1, 0, 1, 0xFFFFFFFF, 0, 1, 0, 1},
                                       {1, -1, 0, 1, 0xFFFFFFFF, 1, 1, 1, 1}};
  Draw(quad);
  const std::vector<uint32_t> pixels = PlatformTest::ReadBackBuffer(device_.get());
  std::vector<Float4> clip;
  // The strip's two triangles written out as a list, 0-1-2 and 2-1-3, each transformed on the CPU
  // by the same matrix.
  for (size_t i : {0, 1, 2, 2, 1, 3}) clip.push_back(Transform({quad[i].x, quad[i].y, quad[i].z, 1}, matrix));
  int covered = 0;
  for (int y = 0; y < static_cast<int>(kSize); ++y) {
    for (int x = 0; x < static_cast<int>(kSize); ++x) {
      PixelHit hit;
      bool inside = FindPixel(clip, x, y, kSize, kSize, &hit);
      // Pixels whose neighbours disagree lie on the edge, where coverage rounding decides.
      bool edge = false;
      for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
        edge |= FindPixel(clip, x + dx, y + dy, kSize, kSize, &hit) != inside;
      // Edge pixels are skipped, so only pixels whose four neighbours agree with them are checked.
      if (edge) continue;
      covered += inside;
      EXPECT_EQ(pixels[y * kSize + x], inside ? 0xFFFFFFFFu : 0u) << x << "," << y;
    }
  }
  // Guards against a pass in which the quad lands off screen or is never checked inside: a blank
  // buffer would match every outside pixel.
  EXPECT_GT(covered, 20);
}

// Depth mode: bit 0 tests less-or-equal (else always), bit 1 writes depth. A quad at
// depth 0.3 is drawn first; the quad under test is green, at 0.2 on the left half and 0.6 on
// the right; then blue probes at 0.25 (top half) and 0.4 (bottom half) test what it left.
struct DepthCase {
  int mode;
  // One letter per quadrant, in the order of the probes array.
  const char* quadrants;  // top left, top right, bottom left, bottom right: R, G or B
};

// The same fixture, run once for each DepthCase below.
class HudDepthModes : public HudProgramTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(HudDepthModes, TestAndWriteAsTheModeSays) {
  const Program program = Use({"COLOR"}, {});
  SetVector(program.vertexConstants.get(), "mColor", {1, 1, 1, 1});
  auto setMode = [&](int mode) {
    // Depth testing stays enabled in every mode; ALWAYS is what switches the test off when bit 0
    // is clear.
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, (mode & 2) ? TRUE : FALSE);
    device_->SetRenderState(D3DRS_ZFUNC, (mode & 1) ? D3DCMP_LESSEQUAL : D3DCMP_ALWAYS);
  };
  const float half = kSize / 2.0f;
  setMode(3);
  // Mode 3 lays red at depth 0.3 over the whole buffer as the reference the green quads are tested
  // against.
  Draw(HudQuad(0, 0, kSize, kSize, 0.3f, 0xFFFF0000));
  setMode(GetParam().mode);
  Draw(HudQuad(0, 0, half, kSize, 0.2f, 0xFF00FF00));
  Draw(HudQuad(half, 0, kSize, kSize, 0.6f, 0xFF00FF00));
  // The blue probes test without writing, so each one only shows the depth the green quads left
  // behind.
  setMode(1);
  Draw(HudQuad(0, 0, kSize, half, 0.25f, 0xFF0000FF));
  Draw(HudQuad(0, half, kSize, kSize, 0.4f, 0xFF0000FF));
  const std::vector<uint32_t> pixels = PlatformTest::ReadBackBuffer(device_.get());
  // Probe points at the centre of each quadrant; half is 24, so 12 and 36 lie clear of the splits.
  const int probes[4][2] = {{12, 12}, {36, 12}, {12, 36}, {36, 36}};
  for (int q = 0; q < 4; ++q) {
    const char wanted = GetParam().quadrants[q];
    const uint32_t expected = wanted == 'R' ? 0xFFFF0000u : wanted == 'G' ? 0xFF00FF00u : 0xFF0000FFu;
    EXPECT_EQ(pixels[probes[q][1] * kSize + probes[q][0]], expected) << "quadrant " << q;
  }
}

// For example, mode 1 tests without writing: the left green at 0.2 passes the 0.3 and the right at
// 0.6 fails, and the depth stays 0.3. The blue at 0.25 then covers the top, while 0.4 fails below,
// leaving green and red: "BBGR".
INSTANTIATE_TEST_SUITE_P(Modes, HudDepthModes,
                         ::testing::Values(DepthCase{0, "BBGG"}, DepthCase{1, "BBGR"}, DepthCase{2, "GBGB"},
                                           DepthCase{3, "GBGR"}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) {
                           // Names the instances Mode0 to Mode3.
                           return "Mode" + std::to_string(info.param.mode);
                         });

// Selection modes draw the pick colour exactly; the alpha of texture and mask becomes 0 at
// or below 0.01 and 1 above.
TEST_F(HudProgramTest, SelectionDrawsThePickColourWithWholeAlpha) {
  // SELECTION is defined in both stages. The pick colour is set in the pixel constants here, not
  // in the vertex constants as in the other tests.
  const Program program =
      Use({"MAIN_TEXTURE", "MASK_TEXTURE", "SELECTION"}, {"MAIN_TEXTURE", "MASK_TEXTURE", "SELECTION"});
  // The channels 17, 34 and 201 are 0x11, 0x22 and 0xC9, which the expected pixels carry. The 0.5
  // alpha does not appear: the output alpha is whole.
  SetVector(program.pixelConstants.get(), "mColor", {17 / 255.0f, 34 / 255.0f, 201 / 255.0f, 0.5f});
  // Columns of main alpha 0, 2, 3 and 255 (2/255 < 0.01 < 3/255); the mask cuts the last row.
  const uint32_t alphas[4] = {0, 2, 3, 255};
  const auto mainTexture =
      Bind(0, MakeTexture(4, 4, [&](uint32_t x, uint32_t) { return alphas[x] << 24 | 0xABCDEF; }), D3DTEXF_POINT);
  const auto maskTexture =
      Bind(1, MakeTexture(4, 4, [](uint32_t, uint32_t y) { return y == 3 ? 0u : 0xFF000000u; }), D3DTEXF_POINT);
  // The 4 by 4 quad at the origin maps one to one onto the 4 by 4 point-filtered textures.
  Draw(HudQuad(0, 0, 4, 4));
  const std::vector<uint32_t> pixels = PlatformTest::ReadBackBuffer(device_.get());
  // The alpha is 0xFF only in columns 2 and 3 (alpha 3 and 255) and rows 0 to 2, where the mask is
  // opaque. Elsewhere the alpha is 0, but the RGB is still the pick colour.
  for (UINT y = 0; y < 4; ++y)
    for (UINT x = 0; x < 4; ++x)
      EXPECT_EQ(pixels[y * kSize + x], (x >= 2 && y < 3 ? 0xFF000000u : 0u) | 0x1122C9) << x << "," << y;
}

}  // namespace
}  // namespace RenderTest
