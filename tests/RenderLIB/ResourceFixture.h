// A started headless renderer for the tests of its resources (textures, render targets,
// off-screen and depth-stencil buffers), with the device loss and reset the renderer carries
// them through.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "Render/RenderInterface.h"
#include "DeviceReset.h"
#include "RenderLIB/DX9/D9Render.h"
#include "support/RenderOwner.h"

namespace TESTS {

class RenderResourceTest : public ::testing::Test {
protected:
    static constexpr int32_t kBackBufferWidth = 320;
    static constexpr int32_t kBackBufferHeight = 240;

    void SetUp() override;
    void TearDown() override;

    RENDER::D9RENDER* Render() const { return owner->D9(); }
    IDirect3DDevice9* Device() const { return Render()->pD3DDevice; }

    // Starts another renderer with these settings in place of the fixture's.
    void Restart(const RENDER::VIDEO_SETTINGS& settings);

    // A 2D texture through CreateTexture; the test fails when it is not made.
    RENDER::TEXTURE2D* Create2D(RENDER::TFMT format, uint32_t width, uint32_t height, uint32_t levels = 1,
                                bool renderTarget = false, uint32_t usage = 0, const std::string& name = "test");

    // Gives the texture back through UnloadTexture.
    void UnloadTexture(RENDER::TEXTURE* texture);

    void LoseAndResetDevice() { TESTS::LoseAndResetDevice(Render()); }

    // Whether the registry list holds the object.
    template <class LIST, class OBJECT>
    static bool Registered(const LIST& list, const OBJECT* object)
    {
        for (const auto* entry : list)
            if (entry == object)
                return true;
        return false;
    }

    std::unique_ptr<RENDER_OWNER> owner;
};

// Bytes of a level of `size` bytes that differ from level to level and from byte to byte.
std::vector<uint8_t> Pattern(uint64_t size, uint32_t seed);

} // namespace TESTS
