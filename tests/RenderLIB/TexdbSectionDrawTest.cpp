// Textures of every kind the section makes, drawn 1:1 on a quad into a render target and read
// back: the drawn texels are the colours the uploaded levels decode to, and so the levels reached
// the device with the right sizes, pitches and formats.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "BitmapAndTexLIB/Bitmaps/DxtDecode.h"
#include "Render/RenderSurfaces.h"
#include "RenderLIB/DX9/D9Render.h"
#include "TexdbSectionFixture.h"
#include "support/ColorCompare.h"
#include "support/DeviceTestSupport.h"
#include "support/ImageWriters.h"
#include "support/ShaderPair.h"

using TESTS::ColorNear;

namespace TEXDB_SECTION_TESTS {

namespace {

constexpr uint32_t kSide = 8;  // every texture here, and each half of the target
// Vertex format 26: float3 position, float2 texture coordinates.
constexpr int32_t kTexturedFormat = 26;

const char kVertexSource[] = R"(
struct VS_OUT { float4 pos : POSITION; float2 uv : TEXCOORD0; };
VS_OUT main(float3 pos : POSITION0, float2 uv : TEXCOORD0)
{
    VS_OUT o;
    o.pos = float4(pos, 1.0);
    o.uv = uv;
    return o;
}
)";

const char kColourSource[] = R"(
sampler2D image : register(s0);
float4 main(float2 uv : TEXCOORD0) : COLOR0 { return float4(tex2D(image, uv).rgb, 1.0); }
)";

// The alpha channel as grey, since the read-back keeps no alpha.
const char kAlphaSource[] = R"(
sampler2D image : register(s0);
float4 main(float2 uv : TEXCOORD0) : COLOR0 { float a = tex2D(image, uv).a; return float4(a, a, a, 1.0); }
)";

struct TEXTURED_VERTEX {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(TEXTURED_VERTEX) == 20, "the stride of format 26");

uint32_t Grey(uint32_t value) { return 0xFF000000u | value << 16 | value << 8 | value; }

// 8 x 8 texels as they decode: 0xAARRGGBB.
using TEXELS = std::vector<uint32_t>;

