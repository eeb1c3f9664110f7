// A device loss and reset on the stand-in's loss hook, with every registered resource carried
// through it the way the renderer's reset does: open buffer locks given back, the device
// objects of the resources let go, the back buffer and depth surface released, Reset, the
// surfaces taken again and the resources' device objects made again (textures, vertex buffers,
// index buffers, depth-stencil buffers, off-screen buffers, render targets), the cached
// states written back.
#pragma once

namespace RENDER {
class D9RENDER;
}

namespace TESTS {

void LoseAndResetDevice(RENDER::D9RENDER* render);

} // namespace TESTS
