/*
 * Starts a headless renderer at 320 x 240 for each resource test and deletes it in TearDown.
 * Textures are created from a descriptor filled field by field and given back through
 * UnloadTexture. Pattern builds test bytes that differ by position and seed.
 */
#include "ResourceFixture.h"

namespace TESTS {

void RenderResourceTest::SetUp() { Start(kBackBufferWidth, kBackBufferHeight); }

void RenderResourceTest::TearDown() { owner.reset(); }

RENDER::TEXTURE2D* RenderResourceTest::Create2D(RENDER::TFMT format, uint32_t width, uint32_t height, uint32_t levels,
                                                bool renderTarget, uint32_t usage, const std::string& name)
{
    RENDER::TEXTURE_DESC desc;
    desc.Type = RENDER::TEXTURE_TYPE_2D;
    desc.Format = format;
    desc.Width = width;
    desc.Height = height;
    desc.Levels = levels;
    desc.RenderTarget = renderTarget;
    desc.Usage = usage;
    desc.Name = name;
    RENDER::TEXTURE* holder = nullptr;
    Render()->CreateTexture(holder, desc);
    EXPECT_NE(holder, nullptr) << name;
    return static_cast<RENDER::TEXTURE2D*>(holder);
}

void RenderResourceTest::UnloadTexture(RENDER::TEXTURE* texture) { Render()->UnloadTexture(texture); }

std::vector<uint8_t> Pattern(uint64_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (uint64_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 37 + seed * 101 + (i >> 8)) & 0xFF);
    return bytes;
}

} // namespace TESTS
