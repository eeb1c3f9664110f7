// The renderer's textures on the real device stand-in, headless: the format table, uploads of
// every format read back from the device, the limits and checks that stop the program, device
// objects by kind across a device reset, copies, read-back, binding and the registry.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Platform/D3D9/TestHooks.h"
#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9Texture2D.h"
#include "RenderLIB/DX9/D9Texture3D.h"
#include "RenderLIB/DX9/D9TextureCube.h"
#include "RenderLIB/DX9/D9TextureFormats.h"
#include "ResourceFixture.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"

namespace {

using namespace RENDER;
using testing::HasSubstr;
using TESTS::ExpectFatal;

// Bytes of one row of a level: pixels, or a row of 4 x 4 blocks for DXT.
int32_t RowPitchOf(TFMT format, uint32_t width) { return static_cast<int32_t>(GetLevelSize(format, width, 1)); }

// Exercises the Direct3D 9 textures through the RenderResourceTest fixture: Render() and Device()
// give the renderer and its device, and Create2D and UnloadTexture make and drop 2D textures. Data
// goes in through SetLevelData or its cube and volume forms and comes back through Lock, LockRect,
// LockBox or ReadPixels, so each test checks the bytes where the device keeps them. ExpectFatal
// runs a call that must stop the program and returns the fatal message, and LOG_CAPTURE collects
// the log lines written while it lives. Side gives the side of a mip level: the base side shifted
// right by the level, never below 1, so 12 at level 3 is 1.
uint32_t Side(uint32_t side, int32_t level) { return std::max(1u, side >> level); }

TEST(TextureFormats, EveryCodeOfTheTableHasItsDirect3DFormat)
{
    struct ROW {
        TFMT Code;
        D3DFORMAT Format;
        bool Compressed;
        bool Back;  // converts back from Direct3D
    };
    const ROW rows[] = {
        {TFMT_A1R5G5B5, D3DFMT_A1R5G5B5, false, true}, {TFMT_X1R5G5B5, D3DFMT_X1R5G5B5, false, true},
        {TFMT_A4R4G4B4, D3DFMT_A4R4G4B4, false, true}, {TFMT_R5G6B5, D3DFMT_R5G6B5, false, true},
        {TFMT_A8R8G8B8, D3DFMT_A8R8G8B8, false, true}, {TFMT_X8R8G8B8, D3DFMT_X8R8G8B8, false, true},
        {TFMT_DXT1, D3DFMT_DXT1, true, true},          {TFMT_DXT3, D3DFMT_DXT3, true, true},
        {TFMT_DXT5, D3DFMT_DXT5, true, true},          {TFMT_YUY2, D3DFMT_YUY2, false, true},
        {TFMT_G16R16F, D3DFMT_G16R16F, false, false},  {TFMT_R32F, D3DFMT_R32F, false, false},
    };
    // Every row is checked in both directions. The two float formats have no way back from
    // Direct3D, so their reverse lookup must hit the assertion.
    for (const ROW& row : rows) {
        EXPECT_EQ(D3DFormatOfTfmt(row.Code), row.Format) << row.Code;
        EXPECT_EQ(IsCompressed(row.Code), row.Compressed) << row.Code;
        if (row.Back)
            EXPECT_EQ(TfmtOfD3DFormat(row.Format), row.Code) << row.Code;
        else
            EXPECT_EQ(ExpectFatal([&] { TfmtOfD3DFormat(row.Format); }), "Assertion failed (0)") << row.Code;
    }
    // These codes are not in the table, and the forward lookup asserts on each one.
    for (uint32_t code : {0u, 1u, 8u, 13u, 36u, 113u})
        EXPECT_EQ(ExpectFatal([&] { D3DFormatOfTfmt(static_cast<TFMT>(code)); }), "Assertion failed (0)") << code;
    // IsCompressed asserts on a code that is not in the table, just as D3DFormatOfTfmt does.
    EXPECT_EQ(ExpectFatal([] { IsCompressed(static_cast<TFMT>(13)); }), "Assertion failed (0)");
    // A8 is a Direct3D format with no TFMT of its own.
    EXPECT_EQ(ExpectFatal([] { TfmtOfD3DFormat(D3DFMT_A8); }), "Assertion failed (0)");
}

TEST(TextureFormats, VolumeLevelsCountWholeBlocksInEveryDirection)
{
    // Plain formats multiply the three sides by the bytes per pixel: 4 x 3 x 2 x 4 = 96 and 5 x 1
    // x 7 x 2 = 70. DXT rounds the depth up to blocks of 4 as well, so DXT3 8 x 4 x 5 is 2 x 1 x 2
    // blocks of 16 bytes.
    EXPECT_EQ(VolumeLevelSize(TFMT_A8R8G8B8, 4, 3, 2), 96u);
    EXPECT_EQ(VolumeLevelSize(TFMT_R5G6B5, 5, 1, 7), 70u);
    EXPECT_EQ(VolumeLevelSize(TFMT_DXT1, 6, 6, 6), 2u * 2 * 2 * 8);
    EXPECT_EQ(VolumeLevelSize(TFMT_DXT5, 1, 1, 1), 16u);
    EXPECT_EQ(VolumeLevelSize(TFMT_DXT3, 8, 4, 5), 2u * 1 * 2 * 16);
}

using TextureTest = TESTS::RenderResourceTest;

TEST_F(TextureTest, AManagedTextureHasTheLevelsOfItsDescriptor)
{
    TEXTURE* holder = nullptr;
    TEXTURE_DESC desc;
    desc.Type = TEXTURE_TYPE_2D;
    desc.Format = TFMT_A8R8G8B8;
    desc.Width = desc.Height = 256;
    // A 256 side halves down to 1 in eight steps, so 9 levels is the full chain.
    desc.Levels = 9;
    desc.Name = "checker";
    // CreateTexture writes the new texture into holder and also returns it. The holder starts with
    // the single reference.
    TEXTURE* made = Render()->CreateTexture(holder, desc);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(holder, made);
    EXPECT_EQ(made->GetRefs(), 1u);
    EXPECT_EQ(made->GetPurpose(), "checker");
    EXPECT_EQ(made->GetFormat(), TFMT_A8R8G8B8);
    EXPECT_EQ(made->GetLevels(), 9);
    EXPECT_FALSE(made->CanBeSetAsRenderTarget());

    D9_TEXTURE2D* tex = dynamic_cast<D9_TEXTURE2D*>(made);
    ASSERT_NE(tex, nullptr);
    EXPECT_TRUE(Registered(Render()->Textures, static_cast<D9_TEXTURE*>(tex)));
    D3DSURFACE_DESC level;
    // Level 8 is the last of the nine levels and must be 1 x 1.
    ASSERT_EQ(tex->pTex->GetLevelDesc(8, &level), D3D_OK);
    EXPECT_EQ(level.Width, 1u);
    EXPECT_EQ(level.Height, 1u);
    EXPECT_EQ(level.Format, D3DFMT_A8R8G8B8);
    // A texture that is not a render target goes in the managed pool with no usage flags.
    EXPECT_EQ(level.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(level.Usage, 0u);
    // The D9 object holds the only reference to its device texture.
    EXPECT_EQ(ReferenceCount(tex->pTex), 1u);

    // Unloading clears the holder and takes the texture out of the registry.
    Render()->UnloadTexture(holder);
    EXPECT_EQ(holder, nullptr);
    EXPECT_FALSE(Registered(Render()->Textures, static_cast<D9_TEXTURE*>(tex)));
}

TEST_F(TextureTest, EveryFormatRoundTripsThroughTheDeviceLevelByLevel)
{
    struct CASE {
        TFMT Format;
        uint32_t Width, Height, Levels;
        uint32_t UnusedBits;  // bits of each pixel word that read back set (X formats)
        // WordBytes is the size of one pixel word, used to OR UnusedBits in. It is 1 for DXT and
        // YUY2, whose UnusedBits is 0, so the loop below never runs for them.
        uint32_t WordBytes;
    };
    const CASE cases[] = {
        {TFMT_A1R5G5B5, 8, 4, 4, 0, 2},      {TFMT_X1R5G5B5, 8, 4, 4, 0x8000, 2},
        {TFMT_A4R4G4B4, 8, 4, 4, 0, 2},      {TFMT_R5G6B5, 8, 4, 4, 0, 2},
        {TFMT_A8R8G8B8, 8, 4, 4, 0, 4},      {TFMT_X8R8G8B8, 8, 4, 4, 0xFF000000, 4},
        {TFMT_DXT1, 12, 12, 4, 0, 1},        {TFMT_DXT3, 8, 8, 4, 0, 1},
        {TFMT_DXT5, 16, 8, 5, 0, 1},         {TFMT_YUY2, 8, 4, 3, 0, 1},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.Format);
        TEXTURE2D* texture = Create2D(c.Format, c.Width, c.Height, c.Levels);
        ASSERT_NE(texture, nullptr);
        std::vector<std::vector<uint8_t>> levels;
        // Every level is uploaded before any is read back, so a later level's upload overwriting
        // an earlier one would show up.
        for (int32_t level = 0; level < int32_t(c.Levels); ++level) {
            const uint32_t width = Side(c.Width, level), height = Side(c.Height, level);
            // The seed c.Format * 16 + level gives each format and level its own pattern, so data
            // landing in the wrong level would not match.
            levels.push_back(TESTS::Pattern(GetLevelSize(c.Format, width, height), c.Format * 16 + level));
            // The pitch comes from RowPitchOf: for DXT1 at width 12, that is three 8-byte blocks,
            // 24 bytes.
            texture->SetLevelData(level, int32_t(width), int32_t(height), RowPitchOf(c.Format, width),
                                  levels.back().data());
        }
        for (int32_t level = 0; level < int32_t(c.Levels); ++level) {
            std::vector<uint8_t> expected = levels[level];
            // An X format reads back with its unused bits set. For X1R5G5B5, a word 0x1234 is
            // expected back as 0x9234.
            for (size_t at = 0; c.UnusedBits && at < expected.size(); at += c.WordBytes) {
                uint32_t word = 0;
                std::memcpy(&word, expected.data() + at, c.WordBytes);
                word |= c.UnusedBits;
                std::memcpy(expected.data() + at, &word, c.WordBytes);
            }
            const uint8_t* bits = static_cast<const uint8_t*>(texture->Lock(level));
            ASSERT_NE(bits, nullptr) << "level " << level;
            // The bytes from the lock are compared as one packed run. This holds because
            // SetLevelData asserts that the source pitch equals the lock's pitch, as the next test
            // shows.
            EXPECT_EQ(std::vector<uint8_t>(bits, bits + expected.size()), expected) << "level " << level;
            texture->Unlock(level);
        }
        UnloadTexture(texture);
    }
}

TEST_F(TextureTest, UploadsThatDoNotFitTheLevelStopTheProgramAndLeaveItUnlocked)
{
    TEXTURE2D* texture = Create2D(TFMT_A8R8G8B8, 8, 8, 2);
    // 288 bytes are enough for 8 rows at the pitch of 36 bytes tried first, so that call fails on
    // the pitch alone.
    const std::vector<uint8_t> data(8 * 9 * 4);
    // A pitch other than the device's stops even when the data would fit.
    EXPECT_EQ(ExpectFatal([&] { texture->SetLevelData(0, 8, 8, 36, data.data()); }),
              "Assertion failed (SourceRowPitch==lockr.Pitch)");
    // Level 1 of an 8 x 8 texture is 4 x 4, so an 8 x 8 source does not match its size.
    EXPECT_EQ(ExpectFatal([&] { texture->SetLevelData(1, 8, 8, 32, data.data()); }),
              "Assertion failed (int(desc.Width)==SourceWidth && int(desc.Height)==SourceHeight)");
    // Level 0 is 8 x 8, so an 8 x 4 source is refused even though it has the right pitch.
    EXPECT_EQ(ExpectFatal([&] { texture->SetLevelData(0, 8, 4, 32, data.data()); }),
              "Assertion failed (int(desc.Width)==SourceWidth && int(desc.Height)==SourceHeight)");
    // The refused upload gave its lock back: the level takes the next one.
    const std::vector<uint8_t> red = [] {
        // An A8R8G8B8 pixel is stored as blue, green, red, alpha, so setting bytes 2 and 3 makes
        // each pixel opaque red.
        std::vector<uint8_t> bytes(8 * 8 * 4);
        for (size_t i = 0; i < bytes.size(); i += 4)
            bytes[i + 2] = bytes[i + 3] = 0xFF;
        return bytes;
    }();
    // This upload only succeeds if each refused call above unlocked level 0 before it stopped.
    texture->SetLevelData(0, 8, 8, 32, red.data());
    const uint8_t* bits = static_cast<const uint8_t*>(texture->Lock(0));
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(bits, bits + red.size()), red);
    texture->Unlock(0);
    UnloadTexture(texture);
}

