// Where the constant table puts values in the device's constant registers.

#include <gtest/gtest.h>

#include <array>

#include "RenderChecks.h"
#include "TargetDrawing.h"
#include "support/DeviceTestSupport.h"

namespace PlatformTest {
namespace {

// main reads every declared constant, so each one feeds the output: a default column-major matrix,
// a row_major one, a three-element float array, then a float3 followed by a float.
const char* kConstants = R"(
float4x4 mColumns;
row_major float4x4 mRows;
float fArray[3];
float3 vThree;
float fLast;
float4 main() : POSITION
{
    return mul(float4(1, 2, 3, 4), mColumns) + mul(float4(4, 3, 2, 1), mRows)
         + float4(vThree, fLast) + fArray[0] + fArray[1] + fArray[2];
}
)";

// Each test gets a fresh 4 x 4 headless device and the constant table of kConstants compiled as
// vs_2_0; the table is written through that device, and tests read the vertex registers back to
// see where values landed.
class ConstantTableTest : public ::testing::Test {
 protected:
  // An ASSERT failing here ends the test before its body runs, and the streamed text carries the
  // device's or the compiler's reason.
  void SetUp() override {
    std::string why;
    device_ = CreateHeadlessDevice(4, 4, &why);
    ASSERT_TRUE(device_) << why;
    CompiledShader compiled = Compile(kConstants, "vs_2_0");
    ASSERT_EQ(compiled.result, D3D_OK) << compiled.messages;
    // The table is moved out of the compile result, so the fixture alone holds it from here on.
    table_ = std::move(compiled.constants);
  }

  // Count goes in as 1, so at most one description is asked for; on an unknown name the EXPECT
  // fails and the zeroed desc comes back, with RegisterIndex 0.
  D3DXCONSTANT_DESC Describe(const char* name) {
    D3DXCONSTANT_DESC desc{};
    UINT count = 1;
    EXPECT_EQ(table_->GetConstantDesc(name, &desc, &count), D3D_OK) << name;
    return desc;
  }

  // Reads exactly one register (four floats) from the device, so a test checks what was really
  // written rather than what the table reports.
  std::array<float, 4> Register(UINT index) {
    std::array<float, 4> value{};
    EXPECT_EQ(device_->GetVertexShaderConstantF(index, value.data(), 1), D3D_OK);
    return value;
  }

