// Drawing through the Direct3D 9 stand-in, headless, compared with what Direct3D 9 produces.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/DeviceTestSupport.h"
#include "RenderChecks.h"

namespace PlatformTest {
namespace {

constexpr UINT kSize = 64;

class RenderTest : public DrawingTest {
 protected:
  RenderTest() : DrawingTest(kSize) {}

  HRESULT Draw(const std::vector<QuadVertex>& quad) {
    return device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, static_cast<UINT>(quad.size() - 2), quad.data(),
                                    sizeof(QuadVertex));
  }

  // A quad over the whole target at depth z.
  std::vector<QuadVertex> FullQuad(float z, DWORD color) { return PixelQuad(0, 0, kSize, kSize, kSize, kSize, z, color); }

  uint32_t Pixel(const std::vector<uint32_t>& pixels, int x, int y) { return pixels[y * kSize + x]; }

  // What the alpha-test cases draw: the ramp texture through the textured program, the alpha test
  // set to GREATER 128 (its enable is each case's own). Both stay alive with the result.
  struct AlphaRampDraw {
    ComPtr<IDirect3DTexture9> texture;
    Program program;
  };
  AlphaRampDraw UseAlphaRampAboveHalf();
};

TEST_F(RenderTest, TexturedAlphaBlendedQuadMatchesCpuBlend) { CheckTexturedBlendedQuad(device_.get(), kSize); }

// mul(pos, M) with row vectors: the translation sits in the fourth row and a shear in the
// second; the transposed matrix would put the quad elsewhere.
TEST_F(RenderTest, SetMatrixPlacesVertexAsDirect3D) {
  Program program = BuildProgram(device_.get(),
                                 R"(
float4x4 mWorldViewProjection;
struct VS_OUT { float4 pos : POSITION; float4 color : COLOR0; };
VS_OUT main(float4 pos : POSITION0, float4 color : COLOR0)
{
    VS_OUT o;
    o.pos = mul(pos, mWorldViewProjection);
    o.color = color;
    return o;
}
)",
                                 kColorPixel);
  Use(program);
  const D3DXMATRIX m(1.0f, 0.0f, 0.0f, 0.0f,  //
                     0.5f, 1.0f, 0.0f, 0.0f,  //
                     0.0f, 0.0f, 1.0f, 0.0f,  //
                     0.25f, -0.5f, 0.0f, 1.0f);
  ASSERT_EQ(program.vertexConstants->SetMatrix(device_.get(), "mWorldViewProjection", &m), D3D_OK);
  // A small square around (0, 0.5): Direct3D maps its centre to (0.5, 0), pixel (48, 32).
  const float h = 0.05f;
  std::vector<QuadVertex> quad = {{-h, 0.5f + h, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                  {h, 0.5f + h, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                  {-h, 0.5f - h, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                  {h, 0.5f - h, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
  ASSERT_EQ(Draw(quad), D3D_OK) << LastDeviceError(device_.get());
  const auto pixels = ReadBackBuffer(device_.get());
  double sumX = 0, sumY = 0;
  int count = 0;
  for (int y = 0; y < static_cast<int>(kSize); ++y)
    for (int x = 0; x < static_cast<int>(kSize); ++x)
      if (Pixel(pixels, x, y) == 0xFFFFFFFF) {
        sumX += x;
        sumY += y;
        ++count;
      }
  ASSERT_GT(count, 0);
  EXPECT_NEAR(sumX / count, 48.0, 1.0);
  EXPECT_NEAR(sumY / count, 32.0, 1.0);
}

// Each stage has its own constant registers: the same name holds two values.
TEST_F(RenderTest, VertexAndPixelConstantsOfTheSameNameStayApart) {
  Program program = BuildProgram(device_.get(),
                                 R"(
float4 mColor;
struct VS_OUT { float4 pos : POSITION; float4 color : COLOR0; };
VS_OUT main(float4 pos : POSITION0)
{
    VS_OUT o;
    o.pos = pos;
    o.color = mColor;
    return o;
}
)",
                                 R"(
float3 mColor;
float4 main(float4 color : COLOR0) : COLOR0 { return float4(color.rgb + mColor, 1.0); }
)");
  Use(program);
  const D3DXVECTOR4 vertexColor(0.2f, 0.4f, 0.0f, 1.0f);
  const D3DXVECTOR4 pixelColor(0.4f, 0.0f, 0.6f, 0.0f);
  ASSERT_EQ(program.vertexConstants->SetVector(device_.get(), "mColor", &vertexColor), D3D_OK);
  ASSERT_EQ(program.pixelConstants->SetVector(device_.get(), "mColor", &pixelColor), D3D_OK);
  ASSERT_EQ(Draw(FullQuad(0.5f, 0xFFFFFFFF)), D3D_OK) << LastDeviceError(device_.get());
  const uint32_t pixel = ReadBackBuffer(device_.get())[0];
  EXPECT_NEAR(Channel(pixel, 16), 153, 1);  // 0.2 + 0.4
  EXPECT_NEAR(Channel(pixel, 8), 102, 1);   // 0.4 + 0
  EXPECT_NEAR(Channel(pixel, 0), 153, 1);   // 0 + 0.6
}

// A program receives only the registers that changed since its own last draw, whatever other
// programs drew in between: A reads c0 and c2, B only c2. c2 changes before B draws, c0 before A
// draws again; A must then see both, and a value written again unchanged must not matter.
TEST_F(RenderTest, EachProgramSeesEveryRegisterChangedSinceItsLastDraw) {
  Program a = BuildProgram(device_.get(), kColorVertex, R"(
float4 first : register(c0);
float4 third : register(c2);
float4 main() : COLOR0 { return first + third; }
)");
  Program b = BuildProgram(device_.get(), kColorVertex, R"(
float4 third : register(c2);
float4 main() : COLOR0 { return third; }
)");
  const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1}, blue[4] = {0, 0, 1, 1}, none[4] = {0, 0, 0, 0};
  auto drawn = [this](const Program& program) {
    Use(program);
    EXPECT_EQ(Draw(FullQuad(0.5f, 0xFFFFFFFF)), D3D_OK) << LastDeviceError(device_.get());
    return ReadBackBuffer(device_.get())[0] & 0xFFFFFF;
  };
  ASSERT_EQ(device_->SetPixelShaderConstantF(0, red, 1), D3D_OK);
  ASSERT_EQ(device_->SetPixelShaderConstantF(2, none, 1), D3D_OK);
  EXPECT_EQ(drawn(a), 0xFF0000u);
  ASSERT_EQ(device_->SetPixelShaderConstantF(2, blue, 1), D3D_OK);
  EXPECT_EQ(drawn(b), 0x0000FFu);
  ASSERT_EQ(device_->SetPixelShaderConstantF(0, green, 1), D3D_OK);
  ASSERT_EQ(device_->SetPixelShaderConstantF(2, blue, 1), D3D_OK);
  EXPECT_EQ(drawn(a), 0x00FFFFu);
  EXPECT_EQ(drawn(b), 0x0000FFu);
  float back[4] = {};
  ASSERT_EQ(device_->GetPixelShaderConstantF(0, back, 1), D3D_OK);
  EXPECT_EQ(back[1], 1.0f);
}

// The stages meet by semantic, not by order or size: the vertex program writes TEXCOORD3,
// COLOR0 and TEXCOORD1 in that order and sizes, the pixel program reads them otherwise.
TEST_F(RenderTest, StagesLinkBySemantic) {
  Program program = BuildProgram(device_.get(),
                                 R"(
struct VS_OUT
{
    float4 pos : POSITION;
    float4 third : TEXCOORD3;
    float4 color : COLOR0;
    float2 first : TEXCOORD1;
};
VS_OUT main(float4 pos : POSITION0, float4 color : COLOR0)
{
    VS_OUT o;
    o.pos = pos;
    o.third = float4(0.25, 0.75, 0.5, 1.0);
    o.color = color;
    o.first = float2(0.5, 1.0);
    return o;
}
)",
                                 R"(
struct PS_IN
{
    float2 first : TEXCOORD1;
    float4 color : COLOR0;
    float3 third : TEXCOORD3;
};
float4 main(PS_IN i) : COLOR0 { return float4(i.third.x, i.first.x, i.color.b, 1.0); }
)");
  Use(program);
  ASSERT_EQ(Draw(FullQuad(0.5f, 0xFF0000FF)), D3D_OK) << LastDeviceError(device_.get());
  const uint32_t pixel = ReadBackBuffer(device_.get())[0];
  EXPECT_NEAR(Channel(pixel, 16), 64, 1);
  EXPECT_NEAR(Channel(pixel, 8), 128, 1);
  EXPECT_EQ(Channel(pixel, 0), 255);
}

TEST_F(RenderTest, PixelInputWithoutVertexOutputIsRefusedByName) {
  Program program = BuildProgram(device_.get(), kColorVertex, R"(
float4 main(float4 color : COLOR0, float2 uv : TEXCOORD5) : COLOR0 { return color * uv.x; }
)");
  Use(program);
  EXPECT_EQ(Draw(FullQuad(0.5f, 0xFFFFFFFF)), D3DERR_INVALIDCALL);
  EXPECT_NE(LastDeviceError(device_.get()).find("TEXCOORD5"), std::string::npos) << LastDeviceError(device_.get());
}

// Depth as Direct3D stores it: a vertex at z = 0.2499 passes LESS against a cleared 0.25 and
// one at 0.2501 fails; OpenGL's own -1..1 range would store 0.2499 as 0.62495.
TEST_F(RenderTest, DepthIsStoredInDirect3DRange) {
  Program program = BuildProgram(device_.get(), kColorVertex, kColorPixel);
  Use(program);
  device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0.25f, 0);
  ASSERT_EQ(Draw(PixelQuad(0, 0, 32, kSize, kSize, kSize, 0.2499f, 0xFFFF0000)), D3D_OK);
  ASSERT_EQ(Draw(PixelQuad(32, 0, kSize, kSize, kSize, kSize, 0.2501f, 0xFF00FF00)), D3D_OK);
  auto pixels = ReadBackBuffer(device_.get());
  EXPECT_EQ(Pixel(pixels, 10, 10), 0xFFFF0000u);
  EXPECT_EQ(Pixel(pixels, 50, 10), 0xFF000000u);

  // A quad written at 0.25 holds exactly what the clear wrote: EQUAL passes over it.
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  ASSERT_EQ(Draw(FullQuad(0.25f, 0xFF0000FF)), D3D_OK);
  device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_EQUAL);
  ASSERT_EQ(Draw(FullQuad(0.25f, 0xFFFFFFFF)), D3D_OK);
  EXPECT_EQ(Pixel(ReadBackBuffer(device_.get()), 20, 20), 0xFFFFFFFFu);
}

