// The running show's frame over a slide manager, and pixels read back from a texture, for the
// tests that drive a real slide manager (the item tests' app and the script tests' application).
//
//   TESTS::RunShowFrame(manager, render, step, time);        // the clock already advanced
//   std::vector<uint32_t> texels = TESTS::ReadTexture(render, texture);
#pragma once

#include <cstdint>
#include <vector>

namespace GAME {
class SLIDEMANAGER;
}

namespace RENDER {
class RENDER_INTERFACE;
class TEXTURE2D;
} // namespace RENDER

namespace TESTS {

// One frame of the application after loading: the sun light and the ambient colour to the
// renderer, the manager's key pass, the main camera applied, the manager's Update, its pick pass,
// the clear with its back colour (depth 1, stencil 0), its environment object, its Render, its
// pointer pass.
void RunShowFrame(GAME::SLIDEMANAGER& manager, RENDER::RENDER_INTERFACE* render, double step, double time);

// The texture's top level as 0xAARRGGBB words, top row first, captured through an off-screen
// buffer of its size.
std::vector<uint32_t> ReadTexture(RENDER::RENDER_INTERFACE* render, RENDER::TEXTURE2D* texture);

} // namespace TESTS
