// One frame of the application after loading, as the frame hook runs it, over a slide manager
// and its renderer: the sun light and the ambient colour to the renderer, the key pass, the main
// camera applied, Update, the pick pass, the clear with the manager's back colour (depth 1,
// stencil 0), the environment object, Render, the pointer pass. Input is queued through the
// manager's input operations before.
#pragma once

namespace GAME {
class PROJECTING_CAMERA;
class SLIDEMANAGER;
} // namespace GAME
namespace RENDER {
class RENDER_INTERFACE;
}

namespace TESTS {

void RunManagerFrame(GAME::SLIDEMANAGER& manager, RENDER::RENDER_INTERFACE* render, double step, double time);

// The tests' camera: at (0, -4, 0) looking along +y with +z up, near 0.1 and far 10000, so the
// slide plane y = 0 faces it.
void PlaceTestCamera(GAME::PROJECTING_CAMERA& camera);

} // namespace TESTS
