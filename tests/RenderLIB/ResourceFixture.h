// A started headless renderer, on the fixed adapter of HEADLESS_RENDER_TEST, for the tests of
// its resources (textures, render targets, off-screen and depth-stencil buffers), with the
// device loss and reset the renderer carries them through.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "Render/RenderInterface.h"
#include "HeadlessRender.h"

namespace TESTS {

class RenderResourceTest : public HEADLESS_RENDER_TEST {
protected:
    static constexpr int32_t kBackBufferWidth = 320;
    static constexpr int32_t kBackBufferHeight = 240;

    void SetUp() override;
    void TearDown() override;

    // A 2D texture through CreateTexture; the test fails when it is not made.
    RENDER::TEXTURE2D* Create2D(RENDER::TFMT format, uint32_t width, uint32_t height, uint32_t levels = 1,
                                bool renderTarget = false, uint32_t usage = 0, const std::string& name = "test");

    // Gives the texture back through UnloadTexture.
    void UnloadTexture(RENDER::TEXTURE* texture);

    // Whether the registry list holds the object.
    template <class LIST, class OBJECT>
    static bool Registered(const LIST& list, const OBJECT* object)
    {
        for (const auto* entry : list)
            if (entry == object)
                return true;
        return false;
    }
};

// Bytes of a level of `size` bytes that differ from level to level and from byte to byte.
std::vector<uint8_t> Pattern(uint64_t size, uint32_t seed);

} // namespace TESTS