TEST_F(RenderTest, NegativeDepthIsClipped) {
  Program program = BuildProgram(device_.get(), kColorVertex, kColorPixel);
  Use(program);
  device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  ASSERT_EQ(Draw(PixelQuad(0, 0, 32, kSize, kSize, kSize, -0.01f, 0xFFFF0000)), D3D_OK);
  ASSERT_EQ(Draw(PixelQuad(32, 0, kSize, kSize, kSize, kSize, 0.01f, 0xFF00FF00)), D3D_OK);
  auto pixels = ReadBackBuffer(device_.get());
  EXPECT_EQ(Pixel(pixels, 10, 10), 0xFF000000u);
  EXPECT_EQ(Pixel(pixels, 50, 10), 0xFF00FF00u);
}

// One blend state changed at a time, blending going off and on between them: each draw blends
// as its own states say, whatever the draw before it sent (red at alpha 0x80 over grey 0x40).
TEST_F(RenderTest, EachBlendStateChangeReachesTheDrawAfterIt) {
  UseColourProgram();
  struct Step {
    D3DRENDERSTATETYPE state;
    DWORD value;
    uint32_t expected;
  };
  const Step steps[] = {
      {D3DRS_ALPHABLENDENABLE, TRUE, 0xFFFF4040u},    // one plus one (set below)
      {D3DRS_ALPHABLENDENABLE, FALSE, 0xFFFF0000u},   // off: replaces
      {D3DRS_ALPHABLENDENABLE, TRUE, 0xFFFF4040u},    // on again with the same factors
      {D3DRS_SRCBLEND, D3DBLEND_ZERO, 0xFF404040u},
      {D3DRS_DESTBLEND, D3DBLEND_ZERO, 0xFF000000u},  // zero, zero
      {D3DRS_SRCBLEND, D3DBLEND_ONE, 0xFFFF0000u},    // one, zero: replaces
      {D3DRS_DESTBLEND, D3DBLEND_ONE, 0xFFFF4040u},
      {D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT, 0xFF004040u},
      {D3DRS_BLENDOP, D3DBLENDOP_ADD, 0xFFFF4040u},
      {D3DRS_SRCBLEND, D3DBLEND_BLENDFACTOR, 0xFFFF4040u},  // the factor is white
      {D3DRS_BLENDFACTOR, 0xFF000000u, 0xFF404040u},        // only the constant colour changes
      {D3DRS_BLENDFACTOR, 0xFFFFFFFFu, 0xFFFF4040u},
  };
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  for (const Step& step : steps) {
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF404040, 1.0f, 0), D3D_OK);
    device_->SetRenderState(step.state, step.value);
    ASSERT_EQ(Draw(FullQuad(0.5f, 0x80FF0000)), D3D_OK) << LastDeviceError(device_.get());
    EXPECT_EQ(Pixel(ReadBackBuffer(device_.get()), 20, 20), step.expected)
        << "state " << step.state << " value " << step.value;
  }
}

