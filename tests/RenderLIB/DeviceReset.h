// A device loss on the stand-in's loss hook, found at a presentation, and the renderer's reset
// (D9RENDER::ResetDevice), which carries every registered resource and the cached states
// through it.
#pragma once

namespace RENDER {
class D9RENDER;
}

namespace TESTS {

void LoseAndResetDevice(RENDER::D9RENDER* render);

} // namespace TESTS