TEST_F(TextureTest, TheFloatFormatsAreMadeButCannotBeFilled)
{
    for (TFMT format : {TFMT_G16R16F, TFMT_R32F}) {
        // Both float formats can be created and keep their Direct3D format. Only filling them with
        // data is refused, below.
        TEXTURE2D* texture = Create2D(format, 4, 4, 1, true);
        ASSERT_NE(texture, nullptr);
        D3DSURFACE_DESC level;
        ASSERT_EQ(static_cast<D9_TEXTURE2D*>(texture)->pTex->GetLevelDesc(0, &level), D3D_OK);
        EXPECT_EQ(level.Format, D3DFormatOfTfmt(format));
        UnloadTexture(texture);
    }
    TEXTURE2D* managed = Create2D(TFMT_R32F, 4, 4);
    const std::vector<uint8_t> data(64);
    // The managed R32F texture has no upload path, and SetLevelData stops with assertion 0.
    EXPECT_EQ(ExpectFatal([&] { managed->SetLevelData(0, 4, 4, 16, data.data()); }), "Assertion failed (0)");
    UnloadTexture(managed);
}

TEST_F(TextureTest, SizesAndLevelsOutsideTheLimitsStopTheProgram)
{
    struct CASE {
        uint32_t Type, Width, Height, Depth, Edge, Levels;
        const char* Assertion;
    };
    // 2D and cube textures allow sides up to 8192 and at most 14 levels; volumes allow 512 and at
    // most 10 levels. The height 0x80000000 fails its check whether it is read as a negative
    // signed value or as an unsigned value above 8192. Type codes 1 and 9 stop with assertion 0.
    const CASE cases[] = {
        {TEXTURE_TYPE_2D, 8193, 8, 0, 0, 1, "nWidth>0 && nWidth <= 8192"},
        {TEXTURE_TYPE_2D, 0, 8, 0, 0, 1, "nWidth>0 && nWidth <= 8192"},
        {TEXTURE_TYPE_2D, 8, 8193, 0, 0, 1, "nHeight>0 && nHeight <= 8192"},
        {TEXTURE_TYPE_2D, 8, 0x80000000u, 0, 0, 1, "nHeight>0 && nHeight <= 8192"},
        {TEXTURE_TYPE_2D, 8, 8, 0, 0, 15, "nLevels >= 1 && nLevels <= 14"},
        {TEXTURE_TYPE_2D, 8, 8, 0, 0, 0, "nLevels >= 1 && nLevels <= 14"},
        {TEXTURE_TYPE_CUBE, 0, 0, 0, 8193, 1, "nEdge>0 && nEdge <= 8192"},
        {TEXTURE_TYPE_CUBE, 0, 0, 0, 8, 15, "nLevels >= 1 && nLevels <= 14"},
        {TEXTURE_TYPE_VOLUME, 513, 8, 8, 0, 1, "nWidth>0 && nWidth<=512"},
        {TEXTURE_TYPE_VOLUME, 8, 513, 8, 0, 1, "nHeight>0 && nHeight<=512"},
        {TEXTURE_TYPE_VOLUME, 8, 8, 0, 0, 1, "nDepth>0 && nDepth<=512"},
        {TEXTURE_TYPE_VOLUME, 512, 8, 8, 0, 11, "nLevels>=1 && nLevels<=10"},
        {1, 8, 8, 0, 0, 1, "0"},
        {9, 8, 8, 0, 0, 1, "0"},
    };
    // The count is taken before the loop. Each failed construction must bring the registry back to
    // it.
    const size_t registered = Render()->Textures.size();
    for (const CASE& c : cases) {
        TEXTURE_DESC desc;
        desc.Type = c.Type;
        desc.Format = TFMT_A8R8G8B8;
        desc.Width = c.Width;
        desc.Height = c.Height;
        desc.Depth = c.Depth;
        desc.Edge = c.Edge;
        desc.Levels = c.Levels;
        TEXTURE* holder = nullptr;
        EXPECT_EQ(ExpectFatal([&] { Render()->CreateTexture(holder, desc); }),
                  std::string("Assertion failed (") + c.Assertion + ")");
        // A texture stopped in its construction leaves the registry on its way out.
        EXPECT_EQ(Render()->Textures.size(), registered) << c.Assertion;
    }
}