// A plane and its reverse split the target between them: every pixel is drawn exactly once.
TEST_F(RenderTest, UserClipPlaneKeepsOneHalfAndItsReverseTheOther) {
  Program program = BuildProgram(device_.get(), kColorVertex, kColorPixel);
  Use(program);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  device_->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
  // x >= 1/64 in clip space: pixel centres from x = 32.5 on, so columns 33 and up.
  const float right[4] = {1.0f, 0.0f, 0.0f, -1.0f / 64.0f};
  const float left[4] = {-1.0f, 0.0f, 0.0f, 1.0f / 64.0f};
  ASSERT_EQ(device_->SetClipPlane(0, right), D3D_OK);
  ASSERT_EQ(Draw(FullQuad(0.5f, 0xFFFF0000)), D3D_OK);
  ASSERT_EQ(device_->SetClipPlane(0, left), D3D_OK);
  ASSERT_EQ(Draw(FullQuad(0.5f, 0xFF00FF00)), D3D_OK);
  const auto pixels = ReadBackBuffer(device_.get());
  for (int y = 0; y < static_cast<int>(kSize); y += 7)
    for (int x = 0; x < static_cast<int>(kSize); ++x)
      ASSERT_EQ(Pixel(pixels, x, y), x >= 33 ? 0xFFFF0000u : 0xFF00FF00u) << x << "," << y;

  // Without the plane enabled a draw covers everything, on both sides of the last plane.
  device_->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
  ASSERT_EQ(Draw(FullQuad(0.5f, 0xFF0000FF)), D3D_OK);
  const auto unclipped = ReadBackBuffer(device_.get());
  EXPECT_EQ(Pixel(unclipped, 5, 5), 0xFF00FFFFu);
  EXPECT_EQ(Pixel(unclipped, 50, 5), 0xFFFF00FFu);
}

