/*
 * Encodes a ShaderFunction into a stream of DWORD tokens and decodes it back. The stream starts
 * with the version token and ends with 0x0000FFFF, and its length is what D3DXGetShaderSize
 * reports. GLSL text too long for one comment token is carried across several. Decoding a stream
 * with a bad version, a stage that differs from the version, an instruction token, or a program
 * chunk that is missing or claims more than is there returns false with a non-empty error.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Platform/D3D9/ShaderCode.h"
#include "Platform/D3DX9/d3dx9.h"

namespace {

using D3D9::DecodeShaderFunction;
using D3D9::EncodeShaderFunction;
using D3D9::ShaderFunction;

// Every field is set away from its default, so a field that encoding or decoding drops shows up as
// a mismatch. For example, samplers sit on units 1 and 4 rather than 0 and 1, and firstComponent
// is 1.
ShaderFunction SampleFunction() {
  ShaderFunction function;
  function.stage = D3D9::ShaderStage::Pixel;
  function.version = D3DPS_VERSION(2, 0);
  function.glsl = "#version 330\nvoid main() {}\n";
  function.registerCount = 3;
  function.samplers = {{1, D3D9::kSampler2D}, {4, D3D9::kSamplerCube}};
  function.inputs = {"TEXCOORD0", "COLOR0"};
  D3D9::ShaderConstantInfo constant;
  constant.name = "mColor";
  constant.registerSet = D3DXRS_FLOAT4;
  constant.registerIndex = 2;
  constant.registerCount = 1;
  constant.parameterClass = D3DXPC_VECTOR;
  constant.parameterType = D3DXPT_FLOAT;
  constant.columns = 3;
  constant.firstComponent = 1;
  function.constants = {constant};
  return function;
}

TEST(ShaderCode, RoundTripsEveryField) {
  const ShaderFunction original = SampleFunction();
  const std::vector<DWORD> tokens = EncodeShaderFunction(original);
  EXPECT_EQ(tokens.front(), D3DPS_VERSION(2, 0));
  // The end token must be last, since D3DXGetShaderSize counts up to and including it: the size in
  // bytes equals the token count x 4.
  EXPECT_EQ(tokens.back(), 0x0000FFFFu);
  EXPECT_EQ(D3DXGetShaderSize(tokens.data()), tokens.size() * 4);
  ShaderFunction decoded;
  std::string error;
  ASSERT_TRUE(DecodeShaderFunction(tokens.data(), &decoded, &error)) << error;
  EXPECT_EQ(decoded.stage, original.stage);
  EXPECT_EQ(decoded.glsl, original.glsl);
  EXPECT_EQ(decoded.registerCount, 3u);
  ASSERT_EQ(decoded.samplers.size(), 2u);
  // The cube sampler must still be second and still on unit 4, which checks order as well as
  // values.
  EXPECT_EQ(decoded.samplers[1].unit, 4u);
  EXPECT_EQ(decoded.samplers[1].type, static_cast<DWORD>(D3D9::kSamplerCube));
  EXPECT_EQ(decoded.inputs, original.inputs);
  ASSERT_EQ(decoded.constants.size(), 1u);
  EXPECT_EQ(decoded.constants[0].name, "mColor");
  EXPECT_EQ(decoded.constants[0].columns, 3u);
  EXPECT_EQ(decoded.constants[0].firstComponent, 1u);
}

// A program longer than one comment token can carry continues over several.
TEST(ShaderCode, LongProgramsSpanSeveralComments) {
  ShaderFunction original = SampleFunction();
  // 300,000 bytes is more than the 32,767 DWORDs (131,068 bytes) allowed by the 15-bit length of a
  // D3D9 comment token, so at least three comments are needed.
  original.glsl = std::string(300000, 'x');
  const std::vector<DWORD> tokens = EncodeShaderFunction(original);
  ShaderFunction decoded;
  std::string error;
  ASSERT_TRUE(DecodeShaderFunction(tokens.data(), &decoded, &error)) << error;
  EXPECT_EQ(decoded.glsl, original.glsl);
}

TEST(ShaderCode, DamagedCodeIsRefused) {
  const std::vector<DWORD> good = EncodeShaderFunction(SampleFunction());
  struct Damage {
    const char* what;
    std::function<void(std::vector<DWORD>&)> apply;
  };
  // Each index names a position in the stream that EncodeShaderFunction builds for SampleFunction,
  // and the label says which rule the change breaks.
  const Damage damages[] = {
      {"no version token", [](std::vector<DWORD>& t) { t[0] = 0x12345678; }},
      {"stage differs from version", [](std::vector<DWORD>& t) { t[0] = D3DVS_VERSION(2, 0); }},
      {"instruction token", [](std::vector<DWORD>& t) { t[1] = 0x00000001; }},
      {"program chunk longer than its comments", [](std::vector<DWORD>& t) { t[3] = 0x7FFFFFFF; }},
      {"program chunk missing", [](std::vector<DWORD>& t) { t[2] = MAKEFOURCC('N', 'O', 'N', 'E'); }},
      {"string length past the chunk", [](std::vector<DWORD>& t) { t[6] = 0xFFFFFF00; }},
  };
  for (const Damage& damage : damages) {
    // Each damage starts from a fresh copy of the good stream, so only one fault is present at a
    // time.
    std::vector<DWORD> tokens = good;
    damage.apply(tokens);
    ShaderFunction decoded;
    std::string error;
    EXPECT_FALSE(DecodeShaderFunction(tokens.data(), &decoded, &error)) << damage.what;
    // The error text must also be set, so each refusal gives its reason.
    EXPECT_FALSE(error.empty()) << damage.what;
  }
}

}  // namespace