  ComPtr<IDirect3DDevice9> device_;
  ComPtr<ID3DXConstantTable> table_;
};

// Element (row r, column c) is 10 * r + c, counting from 1, so a register's contents show whether
// a row or a column went there: 14 is row 1, column 4.
const D3DXMATRIX kMatrix(11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34, 41, 42, 43, 44);

TEST_F(ConstantTableTest, ColumnMajorMatrixRegistersHoldColumns) {
  ASSERT_EQ(table_->SetMatrix(device_.get(), "mColumns", &kMatrix), D3D_OK);
  const UINT first = Describe("mColumns").RegisterIndex;
  // A column-major matrix puts column 1 (11, 21, 31, 41) in its first register and column 4 in the
  // fourth.
  EXPECT_EQ(Register(first), (std::array<float, 4>{11, 21, 31, 41}));
  EXPECT_EQ(Register(first + 3), (std::array<float, 4>{14, 24, 34, 44}));
}

TEST_F(ConstantTableTest, RowMajorMatrixRegistersHoldRows) {
  ASSERT_EQ(table_->SetMatrix(device_.get(), "mRows", &kMatrix), D3D_OK);
  const UINT first = Describe("mRows").RegisterIndex;
  EXPECT_EQ(Register(first), (std::array<float, 4>{11, 12, 13, 14}));
  EXPECT_EQ(Register(first + 3), (std::array<float, 4>{41, 42, 43, 44}));
  // Transposing before writing a row_major matrix gives the same layout as writing a column-major
  // one: column 1 in the first register.
  ASSERT_EQ(table_->SetMatrixTranspose(device_.get(), "mRows", &kMatrix), D3D_OK);
  EXPECT_EQ(Register(first), (std::array<float, 4>{11, 21, 31, 41}));
}

TEST_F(ConstantTableTest, ArrayElementsTakeOneRegisterEach) {
  const float values[3] = {1.5f, 2.5f, 3.5f};
  ASSERT_EQ(table_->SetFloatArray(device_.get(), "fArray", values, 3), D3D_OK);
  const UINT first = Describe("fArray").RegisterIndex;
  // Each element starts its own register and sits in x, so element i is at first + i.
  for (UINT i = 0; i < 3; ++i) EXPECT_EQ(Register(first + i)[0], values[i]) << i;
  // Writing one element by its indexed name changes only that register; element 2 keeps 3.5.
  ASSERT_EQ(table_->SetFloat(device_.get(), "fArray[1]", 9.0f), D3D_OK);
  EXPECT_EQ(Register(first + 1)[0], 9.0f);
  EXPECT_EQ(Register(first + 2)[0], 3.5f);
}

// A scalar after a float3 takes a register of its own, and the float3 leaves its w alone.
TEST_F(ConstantTableTest, ScalarAfterAVectorTakesTheNextRegister) {
  const D3DXVECTOR4 three(1, 2, 3, 99);
  ASSERT_EQ(table_->SetVector(device_.get(), "vThree", &three), D3D_OK);
  // The int 7 goes into a float constant and reads back as 7.0f; SetBool with TRUE below reads
  // back as 1.0f.
  ASSERT_EQ(table_->SetInt(device_.get(), "fLast", 7), D3D_OK);
  const D3DXCONSTANT_DESC vector = Describe("vThree");
  const D3DXCONSTANT_DESC scalar = Describe("fLast");
  EXPECT_EQ(scalar.RegisterIndex, vector.RegisterIndex + 1);
  EXPECT_EQ(Register(vector.RegisterIndex), (std::array<float, 4>{1, 2, 3, 0}));
  EXPECT_EQ(Register(scalar.RegisterIndex)[0], 7.0f);
  ASSERT_EQ(table_->SetBool(device_.get(), "fLast", TRUE), D3D_OK);
  EXPECT_EQ(Register(scalar.RegisterIndex)[0], 1.0f);
}

TEST_F(ConstantTableTest, UnknownNamesWriteNothingAndAreNoError) {
  // All 256 vertex registers are taken before and after writes to names the table lacks; equal
  // snapshots show nothing moved while both calls still returned D3D_OK.
  std::array<float, 4 * 256> before{}, after{};
  device_->GetVertexShaderConstantF(0, before.data(), 256);
  EXPECT_EQ(table_->SetMatrix(device_.get(), "mRemovedByDefines", &kMatrix), D3D_OK);
  EXPECT_EQ(table_->SetFloat(device_.get(), "fRemoved", 1.0f), D3D_OK);
  device_->GetVertexShaderConstantF(0, after.data(), 256);
  EXPECT_EQ(before, after);
  // Wrong kinds of value are refused: a matrix into a scalar.
  EXPECT_EQ(table_->SetMatrix(device_.get(), "fLast", &kMatrix), D3DERR_INVALIDCALL);
}

TEST_F(ConstantTableTest, RegisterRangesAreChecked) {
  float values[8] = {};
  // Start 255 with count 2 reaches register 256, past the 256 read above; the pixel calls show 223
  // is the last pixel register.
  EXPECT_EQ(device_->SetVertexShaderConstantF(255, values, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetPixelShaderConstantF(223, values, 1), D3D_OK);
  EXPECT_EQ(device_->SetPixelShaderConstantF(224, values, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->GetVertexShaderConstantF(0xFFFFFFFF, values, 2), D3DERR_INVALIDCALL);
}

// Direct3D 9 gives each constant whole registers in declaration order, honouring register(cN),
// so a program's constants can be written through the registers the table names. The second
// program places a constant above the ones declared after it.
TEST(ConstantPlacement, RawRegistersReachWhatTheTableWrites) {
  // Both sources declare the same constants in different orders, with fPlaced pinned to c6 in
  // each.
  const char* const sources[] = {
      "float2 vFirst;\nfloat2 vSecond;\nfloat fPlaced : register(c6);\n",
      "float fPlaced : register(c6);\nfloat2 vFirst;\nfloat2 vSecond;\n",
  };
  for (const char* declarations : sources) {
    SCOPED_TRACE(declarations);
    std::string why;
    ComPtr<IDirect3DDevice9> device = CreateHeadlessDevice(2, 2, &why);
    ASSERT_TRUE(device) << why;
    const std::string pixel = std::string(declarations) +
                              "float4 main() : COLOR0 { return float4(vFirst, vSecond.x + vSecond.y, fPlaced); }";
    CompiledShader compiled = Compile(pixel, "ps_2_0");
    ASSERT_EQ(compiled.result, D3D_OK) << compiled.messages;
    ComPtr<ID3DXConstantTable> table = std::move(compiled.constants);
    // In both orders vFirst is c0, vSecond c1 and fPlaced c6, each one register: the two float2s
    // do not share a register.
    for (const auto& [name, index] : {std::pair<const char*, UINT>{"vFirst", 0}, {"vSecond", 1}, {"fPlaced", 6}}) {
      D3DXCONSTANT_DESC desc{};
      UINT count = 1;
      ASSERT_EQ(table->GetConstantDesc(name, &desc, &count), D3D_OK) << name;
      EXPECT_EQ(desc.RegisterIndex, index) << name;
      EXPECT_EQ(desc.RegisterCount, 1u) << name;
    }

    TargetDrawing target(device.get(), 2, 2);
    ASSERT_TRUE(target.ok());
    target.Use(BuildProgram(device.get(), kColorVertex, pixel));
    const D3DXVECTOR4 first(0.25f, 0.5f, 0, 0), second(0.125f, 0.125f, 0, 0);
    table->SetVector(device.get(), "vFirst", &first);
    table->SetVector(device.get(), "vSecond", &second);
    table->SetFloat(device.get(), "fPlaced", 0.75f);
    target.DrawQuad(0, 0, 2, 2);
    const uint32_t throughTable = target.Pixel(target.Read(), 0, 0);
    // The shader returns float4(0.25, 0.5, 0.125 + 0.125, 0.75); as ARGB bytes that is alpha 0.75
    // * 255 = 0xBF, then 0x40, 0x80, 0x40, with 1 of tolerance for rounding.
    EXPECT_TRUE(ColorNear(throughTable, 0xBF408040, 1));

    const float zeros[4 * 8] = {};
    // c0 to c7 are zeroed first so nothing the table wrote survives; then only the registers
    // checked above are written by hand.
    device->SetPixelShaderConstantF(0, zeros, 8);
    const float registers[][4] = {{0.25f, 0.5f, 0, 0}, {0.125f, 0.125f, 0, 0}, {0.75f, 0, 0, 0}};
    device->SetPixelShaderConstantF(0, registers[0], 1);
    device->SetPixelShaderConstantF(1, registers[1], 1);
    device->SetPixelShaderConstantF(6, registers[2], 1);
    // Clearing first makes the pixel read below come from this second draw alone.
    target.Clear(0);
    target.DrawQuad(0, 0, 2, 2);
    EXPECT_EQ(target.Pixel(target.Read(), 0, 0), throughTable);
  }
}

// Two constants pinned to c2 make the compile fail, and the message must name both constants and
// the register.
TEST(ConstantPlacement, TwoConstantsInOneRegisterAreRefused) {
  CompiledShader compiled =
      Compile("float4 vA : register(c2);\nfloat2 vB : register(c2);\nfloat4 main() : COLOR0 { return vA + vB.xyxy; }",
              "ps_2_0");
  EXPECT_NE(compiled.result, D3D_OK);
  EXPECT_NE(compiled.messages.find("constants 'vA' and 'vB' share register c2"), std::string::npos) << compiled.messages;
}

}  // namespace
}  // namespace PlatformTest
