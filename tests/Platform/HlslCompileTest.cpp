/*
 * Tests the HLSL compiler: #error under forbidden defines, repeated compiles that must match fresh
 * ones, compiling from a resource with a macro array, refused sources, macro-name checks, and the
 * constant table both from the compiler and read back out of the byte code. Compile returns a
 * CompiledShader holding the result, the code, the compiler messages and the constant table.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "support/DeviceTestSupport.h"

namespace PlatformTest {
namespace {

// Each define compiles alone or not at all; the two together hit the #error.
const char* kFeatureSource = R"(
#if defined(OPACITY_CONST) && defined(OPACITY_TEXTURE)
#error OPACITY_CONST and OPACITY_TEXTURE cannot be combined
#endif
float4 mColor;
float4 main() : COLOR0
{
#ifdef OPACITY_CONST
    return mColor * 0.5;
#else
    return mColor;
#endif
}
)";

TEST(HlslCompile, ErrorDirectiveFailsWithItsMessageUnderTheForbiddenDefines) {
  CompiledShader refused = Compile(kFeatureSource, "ps_2_0", {"OPACITY_CONST", "OPACITY_TEXTURE"});
  // A failed compile yields no code, and the #error text appears in the messages.
  EXPECT_EQ(refused.result, E_FAIL);
  EXPECT_FALSE(refused.code);
  EXPECT_NE(refused.messages.find("OPACITY_CONST and OPACITY_TEXTURE cannot be combined"), std::string::npos)
      << refused.messages;

  CompiledShader accepted = Compile(kFeatureSource, "ps_2_0", {"OPACITY_CONST"});
  EXPECT_EQ(accepted.result, D3D_OK) << accepted.messages;
  EXPECT_TRUE(accepted.code);
  CompiledShader plain = Compile(kFeatureSource, "ps_2_0");
  EXPECT_EQ(plain.result, D3D_OK) << plain.messages;
}

// Compiles are remembered for the process; a repeated one must give what a fresh one gives,
// and the defines, the profile and the matrix packing must each still decide the result.
TEST(HlslCompile, RepeatedCompilesGiveTheSameCodeAndEveryInputStillCounts) {
  // Returns the code's bytes, or an empty string on failure, so the comparisons still run after a
  // failed compile.
  auto bytes = [](const CompiledShader& compiled) {
    EXPECT_EQ(compiled.result, D3D_OK) << compiled.messages;
    if (!compiled.code) return std::string();
    return std::string(static_cast<const char*>(compiled.code->GetBufferPointer()), compiled.code->GetBufferSize());
  };
  const std::string halved = bytes(Compile(kFeatureSource, "ps_2_0", {"OPACITY_CONST"}));
  const std::string plain = bytes(Compile(kFeatureSource, "ps_2_0"));
  // OPACITY_CONST changes the code, because the source then halves mColor.
  EXPECT_NE(halved, plain);
  EXPECT_EQ(bytes(Compile(kFeatureSource, "ps_2_0", {"OPACITY_CONST"})), halved);
  EXPECT_EQ(bytes(Compile(kFeatureSource, "ps_2_0")), plain);
  // The ps_3_0 profile gives different bytes from ps_2_0 for the same source.
  EXPECT_NE(bytes(Compile(kFeatureSource, "ps_3_0")), plain);
  // A failed compile is not remembered as a success of other defines.
  EXPECT_EQ(Compile(kFeatureSource, "ps_2_0", {"OPACITY_CONST", "OPACITY_TEXTURE"}).result, E_FAIL);

  const char* matrixSource = R"(
float4x4 mTransform;
float4 main(float4 pos : POSITION0) : POSITION { return mul(pos, mTransform); }
)";
  // The two calls differ only in D3DXSHADER_PACKMATRIX_ROWMAJOR, so differing bytes with no
  // defines show that the flag still counts.
  const CompileCall columns = [matrixSource](const D3DXMACRO* macros, LPD3DXBUFFER* code, LPD3DXBUFFER* errors,
                                             LPD3DXCONSTANTTABLE* constants) {
    return D3DXCompileShader(matrixSource, static_cast<UINT>(strlen(matrixSource)), macros, nullptr, "main", "vs_2_0",
                             0, code, errors, constants);
  };
  const CompileCall rows = [matrixSource](const D3DXMACRO* macros, LPD3DXBUFFER* code, LPD3DXBUFFER* errors,
                                          LPD3DXCONSTANTTABLE* constants) {
    return D3DXCompileShader(matrixSource, static_cast<UINT>(strlen(matrixSource)), macros, nullptr, "main", "vs_2_0",
                             D3DXSHADER_PACKMATRIX_ROWMAJOR, code, errors, constants);
  };
  EXPECT_NE(bytes(CompileWithDefines({}, columns)), bytes(CompileWithDefines({}, rows)));
}

TEST(HlslCompile, FromResourceWithMacroArray) {
  // Macro arrays end with a {nullptr, nullptr} entry.
  const D3DXMACRO both[] = {{"OPACITY_CONST", nullptr}, {"OPACITY_TEXTURE", nullptr}, {nullptr, nullptr}};
  const D3DXMACRO one[] = {{"OPACITY_CONST", nullptr}, {nullptr, nullptr}};
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  ID3DXConstantTable* constants = nullptr;
  // The source in resource 7002 refuses both defines together, as the checked error text shows.
  EXPECT_EQ(D3DXCompileShaderFromResourceA(nullptr, MAKEINTRESOURCEA(7002), both, nullptr, "main", "ps_2_0", 0, &code,
                                           &errors, &constants),
            E_FAIL);
  ASSERT_TRUE(errors);
  EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find("cannot be combined"),
            std::string::npos);
  // The caller owns the errors buffer and releases it.
  errors->Release();
  EXPECT_FALSE(code);

  ASSERT_EQ(D3DXCompileShaderFromResourceA(nullptr, MAKEINTRESOURCEA(7002), one, nullptr, "main", "ps_2_0", 0, &code,
                                           &errors, &constants),
            D3D_OK);
  // The ComPtrs take ownership of the code and the constant table and release them at the end of
  // the scope.
  ComPtr<ID3DXBuffer> byteCode(code);
  ComPtr<ID3DXConstantTable> table(constants);
  if (errors) errors->Release();
  // The version token read from the byte code matches ps_2_0, and the reported size matches the
  // buffer's.
  EXPECT_EQ(D3DXGetShaderVersion(static_cast<const DWORD*>(byteCode->GetBufferPointer())), D3DPS_VERSION(2, 0));
  EXPECT_EQ(D3DXGetShaderSize(static_cast<const DWORD*>(byteCode->GetBufferPointer())), byteCode->GetBufferSize());
  EXPECT_TRUE(table->GetConstantByName(nullptr, "OpacityConst"));
}

TEST(HlslCompile, MissingResourceIsInvalidData) {
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  // A missing resource gives D3DXERR_INVALIDDATA, with an errors buffer that names the id.
  EXPECT_EQ(D3DXCompileShaderFromResourceA(nullptr, MAKEINTRESOURCEA(7999), nullptr, nullptr, "main", "ps_2_0", 0,
                                           &code, &errors, nullptr),
            D3DXERR_INVALIDDATA);
  EXPECT_FALSE(code);
  ASSERT_TRUE(errors);
  EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find("7999"), std::string::npos);
  errors->Release();
}

// what names the case: TestNameOf turns it into the test name.
struct RefusedSource {
  const char* what;
  const char* source;
  const char* profile;
  const char* messagePart;
};

class HlslRefusal : public ::testing::TestWithParam<RefusedSource> {};

TEST_P(HlslRefusal, FailsWithAMessage) {
  CompiledShader compiled = Compile(GetParam().source, GetParam().profile);
  EXPECT_EQ(compiled.result, E_FAIL);
  EXPECT_NE(compiled.messages.find(GetParam().messagePart), std::string::npos) << "[" << compiled.messages << "]";
}

// The vertex-input case expects "FOG0" although the source says FOG, so the message names the
// semantic with its index 0.
INSTANTIATE_TEST_SUITE_P(
    Sources, HlslRefusal,
    ::testing::Values(
        RefusedSource{"syntax", "float4 main() : COLOR0 { return oops; }", "ps_2_0", "oops"},
        RefusedSource{"unknown profile", "float4 main() : COLOR0 { return 1; }", "gs_4_0", "gs_4_0"},
        RefusedSource{"integer constant", "int count; float4 main() : COLOR0 { return count; }", "ps_2_0",
                      "'count' is an integer"},
        RefusedSource{"missing entry point", "float4 other() : COLOR0 { return 1; }", "ps_2_0", "main"},
        RefusedSource{"unsupported vertex input",
                      "float4 main(float4 p : POSITION0, float f : FOG) : POSITION { return p * f; }", "vs_2_0",
                      "FOG0"}),
    [](const ::testing::TestParamInfo<RefusedSource>& info) { return TestNameOf(info.param.what); });

TEST(HlslCompile, MacroNamesMustBeIdentifiers) {
  // A name holding a newline and a directive is refused as a whole instead of being defined.
  CompiledShader compiled = Compile("float4 main() : COLOR0 { return 1; }", "ps_2_0", {"BAD\n#define X"});
  EXPECT_EQ(compiled.result, E_FAIL);
  EXPECT_NE(compiled.messages.find("invalid macro name"), std::string::npos) << compiled.messages;
}

struct ConstantLayout {
  const char* name;
  D3DXPARAMETER_CLASS parameterClass;
  UINT rows, columns, elements, registerCount;
};

// HLSL packs matrices column_major unless told otherwise; arrays take a register per element.
TEST(HlslCompile, ConstantTableDescribesEachConstant) {
  // sMask is bound to sampler register s2, which GetSamplerIndex reports later.
  CompiledShader compiled = Compile(R"(
float4x4 mDefault;
row_major float4x3 mRows;
float fArray[3];
float3 vPacked;
sampler2D sMask : register(s2);
float4 main(float2 uv : TEXCOORD0) : COLOR0
{
    float4 a = mul(float4(uv, 0, 1), mDefault);
    float3 b = mul(float4(uv, 1, 1), mRows);
    return a + float4(b + vPacked, fArray[2]) * tex2D(sMask, uv);
}
)",
                                    "ps_2_0");
  ASSERT_EQ(compiled.result, D3D_OK) << compiled.messages;
  ID3DXConstantTable* table = compiled.constants.get();
  D3DXCONSTANTTABLE_DESC tableDesc;
  ASSERT_EQ(table->GetDesc(&tableDesc), D3D_OK);
  EXPECT_EQ(tableDesc.Version, D3DPS_VERSION(2, 0));
  // Five constants: the four numeric ones and the sampler.
  EXPECT_EQ(tableDesc.Constants, 5u);
  // Register counts: the column-major float4x4 takes 4; row_major float4x3 takes 4, one per row;
  // the three-element float array takes one register per element, 3; and a float3 takes 1.
  const ConstantLayout layouts[] = {{"mDefault", D3DXPC_MATRIX_COLUMNS, 4, 4, 1, 4},
                                    {"mRows", D3DXPC_MATRIX_ROWS, 4, 3, 1, 4},
                                    {"fArray", D3DXPC_SCALAR, 1, 1, 3, 3},
                                    {"vPacked", D3DXPC_VECTOR, 1, 3, 1, 1}};
  for (const ConstantLayout& layout : layouts) {
    D3DXHANDLE handle = table->GetConstantByName(nullptr, layout.name);
    ASSERT_TRUE(handle) << layout.name;
    D3DXCONSTANT_DESC desc;
    UINT count = 1;
    ASSERT_EQ(table->GetConstantDesc(handle, &desc, &count), D3D_OK);
    EXPECT_STREQ(desc.Name, layout.name);
    EXPECT_EQ(desc.RegisterSet, D3DXRS_FLOAT4) << layout.name;
    EXPECT_EQ(desc.Class, layout.parameterClass) << layout.name;
    EXPECT_EQ(desc.Rows, layout.rows) << layout.name;
    EXPECT_EQ(desc.Columns, layout.columns) << layout.name;
    EXPECT_EQ(desc.Elements, layout.elements) << layout.name;
    EXPECT_EQ(desc.RegisterCount, layout.registerCount) << layout.name;
  }
  EXPECT_EQ(table->GetSamplerIndex("sMask"), 2u);
  // A constant that is not a sampler gives -1 as a UINT.
  EXPECT_EQ(table->GetSamplerIndex("fArray"), static_cast<UINT>(-1));
  EXPECT_EQ(table->GetConstantByName(nullptr, "missing"), nullptr);
  // Elements are constants of their own.
  D3DXHANDLE second = table->GetConstantElement(table->GetConstantByName(nullptr, "fArray"), 1);
  ASSERT_TRUE(second);
  D3DXCONSTANT_DESC desc;
  UINT count = 1;
  table->GetConstantDesc(second, &desc, &count);
  EXPECT_STREQ(desc.Name, "fArray[1]");
  D3DXCONSTANT_DESC first;
  table->GetConstantDesc("fArray", &first, &count);
  // The element's register is one past the array's first: element 1 follows element 0.
  EXPECT_EQ(desc.RegisterIndex, first.RegisterIndex + 1);
}

TEST(HlslCompile, ConstantTableComesBackFromTheByteCode) {
  CompiledShader compiled = Compile("float4 mColor; float4 main() : COLOR0 { return mColor; }", "ps_2_0");
  ASSERT_EQ(compiled.result, D3D_OK) << compiled.messages;
  ID3DXConstantTable* table = nullptr;
  // Reads the table stored in the byte code itself; the ComPtr takes ownership of it.
  ASSERT_EQ(D3DXGetShaderConstantTable(static_cast<const DWORD*>(compiled.code->GetBufferPointer()), &table), D3D_OK);
  ComPtr<ID3DXConstantTable> owned(table);
  EXPECT_TRUE(table->GetConstantByName(nullptr, "mColor"));
}

}  // namespace
}  // namespace PlatformTest