// Reset turns the clip planes off; a program that clipped before the Reset clips no more.
TEST_F(RenderTest, ResetTurnsTheClipPlanesOffForProgramsThatUsedThem) {
  Program program = BuildProgram(device_.get(), kColorVertex, kColorPixel);
  Use(program);
  const float everything[4] = {0.0f, 0.0f, 0.0f, -1.0f};  // no point lies on its kept side
  ASSERT_EQ(device_->SetClipPlane(0, everything), D3D_OK);
  device_->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
  ASSERT_EQ(Draw(FullQuad(0.5f, 0xFFFF0000)), D3D_OK);
  EXPECT_EQ(Pixel(ReadBackBuffer(device_.get()), 5, 5), 0xFF000000u);  // control: all clipped

  D3DPRESENT_PARAMETERS params = HeadlessParameters(kSize, kSize);
  ASSERT_EQ(device_->Reset(&params), D3D_OK) << LastDeviceError(device_.get());
  Use(program);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
  ASSERT_EQ(Draw(FullQuad(0.5f, 0xFF00FF00)), D3D_OK);
  EXPECT_EQ(Pixel(ReadBackBuffer(device_.get()), 5, 5), 0xFF00FF00u);
}

// A 16 x 16 white texture whose texel (x, y) has alpha y * 16 + x.
ComPtr<IDirect3DTexture9> AlphaRampTexture(IDirect3DDevice9* device) {
  return CreateFilledTexture(device, 16, 16, [](UINT x, UINT y) {
    return (static_cast<DWORD>(y * 16 + x) << 24) | 0x00FFFFFF;
  });
}