TEST_F(TextureTest, TheLargestSizesAndLevelCountsAreAccepted)
{
    // A DXT1 texture at 8192 with 14 levels sits exactly at both 2D limits and must be made.
    TEXTURE2D* large = Create2D(TFMT_DXT1, 8192, 8192, 14);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->GetLevels(), 14);
    UnloadTexture(large);

    // Volumes at the limit, one side at a time (a 512 x 512 x 512 volume takes half a gigabyte).
    const uint32_t sides[][3] = {{512, 1, 1}, {1, 512, 1}, {1, 1, 512}};
    // Each pass puts a single side at 512, with 10 levels, so the volume stays small.
    for (const auto& side : sides) {
        TEXTURE_DESC desc;
        desc.Type = TEXTURE_TYPE_VOLUME;
        desc.Format = TFMT_A8R8G8B8;
        desc.Width = side[0];
        desc.Height = side[1];
        desc.Depth = side[2];
        desc.Levels = 10;
        TEXTURE* volume = nullptr;
        ASSERT_NE(Render()->CreateTexture(volume, desc), nullptr);
        EXPECT_EQ(volume->GetLevels(), 10);
        Render()->UnloadTexture(volume);
    }
}

TEST_F(TextureTest, ARefusedDeviceObjectLeavesANullHolderAndNothingRegistered)
{
    struct CASE {
        uint32_t Type;
        TFMT Format;
        bool RenderTarget;
        const char* Error;
    };
    // Compressed textures cannot be drawn into, and the device keeps no compressed volumes.
    const CASE cases[] = {
        {TEXTURE_TYPE_2D, TFMT_DXT1, true,
         "d9: [refused]: failed to create 2D texture (16 x 16, 1 levels, fmt=D3DFMT_DXT1): D3DERR_INVALIDCALL\n"},
        {TEXTURE_TYPE_CUBE, TFMT_DXT5, true,
         "d9: [refused]: failed to create CUBE texture (edge=16, 1 levels, fmt=D3DFMT_DXT5): D3DERR_INVALIDCALL\n"},
        {TEXTURE_TYPE_VOLUME, TFMT_DXT1, false,
         "d9: [refused]: failed to create 3D texture (16 x 16 x 16, 1 levels, fmt=D3DFMT_DXT1): "
         "D3DERR_NOTAVAILABLE\n"},
    };
    const size_t registered = Render()->Textures.size();
    for (const CASE& c : cases) {
        TEXTURE_DESC desc;
        desc.Type = c.Type;
        desc.Format = c.Format;
        desc.Width = desc.Height = desc.Depth = desc.Edge = 16;
        desc.Levels = 1;
        desc.RenderTarget = c.RenderTarget;
        desc.Name = "refused";
        TEXTURE* holder = Render()->pWhiteTexture.get(); // anything but null
        TESTS::LOG_CAPTURE log;
        // A failed device create returns null, writes null into the holder that was passed in and
        // logs the Direct3D error.
        EXPECT_EQ(Render()->CreateTexture(holder, desc), nullptr);
        EXPECT_EQ(holder, nullptr);
        EXPECT_THAT(log.Text(), HasSubstr(c.Error));
        EXPECT_EQ(Render()->Textures.size(), registered);
    }
}

