// The SELECTION programs (318, 317): the pick colour reads back exactly, and the opacity
// texture's alpha decides which pixels are picked.

#include <gtest/gtest.h>

#include "ShaderTestSupport.h"
#include "ShadingReference.h"

namespace RenderTest {
namespace {

// Side of the square render target in pixels. The sphere test scans rows and columns 1 to kSize-2,
// and the opacity test reads only the first five pixels of row 0.
constexpr UINT kSize = 48;
// RGB of a picked pixel as read back. Use sends the same three bytes to SelectionColor, and every
// check puts the expected alpha in the top byte.
constexpr uint32_t kPickColor = 0x1122C9;

class SelectionProgramTest : public ProgramTest {
 protected:
  // Passes the target size and the vertex layout to ProgramTest, whose device_ and declaration_
  // every helper below uses.
  SelectionProgramTest() : ProgramTest(kSize, kMeshElements) {}

  // The programs with the pick colour and the placement set by name.
  Program Use(const Defines& vertexDefines, const Defines& pixelDefines, const D3DXMATRIX& worldViewProjection) {
    // Compiles and binds the selection programs first, so that the constants set next go to the
    // programs now in use. The constant checks are EXPECTs, so a failed set is reported but the
    // test still draws.
    Program program = BuildResourceProgram(device_.get(), kVSSelection, vertexDefines, kPSSelection, pixelDefines);
    PlatformTest::UseProgram(device_.get(), program, declaration_.get());
    // Each channel is its byte divided by 255, so an exact 8-bit write gives back 0x11, 0x22 and
    // 0xC9, which is kPickColor.
    const float color[3] = {0x11 / 255.0f, 0x22 / 255.0f, 0xC9 / 255.0f};
    EXPECT_EQ(program.pixelConstants->SetFloatArray(device_.get(), "SelectionColor", color, 3), D3D_OK);
    EXPECT_EQ(program.vertexConstants->SetMatrix(device_.get(), "mWorldViewProjection", &worldViewProjection), D3D_OK);
    return program;
  }

  void Draw(const std::vector<MeshVertex>& triangles) {
    // Draws size/3 triangles from the flat list, so one or two trailing vertices are dropped. The
    // ASSERT leaves only Draw, not the calling test, and its message carries the device's last
    // error.
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(triangles.size() / 3), triangles.data(),
                                       sizeof(MeshVertex)),
              D3D_OK)
        << PlatformTest::LastDeviceError(device_.get());
  }
};

TEST_F(SelectionProgramTest, PickColourOfASphereReadsBackExactly) {
  SceneMatrices matrices;
  // Shifts the sphere off centre so that the covered area is not symmetric about the middle of the
  // target.
  matrices.world = Translation(0.3f, -0.2f, 0);
  matrices.view = LookAtLH({0, 0, -3}, {0, 0, 0}, {0, 1, 0});
  matrices.projection = PerspectiveFovLH(1.0f, 1.0f, 0.5f, 20.0f);
  const D3DXMATRIX worldViewProjection = matrices.WorldViewProjection();
  Use({}, {}, worldViewProjection);
  // Turns culling off so that pixels are covered whatever winding SphereMesh gives its triangles.
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  const std::vector<MeshVertex> sphere = SphereMesh(16, 8);
  Draw(sphere);
  const std::vector<uint32_t> pixels = PlatformTest::ReadBackBuffer(device_.get());
  // Clip-space position of every vertex, computed on the CPU with the same matrix, so FindPixel
  // can decide coverage apart from the GPU.
  std::vector<Float4> clip;
  for (const MeshVertex& v : sphere)
    clip.push_back(Transform({v.position.x, v.position.y, v.position.z, 1}, worldViewProjection));
  int picked = 0;
  // Skips the outer ring so that every neighbour x±1, y±1 tested below lies inside the target.
  for (int y = 1; y < static_cast<int>(kSize) - 1; ++y) {
    for (int x = 1; x < static_cast<int>(kSize) - 1; ++x) {
      PixelHit hit;
      const bool inside = FindPixel(clip, x, y, kSize, kSize, &hit);
      bool edge = false;
      // A pixel whose coverage differs from any of its four neighbours lies on the silhouette,
      // where the rasteriser and FindPixel may disagree, so it is skipped. Only the bool result is
      // used, and hit is overwritten each time.
      for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
        edge |= FindPixel(clip, x + dx, y + dy, kSize, kSize, &hit) != inside;
      if (edge) continue;
      // Adds 1 for each covered interior pixel.
      picked += inside;
      // A covered pixel must hold the pick colour with alpha 0xFF; an uncovered one must read 0.
      ASSERT_EQ(pixels[y * kSize + x], inside ? 0xFF000000u | kPickColor : 0u) << x << "," << y;
    }
  }
  // Keeps the test from passing with nothing drawn, for example if the sphere were off screen.
  EXPECT_GT(picked, 200);
}

