// Texture formats, kinds and sampler states, checked by sampling: each texture is drawn into an
// A8R8G8B8 target and the read-back colours are compared with what Direct3D 9 decodes.

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "support/DeviceTestSupport.h"
#include "RenderChecks.h"
#include "TargetDrawing.h"

namespace PlatformTest {
namespace {

std::vector<BYTE> Words16(std::initializer_list<uint16_t> words) {
  std::vector<BYTE> bytes(words.size() * 2);
  std::memcpy(bytes.data(), words.begin(), bytes.size());
  return bytes;
}

std::vector<BYTE> Words32(std::initializer_list<uint32_t> words) {
  std::vector<BYTE> bytes(words.size() * 4);
  std::memcpy(bytes.data(), words.begin(), bytes.size());
  return bytes;
}

std::vector<BYTE> Floats(std::initializer_list<float> values) {
  std::vector<BYTE> bytes(values.size() * 4);
  std::memcpy(bytes.data(), values.begin(), bytes.size());
  return bytes;
}

// Copies rows of packed bytes into a lock, checking that the lock's pitch is the packed one.
void WriteRows(const void* bits, INT pitch, const std::vector<BYTE>& bytes, UINT rows) {
  const UINT packedPitch = static_cast<UINT>(bytes.size() / rows);
  EXPECT_EQ(pitch, static_cast<INT>(packedPitch));
  for (UINT row = 0; row < rows; ++row)
    std::memcpy(static_cast<BYTE*>(const_cast<void*>(bits)) + row * pitch, bytes.data() + row * packedPitch,
                packedPitch);
}

DWORD Bits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    device_ = CreateHeadlessDevice(32, 32, &why);
    ASSERT_TRUE(device_) << why;
  }

  // A managed 2D texture whose levels hold the given packed bytes (rows of blocks).
  ComPtr<IDirect3DTexture9> Texture(D3DFORMAT format, UINT width, UINT height,
                                    const std::vector<std::vector<BYTE>>& levels, const std::vector<UINT>& rows) {
    IDirect3DTexture9* raw = nullptr;
    EXPECT_EQ(device_->CreateTexture(width, height, static_cast<UINT>(levels.size()), 0, format, D3DPOOL_MANAGED, &raw,
                                     nullptr),
              D3D_OK)
        << LastDeviceError(device_.get());
    ComPtr<IDirect3DTexture9> texture(raw);
    for (UINT level = 0; raw && level < levels.size(); ++level) {
      D3DLOCKED_RECT locked;
      EXPECT_EQ(raw->LockRect(level, &locked, nullptr, 0), D3D_OK);
      WriteRows(locked.pBits, locked.Pitch, levels[level], rows[level]);
      EXPECT_EQ(raw->UnlockRect(level), D3D_OK);
    }
    return texture;
  }

  ComPtr<IDirect3DTexture9> Solid(UINT size, std::initializer_list<DWORD> levelColours) {
    std::vector<std::vector<BYTE>> levels;
    std::vector<UINT> rows;
    UINT side = size;
    for (DWORD colour : levelColours) {
      levels.emplace_back(static_cast<size_t>(side) * side * 4);
      for (size_t i = 0; i < levels.back().size(); i += 4) std::memcpy(&levels.back()[i], &colour, 4);
      rows.push_back(side);
      side = std::max(1u, side / 2);
    }
    return Texture(D3DFMT_A8R8G8B8, size, size, levels, rows);
  }

  ComPtr<IDirect3DDevice9> device_;
};

struct FormatCase {
  const char* name;
  D3DFORMAT format;
  std::vector<BYTE> level;           // the 2 x 2 level as Direct3D lays it out
  UINT rows;                         // rows of pixels or blocks in it
  std::array<uint32_t, 4> expected;  // top left, top right, bottom left, bottom right
  int tolerance;
};