TEST_F(TextureTest, AFormatTheAdapterRefusesIsAFatalError)
{
    // ScopedAdapterOverrides makes the adapter refuse A4R4G4B4 while it is in scope.
    D3D9::AdapterOverrides overrides;
    overrides.refusedFormats = {D3DFMT_A4R4G4B4};
    D3D9::ScopedAdapterOverrides scoped(overrides);
    TEXTURE_DESC desc;
    desc.Format = TFMT_A4R4G4B4;
    desc.Width = desc.Height = 4;
    desc.Levels = 1;
    desc.Name = "stripes";
    TEXTURE* holder = nullptr;
    // The fatal line names the refused format and the display format it was checked against.
    EXPECT_EQ(ExpectFatal([&] { Render()->CreateTexture(holder, desc); }),
              "d9: [stripes]: unsupported fmt=D3DFMT_A4R4G4B4 on [D3DFMT_X8R8G8B8]\n");
}

TEST_F(TextureTest, BindHandsTheDeviceTextureToTheSamplerCache)
{
    TEXTURE2D* texture = Create2D(TFMT_A8R8G8B8, 4, 4);
    IDirect3DTexture9* deviceTexture = static_cast<D9_TEXTURE2D*>(texture)->pTex;
    // Bind stores the device texture in the renderer's cache for slot 3 and sets it on the device.
    texture->Bind(3);
    EXPECT_EQ(Render()->pBoundTextures[3], deviceTexture);
    IDirect3DBaseTexture9* bound = nullptr;
    ASSERT_EQ(Device()->GetTexture(3, &bound), D3D_OK);
    EXPECT_EQ(bound, deviceTexture);
    // GetTexture adds a reference to the texture it hands out, so that reference is released here.
    ReleaseRef(bound);

    // Rebuilt into a shape the device refuses, it has no device object: nothing is bound.
    TEXTURE_DESC refused;
    refused.Format = TFMT_DXT1;
    refused.Width = refused.Height = 4;
    refused.Levels = 1;
    refused.RenderTarget = true;
    TEXTURE* holder = texture;
    // RecreateTexture rebuilds in place: the holder keeps the same object, but the device refuses
    // a DXT1 render target, so the object is left without a device texture.
    Render()->RecreateTexture(holder, refused);
    EXPECT_EQ(holder, texture);
    EXPECT_FALSE(static_cast<D9_TEXTURE2D*>(texture)->IsCreated());
    {
        TESTS::LOG_CAPTURE log;
        // Binding a texture with no device object logs the failure and leaves slot 4 of the cache
        // empty.
        texture->Bind(4);
        EXPECT_THAT(log.Text(), HasSubstr("d9: failed to bind texture -- texture was not created (out of mem)\n"));
    }
    EXPECT_EQ(Render()->pBoundTextures[4], nullptr);
    Render()->UnloadTexture(holder);
}