// A row of five pixels whose opacity texels have alpha 0, 2, 3, 128 and 255 (2/255 and
// 3/255 lie either side of 0.01), drawn with or without TEST_PIXEL and with or without the
// alpha test of a material whose alpha function is greater-than with reference 128.
struct OpacityCase {
  // Test name, also used to print the case.
  const char* name;
  // Pixel defines for the selection program; the vertex side always gets OPACITY_TEXTURE.
  Defines pixelDefines;
  // Whether the greater-than-128 alpha test is enabled before drawing.
  bool alphaTest;
  uint32_t alphas[5];  // the alpha read back; 0x100 where nothing is drawn
};

// Lets gtest print a case by its name.
void PrintTo(const OpacityCase& c, std::ostream* out) { *out << c.name; }

// Fixture of the parameterised opacity cases.
class SelectionOpacity : public SelectionProgramTest, public ::testing::WithParamInterface<OpacityCase> {};

TEST_P(SelectionOpacity, AlphaOfTheOpacityTexture) {
  // With the identity matrix, the quad's corner positions reach the rasteriser unchanged.
  Use({"OPACITY_TEXTURE"}, GetParam().pixelDefines, Identity());
  const uint32_t alphas[5] = {0, 2, 3, 128, 255};
  ComPtr<IDirect3DTexture9> texture =
      PlatformTest::CreateFilledTexture(device_.get(), 5, 1, [&](UINT x, UINT) { return alphas[x] << 24 | 0x808080; });
  device_->SetTexture(0, texture.get());
  // Point filtering makes each pixel sample exactly one texel instead of a blend of neighbours.
  device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  // Only output alpha strictly above 128 passes. Without TEST_PIXEL only texel 255 survives,
  // because 128 itself fails greater-than.
  if (GetParam().alphaTest) {
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device_->SetRenderState(D3DRS_ALPHAREF, 128);
  }
  std::vector<MeshVertex> triangles;
  // Corners of a quad covering a 5 by 1 pixel rectangle at the origin of the kSize target.
  const auto corners = PlatformTest::PixelQuad(0, 0, 5, 1, kSize, kSize);
  // Indices 0,1,2 and 2,1,3 make two triangles that share the edge from corner 1 to corner 2. Only
  // the position and UV of each vertex are filled.
  for (size_t i : {0, 1, 2, 2, 1, 3})
    triangles.push_back({{corners[i].x, corners[i].y, corners[i].z}, {}, {corners[i].u, corners[i].v}, {}});
  Draw(triangles);
  const std::vector<uint32_t> pixels = PlatformTest::ReadBackBuffer(device_.get());
  // The marker 0x100 expects 0, so nothing was drawn. Any other value v expects v<<24 |
  // kPickColor. For example, in TestPixelThresholds texel alpha 2 gives 0 and texel alpha 3 gives
  // 0xFF1122C9.
  for (int x = 0; x < 5; ++x) {
    const uint32_t alpha = GetParam().alphas[x];
    EXPECT_EQ(pixels[x], alpha > 0xFF ? 0u : alpha << 24 | kPickColor) << "texel alpha " << alphas[x];
  }
}

// Each instance is named by its case name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionOpacity,
    ::testing::Values(
        OpacityCase{"TextureAlpha", {"OPACITY_TEXTURE"}, false, {0, 2, 3, 128, 255}},
        OpacityCase{"TestPixelThresholds", {"OPACITY_TEXTURE", "TEST_PIXEL"}, false, {0, 0, 255, 255, 255}},
        OpacityCase{"TestPixelUnderAlphaTest", {"OPACITY_TEXTURE", "TEST_PIXEL"}, true, {0x100, 0x100, 255, 255, 255}},
        OpacityCase{"AlphaTestWithoutTestPixel", {"OPACITY_TEXTURE"}, true, {0x100, 0x100, 0x100, 0x100, 255}}),
    [](const ::testing::TestParamInfo<OpacityCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace RenderTest
