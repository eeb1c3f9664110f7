// A small stand-in for the application as far as the renderer needs one: it makes the renderer,
// has it list the display modes, starts it with display settings and deletes it at the end.
//
//   TESTS::RENDER_OWNER owner;                                   // CreateRenderer + EnumerateDisplayModes
//   ASSERT_TRUE(owner.Initialize(TESTS::RENDER_OWNER::HeadlessSettings(64, 48)));
//   RENDER::D9RENDER* render = owner.D9();                       // the Direct3D 9 side, for tests
#pragma once

#include <vector>

#include "Render/RenderInterface.h"

namespace RENDER {
class D9RENDER;
}

namespace TESTS {

class RENDER_OWNER {
public:
    // As the application's constructor: CreateRenderer (null is fatal), then the display modes.
    RENDER_OWNER();
    // Deletes the renderer through the interface.
    ~RENDER_OWNER();
    RENDER_OWNER(const RENDER_OWNER&) = delete;
    RENDER_OWNER& operator=(const RENDER_OWNER&) = delete;

    // Starts the renderer with a copy of the settings kept here; a failure logs the error
    // "Failed to init Render\n" as the application does.
    bool Initialize(const RENDER::VIDEO_SETTINGS& settings);

    // Windowed, no window: the device draws into an off-screen back buffer of this size.
    static RENDER::VIDEO_SETTINGS HeadlessSettings(int32_t width, int32_t height);

    RENDER::D9RENDER* D9() const;

    RENDER::RENDER_INTERFACE* Render = nullptr;
    std::vector<RENDER::DISPLAY_MODE> DisplayModes;
    RENDER::DISPLAY_MODE CurrentDisplayMode;
    RENDER::VIDEO_SETTINGS VideoSettings;
};

} // namespace TESTS