TEST_F(TextureTest, RecreateTextureRebuildsTheDeviceObjectFromTheDescriptor)
{
    TEXTURE* texture = Create2D(TFMT_A8R8G8B8, 16, 16, 1, false, 0, "rebuilt");
    TEXTURE_DESC desc;
    desc.Type = TEXTURE_TYPE_2D;
    desc.Format = TFMT_R5G6B5;
    desc.Width = 32;
    desc.Height = 8;
    desc.Levels = 2;
    desc.RenderTarget = true;
    // The rebuild takes its size, format, levels and render-target flag from desc, but keeps the
    // name given at creation.
    Render()->RecreateTexture(texture, desc);
    D9_TEXTURE2D* tex = dynamic_cast<D9_TEXTURE2D*>(texture);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->GetWidth(), 32);
    EXPECT_EQ(tex->GetFormat(), TFMT_R5G6B5);
    EXPECT_TRUE(tex->CanBeSetAsRenderTarget());
    EXPECT_EQ(tex->GetPurpose(), "rebuilt");
    D3DSURFACE_DESC level;
    ASSERT_EQ(tex->pTex->GetLevelDesc(1, &level), D3D_OK);
    EXPECT_EQ(level.Width, 16u);
    EXPECT_EQ(level.Height, 4u);
    EXPECT_EQ(level.Format, D3DFMT_R5G6B5);
    // Level 1 of 32 x 8 is 16 x 4. As a render target, the texture now lives in the default pool
    // instead of the managed one.
    EXPECT_EQ(level.Pool, D3DPOOL_DEFAULT);

    desc.Type = TEXTURE_TYPE_CUBE;
    // A descriptor of another kind than the texture's own object stops at the check on tex.
    EXPECT_EQ(ExpectFatal([&] { Render()->RecreateTexture(texture, desc); }), "Assertion failed (tex)");
    desc.Type = 9;
    // An unknown type stops with assertion 0 before any rebuild.
    EXPECT_EQ(ExpectFatal([&] { Render()->RecreateTexture(texture, desc); }), "Assertion failed (0)");
    Render()->UnloadTexture(texture);
}