RenderTest::AlphaRampDraw RenderTest::UseAlphaRampAboveHalf() {
  AlphaRampDraw ramp{AlphaRampTexture(device_.get()), BuildProgram(device_.get(), kTexturedVertex, kTexturedPixel)};
  Use(ramp.program);
  device_->SetTexture(0, ramp.texture.get());
  device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  device_->SetRenderState(D3DRS_ALPHAREF, 128);
  return ramp;
}

// Texel alphas 0..255 drawn 1:1 with the alpha test GREATER 128: exactly 129..255 remain.
TEST_F(RenderTest, AlphaTestGreaterDiscardsExactlyTheTexelsAtOrBelowReference) {
  const AlphaRampDraw ramp = UseAlphaRampAboveHalf();
  ASSERT_TRUE(ramp.texture);
  device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  ASSERT_EQ(Draw(PixelQuad(0, 0, 16, 16, kSize, kSize)), D3D_OK) << LastDeviceError(device_.get());
  const auto pixels = ReadBackBuffer(device_.get());
  for (UINT y = 0; y < 16; ++y)
    for (UINT x = 0; x < 16; ++x)
      ASSERT_EQ(Pixel(pixels, x, y), y * 16 + x > 128 ? 0xFFFFFFFFu : 0xFF000000u) << "alpha " << y * 16 + x;
}

// The same shaders drawn with the alpha test off, on, and off again: the test goes and comes
// with its render state, not with the program first linked.
TEST_F(RenderTest, AlphaTestFollowsItsEnableAcrossDrawsOfOneProgram) {
  const AlphaRampDraw ramp = UseAlphaRampAboveHalf();
  ASSERT_TRUE(ramp.texture);
  const DWORD enables[3] = {FALSE, TRUE, FALSE};
  for (DWORD enable : enables) {
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, enable);
    ASSERT_EQ(Draw(PixelQuad(0, 0, 16, 16, kSize, kSize)), D3D_OK) << LastDeviceError(device_.get());
    const auto pixels = ReadBackBuffer(device_.get());
    EXPECT_EQ(Pixel(pixels, 15, 15), 0xFFFFFFFFu) << "enable " << enable;  // alpha 255 passes either way
    EXPECT_EQ(Pixel(pixels, 0, 0), enable ? 0xFF000000u : 0xFFFFFFFFu) << "enable " << enable;  // alpha 0
  }
}

struct CullCase {
  DWORD cullMode;
  bool clockwise;  // as seen on the screen
  bool drawn;
};

class CullTest : public RenderTest, public ::testing::WithParamInterface<CullCase> {};

TEST_P(CullTest, CullsTheWindingDirect3DCulls) {
  Program program = BuildProgram(device_.get(), kColorVertex, kColorPixel);
  Use(program);
  device_->SetRenderState(D3DRS_CULLMODE, GetParam().cullMode);
  // Top left, top right, bottom left: clockwise on the screen.
  std::vector<QuadVertex> triangle = {{-0.5f, 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                      {0.5f, 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                      {-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
  if (!GetParam().clockwise) std::swap(triangle[1], triangle[2]);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle.data(), sizeof(QuadVertex)), D3D_OK);
  EXPECT_EQ(Pixel(ReadBackBuffer(device_.get()), 24, 24), GetParam().drawn ? 0xFFFFFFFFu : 0xFF000000u);
}

std::string CullCaseName(const ::testing::TestParamInfo<CullCase>& info) {
  const char* const modes[] = {"", "None", "Cw", "Ccw"};
  return std::string("Cull") + modes[info.param.cullMode] + (info.param.clockwise ? "Clockwise" : "CounterClockwise");
}

INSTANTIATE_TEST_SUITE_P(Windings, CullTest,
                         ::testing::Values(CullCase{D3DCULL_CCW, true, true}, CullCase{D3DCULL_CCW, false, false},
                                           CullCase{D3DCULL_CW, true, false}, CullCase{D3DCULL_CW, false, true},
                                           CullCase{D3DCULL_NONE, false, true}),
                         CullCaseName);

}  // namespace
}  // namespace PlatformTest
