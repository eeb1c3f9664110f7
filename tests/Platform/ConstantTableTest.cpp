// Where the constant table puts values in the device's constant registers.

#include <gtest/gtest.h>

#include <array>

#include "support/DeviceTestSupport.h"

namespace PlatformTest {
namespace {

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

class ConstantTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    device_ = CreateHeadlessDevice(4, 4, &why);
    ASSERT_TRUE(device_) << why;
    CompiledShader compiled = Compile(kConstants, "vs_2_0");
    ASSERT_EQ(compiled.result, D3D_OK) << compiled.messages;
    table_ = std::move(compiled.constants);
  }

  D3DXCONSTANT_DESC Describe(const char* name) {
    D3DXCONSTANT_DESC desc{};
    UINT count = 1;
    EXPECT_EQ(table_->GetConstantDesc(name, &desc, &count), D3D_OK) << name;
    return desc;
  }

  std::array<float, 4> Register(UINT index) {
    std::array<float, 4> value{};
    EXPECT_EQ(device_->GetVertexShaderConstantF(index, value.data(), 1), D3D_OK);
    return value;
  }

  ComPtr<IDirect3DDevice9> device_;
  ComPtr<ID3DXConstantTable> table_;
};

const D3DXMATRIX kMatrix(11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34, 41, 42, 43, 44);

TEST_F(ConstantTableTest, ColumnMajorMatrixRegistersHoldColumns) {
  ASSERT_EQ(table_->SetMatrix(device_.get(), "mColumns", &kMatrix), D3D_OK);
  const UINT first = Describe("mColumns").RegisterIndex;
  EXPECT_EQ(Register(first), (std::array<float, 4>{11, 21, 31, 41}));
  EXPECT_EQ(Register(first + 3), (std::array<float, 4>{14, 24, 34, 44}));
}

TEST_F(ConstantTableTest, RowMajorMatrixRegistersHoldRows) {
  ASSERT_EQ(table_->SetMatrix(device_.get(), "mRows", &kMatrix), D3D_OK);
  const UINT first = Describe("mRows").RegisterIndex;
  EXPECT_EQ(Register(first), (std::array<float, 4>{11, 12, 13, 14}));
  EXPECT_EQ(Register(first + 3), (std::array<float, 4>{41, 42, 43, 44}));
  ASSERT_EQ(table_->SetMatrixTranspose(device_.get(), "mRows", &kMatrix), D3D_OK);
  EXPECT_EQ(Register(first), (std::array<float, 4>{11, 21, 31, 41}));
}

TEST_F(ConstantTableTest, ArrayElementsTakeOneRegisterEach) {
  const float values[3] = {1.5f, 2.5f, 3.5f};
  ASSERT_EQ(table_->SetFloatArray(device_.get(), "fArray", values, 3), D3D_OK);
  const UINT first = Describe("fArray").RegisterIndex;
  for (UINT i = 0; i < 3; ++i) EXPECT_EQ(Register(first + i)[0], values[i]) << i;
  ASSERT_EQ(table_->SetFloat(device_.get(), "fArray[1]", 9.0f), D3D_OK);
  EXPECT_EQ(Register(first + 1)[0], 9.0f);
  EXPECT_EQ(Register(first + 2)[0], 3.5f);
}

// A scalar sharing a register with a vector is written without touching the vector.
TEST_F(ConstantTableTest, PackedScalarKeepsItsNeighbours) {
  const D3DXVECTOR4 three(1, 2, 3, 99);
  ASSERT_EQ(table_->SetVector(device_.get(), "vThree", &three), D3D_OK);
  ASSERT_EQ(table_->SetInt(device_.get(), "fLast", 7), D3D_OK);
  const D3DXCONSTANT_DESC vector = Describe("vThree");
  const D3DXCONSTANT_DESC scalar = Describe("fLast");
  std::array<float, 4> values = Register(vector.RegisterIndex);
  EXPECT_EQ(values[0], 1.0f);
  EXPECT_EQ(values[2], 3.0f);
  if (scalar.RegisterIndex == vector.RegisterIndex) {
    EXPECT_EQ(values[3], 7.0f);
  } else {
    EXPECT_EQ(values[3], 0.0f);  // float3 writes x, y, z only
    EXPECT_EQ(Register(scalar.RegisterIndex)[0], 7.0f);
  }
  ASSERT_EQ(table_->SetBool(device_.get(), "fLast", TRUE), D3D_OK);
  EXPECT_EQ(Register(scalar.RegisterIndex)[scalar.RegisterIndex == vector.RegisterIndex ? 3 : 0], 1.0f);
}

TEST_F(ConstantTableTest, UnknownNamesWriteNothingAndAreNoError) {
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
  EXPECT_EQ(device_->SetVertexShaderConstantF(255, values, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetPixelShaderConstantF(223, values, 1), D3D_OK);
  EXPECT_EQ(device_->SetPixelShaderConstantF(224, values, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->GetVertexShaderConstantF(0xFFFFFFFF, values, 2), D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace PlatformTest