TEST_F(TextureTest, TheRegistryNeverKeepsADestroyedTexture)
{
    D9RENDER* render = Render();
    const size_t registered = render->Textures.size();
    // Released without an unload: the texture takes itself out of the registry.
    TEXTURE* forgotten = Create2D(TFMT_A8R8G8B8, 4, 4);
    EXPECT_EQ(render->Textures.size(), registered + 1);
    // Dropping the last reference destroys the texture, and the registry shrinks back to its
    // starting count.
    ReleaseRef(forgotten);
    EXPECT_EQ(render->Textures.size(), registered);

    // UnloadTextures takes them out of the registry and leaves the references to their holders.
    std::vector<TEXTURE*> textures = {Create2D(TFMT_A8R8G8B8, 4, 4), Create2D(TFMT_DXT1, 4, 4)};
    // UnloadTextures takes the textures out of the registry, but the caller's references stay, so
    // each one is still released by hand below.
    render->UnloadTextures(textures);
    EXPECT_EQ(render->Textures.size(), registered);
    ASSERT_NE(textures[0], nullptr);
    EXPECT_EQ(textures[0]->GetRefs(), 1u);
    for (TEXTURE*& texture : textures)
        ReleaseRef(texture);

    std::vector<TEXTURE*> withNull = {nullptr};
    // A null entry in the list stops the program.
    EXPECT_EQ(ExpectFatal([&] { render->UnloadTextures(withNull); }), "Assertion failed (tex)");
}

TEST_F(TextureTest, TheLastUnloadOfAShutDownRendererFinishesItOnce)
{
    D9RENDER* render = Render();
    TEXTURE* texture = Create2D(TFMT_A8R8G8B8, 4, 4);
    // The white and black defaults are unloaded first, so that only texture is still loaded.
    std::vector<TEXTURE*> defaults = {render->pWhiteTexture.get(), render->pBlackTexture.get()};
    render->UnloadTextures(defaults);
    // The renderer is set to shutting down directly, so only the unload path moves it on from
    // here.
    render->State = RENDER_STATE_SHUTTING_DOWN;
    TESTS::LOG_CAPTURE log;
    TEXTURE* empty = nullptr;
    render->UnloadTexture(empty);  // only the shutdown check, and something is still loaded
    EXPECT_EQ(render->State, RENDER_STATE_SHUTTING_DOWN);
    // Unloading the last loaded texture while shutting down finishes the renderer.
    render->UnloadTexture(texture);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(render->State, RENDER_STATE_FINISHED);
    // A further unload after the renderer has finished must not log the finished line again; the
    // count below stays 1.
    render->UnloadTexture(empty);
    EXPECT_EQ(log.Count("RENDER: finished...\n"), 1u);
}

TEST_F(TextureTest, TheDefaultTexturesAreOpaqueWhiteAndBlack)
{
    D9RENDER* render = Render();
    const struct {
        TEXTURE2D* Texture;
        const char* Name;
        uint32_t Color;
    } defaults[] = {{render->pWhiteTexture.get(), "[R] White", 0xFFFFFFFF},
                    {render->pBlackTexture.get(), "[R] Black", 0xFF000000}};
    for (const auto& d : defaults) {
        ASSERT_NE(d.Texture, nullptr);
        EXPECT_EQ(d.Texture->GetPurpose(), d.Name);
        EXPECT_EQ(d.Texture->GetWidth(), 1);
        EXPECT_EQ(d.Texture->GetFormat(), TFMT_A8R8G8B8);
        EXPECT_TRUE(Registered(render->Textures, static_cast<D9_TEXTURE*>(static_cast<D9_TEXTURE2D*>(d.Texture))));
        // Each default is a 1 x 1 A8R8G8B8 texture, so its one pixel reads as one 32-bit word: all
        // ones for white, alpha only for black.
        const uint32_t* pixel = static_cast<const uint32_t*>(d.Texture->Lock(0));
        ASSERT_NE(pixel, nullptr);
        EXPECT_EQ(*pixel, d.Color) << d.Name;
        d.Texture->Unlock(0);
    }
}

TEST_F(TextureTest, AResetEmptiesRenderTargetTexturesAndKeepsManagedOnes)
{
    TEXTURE2D* target = Create2D(TFMT_A8R8G8B8, 16, 8, 1, true, 0, "target");
    TEXTURE2D* managed = Create2D(TFMT_A8R8G8B8, 16, 8);
    const std::vector<uint8_t> colours = TESTS::Pattern(16 * 8 * 4, 7);
    managed->SetLevelData(0, 16, 8, 64, colours.data());
    // The render target gets the colours only through this copy. SetLevelData goes to the managed
    // texture.
    target->CopyFrom(managed);
    std::vector<uint32_t> pixels(16 * 8);
    ASSERT_TRUE(target->ReadPixels(pixels, 0, 0));
    EXPECT_EQ(std::memcmp(pixels.data(), colours.data(), colours.size()), 0);

    // A device reset empties default-pool objects. Managed ones are kept, as the checks below
    // show.
    LoseAndResetDevice();

    ASSERT_TRUE(static_cast<D9_TEXTURE2D*>(target)->IsCreated());
    ASSERT_TRUE(target->ReadPixels(pixels, 0, 0));
    // The target is recreated after the reset, but its contents come back as zeros, not as the
    // copied colours.
    EXPECT_EQ(pixels, std::vector<uint32_t>(16 * 8, 0u));
    const uint8_t* kept = static_cast<const uint8_t*>(managed->Lock(0));
    ASSERT_NE(kept, nullptr);
    // The managed texture still holds the exact bytes uploaded before the reset.
    EXPECT_EQ(std::vector<uint8_t>(kept, kept + colours.size()), colours);
    managed->Unlock(0);
    for (TEXTURE2D* texture : {target, managed})
        UnloadTexture(texture);
}