TEXELS WordsOf(const std::vector<uint8_t>& bytes)
{
    TEXELS words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

// 5-6-5 bits widened by repeating each channel's top bits, as the DDS loader does.
uint32_t Widen565(uint16_t pixel)
{
    const uint32_t r = pixel >> 11 & 31, g = pixel >> 5 & 63, b = pixel & 31;
    return 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

class TexdbSectionDraw : public SectionTest {
protected:
    void SetUp() override
    {
        SectionTest::SetUp();
        if (HasFatalFailure())
            return;
        d9 = owner->D9();
        colour = std::make_unique<TESTS::SHADER_PAIR>(d9, kVertexSource, kColourSource);
        alpha = std::make_unique<TESTS::SHADER_PAIR>(d9, kVertexSource, kAlphaSource);
        render->CreateRenderTarget(target, 2 * kSide, kSide, true, false);
        ASSERT_NE(target, nullptr);
    }

    void TearDown() override
    {
        if (target)
            render->UnloadRenderTarget(target);
        colour.reset();
        alpha.reset();
        SectionTest::TearDown();
    }

    // Draws the texture's colours into the left half and its alpha into the right half, and
    // reads both back: colour texels, then alpha texels as greys.
    std::vector<uint32_t> Draw(RENDER::TEXTURE* texture)
    {
        target->Begin(0xFF000000u);
        SetStates();
        texture->Bind(0);
        colour->Use(kTexturedFormat);
        DrawQuad(0);
        alpha->Use(kTexturedFormat);
        DrawQuad(kSide);
        d9->EndSceneIfBegun();
        target->End();

        RENDER::TEXTURE2D* drawn = nullptr;
        target->GetTexture(drawn);
        std::vector<uint32_t> pixels(2 * kSide * kSide);
        EXPECT_TRUE(drawn->ReadPixels(pixels, 0, 0));
        ReleaseRef(drawn);
        for (uint32_t& pixel : pixels)
            pixel |= 0xFF000000u;
        return pixels;
    }

    // Every texel drawn as expected, its colour on the left and its alpha on the right.
    void ExpectDrawn(RENDER::TEXTURE* texture, const TEXELS& expected, int tolerance)
    {
        ASSERT_EQ(expected.size(), size_t(kSide) * kSide);
        const std::vector<uint32_t> pixels = Draw(texture);
        for (uint32_t y = 0; y < kSide; ++y) {
            for (uint32_t x = 0; x < kSide; ++x) {
                const uint32_t texel = expected[y * kSide + x];
                const uint32_t* row = &pixels[y * 2 * kSide];
                EXPECT_TRUE(ColorNear(row[x], texel | 0xFF000000u, tolerance)) << "colour at " << x << ", " << y;
                EXPECT_TRUE(ColorNear(row[kSide + x], Grey(texel >> 24), tolerance)) << "alpha at " << x << ", " << y;
            }
        }
    }

    // A DXT texture drawn as its level-0 blocks decode, once those are checked to be the
    // picture's (within what packing loses).
    void ExpectDrawnAsDecoded(RENDER::TEXTURE* texture, const std::vector<uint32_t>& picture)
    {
        const TEXELS decoded = DecodedLevel(texture);
        ASSERT_EQ(decoded.size(), picture.size());
        for (size_t i = 0; i < decoded.size(); ++i)
            ASSERT_TRUE(ColorNear(decoded[i], picture[i], 24)) << "the blocks are the picture's, " << i;
        ExpectDrawn(texture, decoded, 1);
    }

    // The level-0 blocks of a DXT texture as they decode.
    static TEXELS DecodedLevel(RENDER::TEXTURE* texture)
    {
        RENDER::TFMT format;
        uint32_t levels;
        std::vector<uint8_t> decoded;
        DecodeDXTToARGB(kSide, kSide, RENDER::TFMT(texture->GetFormat()), 1, LevelBytes(texture, 0), format, levels,
                        decoded);
        TEXELS texels = WordsOf(decoded);
        if (format == RENDER::TFMT_X8R8G8B8)
            for (uint32_t& texel : texels)
                texel |= 0xFF000000u;
        return texels;
    }

    RENDER::D9RENDER* d9 = nullptr;
    std::unique_ptr<TESTS::SHADER_PAIR> colour;
    std::unique_ptr<TESTS::SHADER_PAIR> alpha;
    RENDER::RENDER_TARGET* target = nullptr;

private:
    void SetStates()
    {
        d9->SetRenderStateCached(D3DRS_ZENABLE, FALSE);
        d9->SetRenderStateCached(D3DRS_CULLMODE, D3DCULL_NONE);
        d9->SetRenderStateCached(D3DRS_ALPHABLENDENABLE, FALSE);
        d9->SetRenderStateCached(D3DRS_ALPHATESTENABLE, FALSE);
        d9->SetSamplerStateCached(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        d9->SetSamplerStateCached(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        d9->SetSamplerStateCached(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        d9->SetSamplerStateCached(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        d9->SetSamplerStateCached(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    }

    // The quad over target pixels [left, left + 8) x [0, 8), texels 1:1: the corners lie half a
    // pixel up and left, where Direct3D 9 puts texel edges.
    void DrawQuad(uint32_t left)
    {
        const float l = static_cast<float>(left);
        std::vector<TEXTURED_VERTEX> quad;
        for (const PlatformTest::QuadVertex& v : PlatformTest::PixelQuad(l, 0, l + kSide, kSide, 2 * kSide, kSide))
            quad.push_back({v.x, v.y, v.z, v.u, v.v});
        d9->BeginSceneIfNeeded();
        EXPECT_EQ(d9->pD3DDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(TEXTURED_VERTEX)),
                  D3D_OK);
    }
};

// Colour and alpha vary across every 4 x 4 block. The colours lie on one line through colour
// space, as DXT blocks can hold them; the alpha runs the other way.
std::vector<uint32_t> Picture(uint32_t seed)
{
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            const uint32_t t = x + y;  // 0 to 14
            const uint32_t r = 20 + 15 * t + seed, g = 230 - 12 * t, b = 60 + 9 * t, a = 250 - 30 * y + 4 * x;
            pixels.push_back(a << 24 | r << 16 | g << 8 | b);
        }
    }
    return pixels;
}

} // namespace

TEST_F(TexdbSectionDraw, Dxt1BuiltFromA24BitBitmap)
{
    TESTS::BMP_IMAGE bmp;
    bmp.width = kSide;
    bmp.height = kSide;
    bmp.bitCount = 24;
    bmp.pixels = Picture(1);
    package.Add("pics\\photo.bmp", TESTS::WriteBmp(bmp));
    OpenShow();
    RENDER::TEXTURE* texture = LoadTexture("pics/photo.bmp", "");
    ASSERT_EQ(texture->GetFormat(), RENDER::TFMT_DXT1);
    std::vector<uint32_t> opaque = bmp.pixels;
    for (uint32_t& pixel : opaque)
        pixel |= 0xFF000000u;
    ExpectDrawnAsDecoded(texture, opaque);
}

TEST_F(TexdbSectionDraw, PictureWithAlphaPackedToDxt5AndKeptAsArgb)
{
    const std::vector<uint32_t> pixels = Picture(2);
    package.Add("pics\\photo.png", TESTS::WritePngOfPixels(kSide, kSide, pixels, true));
    OpenShow();
    RENDER::TEXTURE* packed = LoadPicture("pics/photo.png", true);
    ASSERT_EQ(packed->GetFormat(), RENDER::TFMT_DXT5);
    ExpectDrawnAsDecoded(packed, pixels);

    RENDER::TEXTURE* unpacked = LoadPicture("pics/photo.png", false);
    ASSERT_EQ(unpacked->GetFormat(), RENDER::TFMT_A8R8G8B8);
    ExpectDrawn(unpacked, pixels, 0);
}

TEST_F(TexdbSectionDraw, XrgbFromTheCacheSamplesOpaque)
{
    // The unused byte of each cached texel is 0: sampling must still give alpha 255.
    TEXELS pixels = Picture(4);
    TEXTURE_IMAGE cached = FlatImage(kSide, kSide, 0, kSide, kSide);
    for (uint32_t& pixel : pixels)
        pixel &= 0x00FFFFFFu;
    std::memcpy(cached.Data.data(), pixels.data(), cached.Data.size());
    texdb.Add("2XCLKDS||pics\\photo.png", cached);
    OpenShow();
    RENDER::TEXTURE* texture = LoadTexture("pics/photo.png", "");
    ASSERT_EQ(texture->GetFormat(), RENDER::TFMT_X8R8G8B8);
    for (uint32_t& pixel : pixels)
        pixel |= 0xFF000000u;
    ExpectDrawn(texture, pixels, 0);
}

TEST_F(TexdbSectionDraw, R5G6B5FromADdsFileLoadedWhole)
{
    std::vector<uint8_t> data;
    TEXELS widened;
    for (uint32_t pixel : Picture(5)) {
        const uint16_t packed = static_cast<uint16_t>((pixel >> 19 & 31) << 11 | (pixel >> 10 & 63) << 5 | (pixel >> 3 & 31));
        data.push_back(static_cast<uint8_t>(packed));
        data.push_back(static_cast<uint8_t>(packed >> 8));
        widened.push_back(Widen565(packed));
    }
    package.Add("pics\\photo.dds",
                TESTS::WriteDds(TESTS::DdsOfMasks(16, 0xF800, 0x07E0, 0x001F, 0, kSide, kSide, data)));
    OpenShow();
    uint32_t width = 0, height = 0;
    RENDER::TEXTURE* texture = LoadPicture("pics/photo.dds", true, &width, &height);
    ASSERT_EQ(texture->GetFormat(), RENDER::TFMT_R5G6B5) << "a DDS file is loaded as it is stored";
    EXPECT_EQ(width, kSide);
    EXPECT_EQ(height, kSide);
    ExpectDrawn(texture, widened, 1);
}

} // namespace TEXDB_SECTION_TESTS