class TextureFormatTest : public TextureTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(TextureFormatTest, TwoByTwoUploadSamplesItsDecodedColours) {
  const FormatCase& format = GetParam();
  auto texture = Texture(format.format, 2, 2, {format.level}, {format.rows});
  ASSERT_TRUE(texture);
  TargetDrawing target(device_.get(), 4, 4);
  ASSERT_TRUE(target.ok());
  target.Clear(0x12345678);
  target.UseTexturedProgram();
  ASSERT_EQ(device_->SetTexture(0, texture.get()), D3D_OK);
  target.DrawQuad(0, 0, 2, 2);
  const auto pixels = target.Read();
  const UINT corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(ColorNear(target.Pixel(pixels, corners[i][0], corners[i][1]), format.expected[i], format.tolerance))
        << "texel " << i;
}

// DXT blocks: two RGB565 end colours, then two index bits per texel, row by row, lowest bits
// first. DXT5 alpha: two end alphas, then three index bits per texel.
INSTANTIATE_TEST_SUITE_P(
    Formats, TextureFormatTest,
    ::testing::Values(
        FormatCase{"A8R8G8B8", D3DFMT_A8R8G8B8, Words32({0x80FF0000, 0xFF00FF00, 0x400000FF, 0xFFFFFFFF}), 2,
                   {0x80FF0000, 0xFF00FF00, 0x400000FF, 0xFFFFFFFF}, 0},
        FormatCase{"X8R8G8B8", D3DFMT_X8R8G8B8, Words32({0x00FF0000, 0x1200FF00, 0x800000FF, 0x00123456}), 2,
                   {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456}, 0},
        FormatCase{"R5G6B5", D3DFMT_R5G6B5, Words16({0xF800, 0x07E0, 0x001F, 0x8410}), 2,
                   {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848284}, 1},
        FormatCase{"X1R5G5B5", D3DFMT_X1R5G5B5, Words16({0x7C00, 0x03E0, 0x001F, 0x7FFF}), 2,
                   {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}, 0},
        FormatCase{"A1R5G5B5", D3DFMT_A1R5G5B5, Words16({0x7C00, 0x83E0, 0x801F, 0xFFFF}), 2,
                   {0x00FF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}, 0},
        FormatCase{"A4R4G4B4", D3DFMT_A4R4G4B4, Words16({0xF00F, 0x8F00, 0x00F0, 0x4888}), 2,
                   {0xFF0000FF, 0x88FF0000, 0x0000FF00, 0x44888888}, 0},
        FormatCase{"L8", D3DFMT_L8, {0x00, 0x80, 0xFF, 0x40}, 2, {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF404040}, 0},
        FormatCase{"A8", D3DFMT_A8, {0x00, 0x80, 0xFF, 0x40}, 2, {0x00000000, 0x80000000, 0xFF000000, 0x40000000}, 0},
        FormatCase{"A8L8", D3DFMT_A8L8, Words16({0xFF00, 0x80FF, 0x0040, 0x4080}), 2,
                   {0xFF000000, 0x80FFFFFF, 0x00404040, 0x40808080}, 0},
        FormatCase{"R32F", D3DFMT_R32F, Floats({0.5f, 1.0f, 0.0f, 0.25f}), 2,
                   {0xFF80FFFF, 0xFFFFFFFF, 0xFF00FFFF, 0xFF40FFFF}, 1},
        // Half floats, red then green: 0.5, 0.25 | 1, 0 | 0, 1 | 0.25, 0.75.
        FormatCase{"G16R16F", D3DFMT_G16R16F, Words16({0x3800, 0x3400, 0x3C00, 0x0000, 0x0000, 0x3C00, 0x3400, 0x3A00}),
                   2, {0xFF8040FF, 0xFFFF00FF, 0xFF00FFFF, 0xFF40BFFF}, 1},
        // Red over blue: red, blue, two thirds red, one third red.
        FormatCase{"DXT1", D3DFMT_DXT1, {0x00, 0xF8, 0x1F, 0x00, 0x04, 0x0E, 0x00, 0x00}, 1,
                   {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA}, 2},
        // First end colour not above the second: three colours and transparent black.
        FormatCase{"DXT1Transparent", D3DFMT_DXT1, {0x1F, 0x00, 0x00, 0xF8, 0x04, 0x0E, 0x00, 0x00}, 1,
                   {0xFF0000FF, 0xFFFF0000, 0xFF800080, 0x00000000}, 2},
        // Explicit 4-bit alphas F, 8 / 0, 4 over red.
        FormatCase{"DXT3", D3DFMT_DXT3,
                   {0x8F, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 1,
                   {0xFFFF0000, 0x88FF0000, 0x00FF0000, 0x44FF0000}, 0},
        // Alphas 255 and 0 with indices 0, 1 / 2, 7 (6/7 and 1/7 of 255) over green.
        FormatCase{"DXT5", D3DFMT_DXT5,
                   {0xFF, 0x00, 0x08, 0xA0, 0x03, 0x00, 0x00, 0x00, 0xE0, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 1,
                   {0xFF00FF00, 0x0000FF00, 0xDB00FF00, 0x2400FF00}, 2},
        // Studio-range white and black, then the red of the colour bars (Y 81, U 90, V 240).
        FormatCase{"YUY2", D3DFMT_YUY2, {235, 128, 16, 128, 81, 90, 81, 240}, 2,
                   {0xFFFFFFFF, 0xFF000000, 0xFFFF0000, 0xFFFF0000}, 2},
        FormatCase{"UYVY", D3DFMT_UYVY, {128, 235, 128, 16, 90, 81, 240, 81}, 2,
                   {0xFFFFFFFF, 0xFF000000, 0xFFFF0000, 0xFFFF0000}, 2}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Blocks cover 4 x 4 texels, so a 6 x 6 level is 2 x 2 blocks: rows of 16 bytes, 32 in all.
TEST_F(TextureTest, Dxt1SixBySixLevelHoldsFourBlocks) {
  IDirect3DTexture9* raw = nullptr;
  ASSERT_EQ(device_->CreateTexture(6, 6, 2, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &raw, nullptr), D3D_OK);
  ComPtr<IDirect3DTexture9> texture(raw);
  // Solid blocks: red, green / blue, white (both end colours equal, every index 0).
  const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  std::vector<BYTE> level(32, 0);
  for (int block = 0; block < 4; ++block) {
    std::memcpy(&level[block * 8], &colours[block], 2);
    std::memcpy(&level[block * 8 + 2], &colours[block], 2);
  }
  D3DLOCKED_RECT locked;
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  WriteRows(locked.pBits, locked.Pitch, level, 2);
  texture->UnlockRect(0);
  ASSERT_EQ(texture->LockRect(1, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(locked.Pitch, 8);  // 3 x 3: one block
  texture->UnlockRect(1);

  TargetDrawing target(device_.get(), 8, 8);
  target.UseTexturedProgram();
  device_->SetTexture(0, texture.get());
  target.DrawQuad(0, 0, 6, 6);
  const auto pixels = target.Read();
  EXPECT_EQ(target.Pixel(pixels, 1, 1), 0xFFFF0000u);
  EXPECT_EQ(target.Pixel(pixels, 5, 1), 0xFF00FF00u);
  EXPECT_EQ(target.Pixel(pixels, 1, 5), 0xFF0000FFu);
  EXPECT_EQ(target.Pixel(pixels, 5, 5), 0xFFFFFFFFu);
}

// Six faces of distinct colours; the +X face is red on its top row and dark red below, so a
// face stored upside down shows.
TEST_F(TextureTest, CubeFacesSampleInDirect3DOrientation) {
  IDirect3DCubeTexture9* raw = nullptr;
  ASSERT_EQ(device_->CreateCubeTexture(2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &raw, nullptr), D3D_OK);
  ComPtr<IDirect3DCubeTexture9> cube(raw);
  const DWORD faceColours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
  for (UINT face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked;
    ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0), D3D_OK);
    const DWORD bottom = face == 0 ? 0xFF400000 : faceColours[face];
    WriteRows(locked.pBits, locked.Pitch, Words32({faceColours[face], faceColours[face], bottom, bottom}), 2);
    cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
  }
  Program program = BuildProgram(device_.get(), kTexturedVertex, R"(
samplerCUBE sCube : register(s0);
float4 vDirection;
float4 main(float4 color : COLOR0) : COLOR0 { return texCUBE(sCube, vDirection.xyz); }
)");
  TargetDrawing target(device_.get(), 7, 1);
  target.Use(program);
  device_->SetTexture(0, cube.get());
  const D3DXVECTOR4 directions[7] = {{1, 0.5f, 0, 0},  {1, -0.5f, 0, 0}, {-1, 0.1f, 0, 0}, {0, 1, 0.1f, 0},
                                     {0, -1, 0.1f, 0}, {0, 0.1f, 1, 0},  {0, 0.1f, -1, 0}};
  for (UINT i = 0; i < 7; ++i) {
    ASSERT_EQ(program.pixelConstants->SetVector(device_.get(), "vDirection", &directions[i]), D3D_OK);
    target.DrawQuad(static_cast<float>(i), 0, static_cast<float>(i + 1), 1);
  }
  const auto pixels = target.Read();
  const DWORD expected[7] = {0xFFFF0000,     0xFF400000,     faceColours[1], faceColours[2],
                             faceColours[3], faceColours[4], faceColours[5]};
  for (UINT i = 0; i < 7; ++i) EXPECT_EQ(target.Pixel(pixels, i, 0), expected[i]) << "direction " << i;
}

// Four slices of 2 x 2 texels: each slice its colour on the top row, black below.
TEST_F(TextureTest, VolumeSlicesSampleByDepth) {
  IDirect3DVolumeTexture9* raw = nullptr;
  ASSERT_EQ(device_->CreateVolumeTexture(2, 2, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &raw, nullptr), D3D_OK);
  ComPtr<IDirect3DVolumeTexture9> volume(raw);
  const DWORD sliceColours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  D3DLOCKED_BOX locked;
  ASSERT_EQ(volume->LockBox(0, &locked, nullptr, 0), D3D_OK);
  EXPECT_EQ(locked.RowPitch, 8);
  EXPECT_EQ(locked.SlicePitch, 16);
  for (int slice = 0; slice < 4; ++slice) {
    const auto bytes = Words32({sliceColours[slice], sliceColours[slice], 0xFF000000, 0xFF000000});
    std::memcpy(static_cast<BYTE*>(locked.pBits) + slice * locked.SlicePitch, bytes.data(), bytes.size());
  }
  ASSERT_EQ(volume->UnlockBox(0), D3D_OK);
  Program program = BuildProgram(device_.get(), kTexturedVertex, R"(
sampler3D sVolume : register(s0);
float4 vCoordinate;
float4 main(float4 color : COLOR0) : COLOR0 { return tex3D(sVolume, vCoordinate.xyz); }
)");
  TargetDrawing target(device_.get(), 5, 1);
  target.Use(program);
  device_->SetTexture(0, volume.get());
  for (int slice = 0; slice < 4; ++slice) {
    const D3DXVECTOR4 coordinate(0.25f, 0.25f, (slice + 0.5f) / 4.0f, 0.0f);
    program.pixelConstants->SetVector(device_.get(), "vCoordinate", &coordinate);
    target.DrawQuad(static_cast<float>(slice), 0, static_cast<float>(slice + 1), 1);
  }
  const D3DXVECTOR4 lowerRow(0.25f, 0.75f, 0.625f, 0.0f);
  program.pixelConstants->SetVector(device_.get(), "vCoordinate", &lowerRow);
  target.DrawQuad(4, 0, 5, 1);
  const auto pixels = target.Read();
  for (UINT slice = 0; slice < 4; ++slice) EXPECT_EQ(target.Pixel(pixels, slice, 0), sliceColours[slice]);
  EXPECT_EQ(target.Pixel(pixels, 4, 0), 0xFF000000u);

  // The level objects are the same each time and count with their texture.
  IDirect3DVolume9 *level = nullptr, *again = nullptr;
  ASSERT_EQ(volume->GetVolumeLevel(0, &level), D3D_OK);
  ASSERT_EQ(volume->GetVolumeLevel(0, &again), D3D_OK);
  EXPECT_EQ(level, again);
  EXPECT_EQ(again->Release(), 2u);
  D3DVOLUME_DESC desc;
  ASSERT_EQ(level->GetDesc(&desc), D3D_OK);
  EXPECT_EQ(desc.Depth, 4u);
  EXPECT_EQ(level->Release(), 1u);
}

struct MipCase {
  const char* name;
  float lodBias;
  DWORD maxMipLevel;
  float quadSide;  // the 4 x 4 texture drawn on a square of this many pixels
  DWORD expected;
};

class MipTest : public TextureTest, public ::testing::WithParamInterface<MipCase> {};

// Levels red (4 x 4), green (2 x 2), blue (1 x 1), sampled with point mip filtering.
TEST_P(MipTest, SamplesTheLevelDirect3DPicks) {
  auto texture = Solid(4, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF});
  ASSERT_TRUE(texture);
  TargetDrawing target(device_.get(), 4, 4);
  target.UseTexturedProgram();
  device_->SetTexture(0, texture.get());
  device_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
  device_->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, Bits(GetParam().lodBias));
  device_->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, GetParam().maxMipLevel);
  target.DrawQuad(0, 0, GetParam().quadSide, GetParam().quadSide);
  EXPECT_EQ(target.Pixel(target.Read(), 0, 0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, MipTest,
                         ::testing::Values(MipCase{"OneToOne", 0.0f, 0, 4.0f, 0xFFFF0000},
                                           MipCase{"LodBiasOne", 1.0f, 0, 4.0f, 0xFF00FF00},
                                           MipCase{"MaxMipLevelTwo", 0.0f, 2, 4.0f, 0xFF0000FF},
                                           MipCase{"MinifiedToTheLastLevel", 0.0f, 0, 1.0f, 0xFF0000FF},
                                           MipCase{"MinifiedWithNegativeBias", -1.0f, 0, 1.0f, 0xFF00FF00}),
                         [](const ::testing::TestParamInfo<MipCase>& info) { return std::string(info.param.name); });

// Coordinates -1 .. 3 over 8 pixels: the texture covers pixels 2 to 3, the border the rest.
TEST_F(TextureTest, BorderAddressingSamplesTheBorderColour) {
  auto texture = Solid(2, {0xFFFFFFFF});
  TargetDrawing target(device_.get(), 8, 1);
  target.UseTexturedProgram();
  device_->SetTexture(0, texture.get());
  device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
  device_->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_BORDER);
  device_->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0x8000FF00);
  target.DrawQuad(0, 0, 8, 1, -1.0f, 0.25f, 3.0f, 0.25f);
  auto pixels = target.Read();
  for (UINT x = 0; x < 8; ++x) EXPECT_EQ(target.Pixel(pixels, x, 0), x == 2 || x == 3 ? 0xFFFFFFFFu : 0x8000FF00u) << x;

  // Clamping instead repeats the edge texels.
  device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  target.DrawQuad(0, 0, 8, 1, -1.0f, 0.25f, 3.0f, 0.25f);
  pixels = target.Read();
  EXPECT_EQ(target.Pixel(pixels, 0, 0), 0xFFFFFFFFu);
}

// A 2 x 2 checker minified onto one pixel: point sampling picks a texel, anisotropic filtering
// averages like linear filtering.
TEST_F(TextureTest, AnisotropicMinificationFilters) {
  auto texture = Texture(D3DFMT_A8R8G8B8, 2, 2, {Words32({0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000})}, {2});
  TargetDrawing target(device_.get(), 2, 1);
  target.UseTexturedProgram();
  device_->SetTexture(0, texture.get());
  target.DrawQuad(0, 0, 1, 1);
  device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
  device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device_->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, 4);
  target.DrawQuad(1, 0, 2, 1);
  const auto pixels = target.Read();
  const int point = Channel(target.Pixel(pixels, 0, 0), 16);
  EXPECT_TRUE(point == 0 || point == 255) << point;
  EXPECT_TRUE(ColorNear(target.Pixel(pixels, 1, 0), 0xFF808080, 2));
}

}  // namespace
}  // namespace PlatformTest