TEST_F(TextureTest, ADynamicTextureGetsItsPixelsBackAtTheUnlockAfterAReset)
{
    TEXTURE_DESC desc;
    desc.Format = TFMT_A8R8G8B8;
    desc.Width = 8;
    desc.Height = 2;
    desc.Levels = 7;  // a dynamic texture has one level whatever the descriptor says
    desc.Name = "paint";
    TEXTURE2D* dynamic = nullptr;
    ASSERT_NE(Render()->CreateDynamicTexture2D(dynamic, desc), nullptr);
    // A dynamic texture always has one level, so the 7 in the descriptor is not used.
    EXPECT_EQ(dynamic->GetLevels(), 1);
    const std::vector<uint8_t> paint = TESTS::Pattern(8 * 2 * 4, 3);
    void* bits = dynamic->Lock(0);
    ASSERT_NE(bits, nullptr);
    std::memcpy(bits, paint.data(), paint.size());
    dynamic->Unlock(0);

    // What the device texture holds, seen through a render target.
    TEXTURE2D* target = Create2D(TFMT_A8R8G8B8, 8, 2, 1, true);
    std::vector<uint32_t> pixels(16);
    // The dynamic texture cannot be read back directly, so each call copies it into the render
    // target and reads that back as bytes.
    auto deviceColours = [&] {
        target->CopyFrom(dynamic);
        EXPECT_TRUE(target->ReadPixels(pixels, 0, 0));
        return std::vector<uint8_t>(reinterpret_cast<uint8_t*>(pixels.data()),
                                    reinterpret_cast<uint8_t*>(pixels.data()) + paint.size());
    };
    EXPECT_EQ(deviceColours(), paint);
    LoseAndResetDevice();
    // After the reset, the device copy of the dynamic texture is empty.
    EXPECT_EQ(deviceColours(), std::vector<uint8_t>(paint.size(), 0));
    // An empty lock and unlock is enough to put the painted pixels back on the device.
    ASSERT_NE(dynamic->Lock(0), nullptr);
    dynamic->Unlock(0);
    EXPECT_EQ(deviceColours(), paint);
    for (TEXTURE2D* texture : {target, dynamic})
        UnloadTexture(texture);
}

TEST_F(TextureTest, ReadPixelsReadsRenderTargetsOnlyIntoABufferLargeEnough)
{
    TEXTURE2D* target = Create2D(TFMT_X8R8G8B8, 4, 3, 1, true);
    TEXTURE2D* managed = Create2D(TFMT_A8R8G8B8, 4, 3);
    const std::vector<uint8_t> colours = TESTS::Pattern(4 * 3 * 4, 1);
    managed->SetLevelData(0, 4, 3, 16, colours.data());
    target->CopyFrom(managed);

    // 0x12345678 fills the buffers so that a failed read can be told from one that wrote zeros.
    std::vector<uint32_t> pixels(12, 0x12345678);
    ASSERT_TRUE(target->ReadPixels(pixels, 0, 0));
    for (size_t i = 0; i < pixels.size(); ++i) {
        uint32_t expected;
        std::memcpy(&expected, colours.data() + i * 4, 4);
        EXPECT_EQ(pixels[i], expected | 0xFF000000u) << i;  // X8R8G8B8 reads alpha 255
    }

    TESTS::LOG_CAPTURE log;
    std::vector<uint32_t> small(11, 0x12345678);
    // 11 slots cannot hold the 4 x 3 = 12 pixels, so the read fails and writes nothing.
    EXPECT_FALSE(target->ReadPixels(small, 0, 0));
    EXPECT_EQ(small, std::vector<uint32_t>(11, 0x12345678));
    // Only render targets can be read back; the failed copy is no success.
    std::vector<uint32_t> untouched(12, 0x12345678);
    // The managed texture is not a render target, so its read fails and leaves the buffer as it
    // was.
    EXPECT_FALSE(managed->ReadPixels(untouched, 0, 0));
    EXPECT_EQ(untouched, std::vector<uint32_t>(12, 0x12345678));
    // A 16-bit render target is refused with a log line of its own.
    TEXTURE2D* sixteen = Create2D(TFMT_R5G6B5, 4, 3, 1, true);
    EXPECT_FALSE(sixteen->ReadPixels(untouched, 0, 0));
    EXPECT_THAT(log.Text(), HasSubstr("d9: screenshots are not supported in 16-bit mode\n"));
    EXPECT_THAT(log.Text(), HasSubstr("d9: [test]: failed to read pixels: D3DERR_INVALIDCALL\n"));
    for (TEXTURE2D* texture : {target, managed, sixteen})
        UnloadTexture(texture);
}

TEST_F(TextureTest, CopyFromRenderTargetTakesTheBackBuffer)
{
    CLEAR_COMMAND clear;
    clear.bClearColor = true;
    clear.Color = 0xFF336699;
    Render()->Clear(&clear);
    // With the sixth argument 1, the copy is a dynamic texture in system memory, as the level
    // checks below show, the size of the back buffer.
    TEXTURE2D* copy = Create2D(TFMT_X8R8G8B8, kBackBufferWidth, kBackBufferHeight, 1, false, 1);
    D3DSURFACE_DESC level;
    ASSERT_EQ(static_cast<D9_TEXTURE2D*>(copy)->pTex->GetLevelDesc(0, &level), D3D_OK);
    EXPECT_EQ(level.Pool, D3DPOOL_SYSTEMMEM);
    EXPECT_EQ(level.Usage, static_cast<DWORD>(D3DUSAGE_DYNAMIC));
    // The copy takes the whole back buffer, so its first and last pixels both hold the clear
    // colour.
    copy->CopyFromRenderTarget();
    const uint32_t* pixels = static_cast<const uint32_t*>(copy->Lock(0));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 0xFF336699u);
    EXPECT_EQ(pixels[kBackBufferWidth * kBackBufferHeight - 1], 0xFF336699u);
    copy->Unlock(0);
    UnloadTexture(copy);
}

TEST_F(TextureTest, CubeFacesAndVolumeSlicesRoundTripThroughTheDevice)
{
    TEXTURE_DESC desc;
    desc.Type = TEXTURE_TYPE_CUBE;
    desc.Format = TFMT_A8R8G8B8;
    desc.Edge = 4;
    desc.Levels = 3;
    TEXTURE* cubeHolder = nullptr;
    ASSERT_NE(Render()->CreateTexture(cubeHolder, desc), nullptr);
    D9_TEXTURECUBE* cube = dynamic_cast<D9_TEXTURECUBE*>(cubeHolder);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetEdge(), 4);
    for (int32_t face = 0; face < 6; ++face) {
        const std::vector<uint8_t> level1 = TESTS::Pattern(2 * 2 * 4, 10 + face);
        // The arguments are the face, the level (1, with edge 2) and a row pitch of 8 bytes: 2
        // pixels of 4 bytes.
        cube->SetFaceLevelData(face, 1, 2, 8, level1.data());
        D3DLOCKED_RECT locked;
        ASSERT_EQ(cube->pTex->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 1, &locked, nullptr, D3DLOCK_READONLY),
                  D3D_OK);
        EXPECT_EQ(std::memcmp(locked.pBits, level1.data(), level1.size()), 0) << "face " << face;
        cube->pTex->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 1);
    }
    const std::vector<uint8_t> data(4 * 4 * 4);
    // Faces run from 0 to 5, so face 6 stops with assertion 0.
    EXPECT_EQ(ExpectFatal([&] { cube->SetFaceLevelData(6, 0, 4, 16, data.data()); }), "Assertion failed (0)");
    // Level 0 has edge 4, so a source edge of 2 is refused.
    EXPECT_EQ(ExpectFatal([&] { cube->SetFaceLevelData(0, 0, 2, 8, data.data()); }),
              "Assertion failed (int(desc.Width)==SourceEdge && int(desc.Height)==SourceEdge)");
    // A row of 4 pixels is 16 bytes; a pitch of 20 does not match the lock.
    EXPECT_EQ(ExpectFatal([&] { cube->SetFaceLevelData(0, 0, 4, 20, data.data()); }),
              "Assertion failed (SourceRowPitch==lockr.Pitch)");
    Render()->UnloadTexture(cubeHolder);

    desc.Type = TEXTURE_TYPE_VOLUME;
    desc.Width = 4;
    desc.Height = 2;
    desc.Depth = 3;
    desc.Levels = 2;
    TEXTURE* volumeHolder = nullptr;
    ASSERT_NE(Render()->CreateTexture(volumeHolder, desc), nullptr);
    D9_TEXTURE3D* volume = dynamic_cast<D9_TEXTURE3D*>(volumeHolder);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->GetDepth(), 3);
    const std::vector<uint8_t> slices = TESTS::Pattern(4 * 2 * 3 * 4, 20);
    // Level 0 is 4 x 2 x 3, with a row pitch of 16 and a slice pitch of 2 rows x 16 = 32.
    volume->SetVolumeLevelData(0, 4, 2, 3, 16, 32, slices.data());
    D3DLOCKED_BOX box;
    ASSERT_EQ(volume->pTex->LockBox(0, &box, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(std::memcmp(box.pBits, slices.data(), slices.size()), 0);
    volume->pTex->UnlockBox(0);
    // Slice pitch 36 differs from the lock's 32, and the upload stops.
    EXPECT_EQ(ExpectFatal([&] { volume->SetVolumeLevelData(0, 4, 2, 3, 16, 36, slices.data()); }),
              "Assertion failed (SourceSlicePitch==lockr.SlicePitch)");
    // Level 1 of 4 x 2 x 3 is 2 x 1 x 1, so a depth of 2 is refused.
    EXPECT_EQ(ExpectFatal([&] { volume->SetVolumeLevelData(1, 2, 1, 2, 8, 8, slices.data()); }),
              "Assertion failed (int(desc.Width)==SourceWidth && int(desc.Height)==SourceHeight && "
              "int(desc.Depth)==SourceDepth)");
    Render()->UnloadTexture(volumeHolder);
}

} // namespace
