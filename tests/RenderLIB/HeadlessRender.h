// A started Direct3D 9 renderer for tests, drawing headless into its off-screen back buffer on a
// fixed adapter: a 1024 x 768 desktop, whatever the machine, unless the test changes the
// overrides before Start.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/D3D9/TestHooks.h"
#include "RenderLIB/DX9/D9Render.h"
#include "support/RenderOwner.h"

namespace TESTS {

class HEADLESS_RENDER_TEST : public ::testing::Test {
protected:
    HEADLESS_RENDER_TEST();

    // Makes the renderer under the overrides as they stand and starts it windowed without a
    // window, with a back buffer of this size.
    void Start(int32_t width, int32_t height);
    void Start(const RENDER::VIDEO_SETTINGS& settings);
    // Makes the renderer under the overrides as they stand, its display modes listed, without
    // starting it.
    void MakeOwner();
    // The owner MakeOwner makes; fixtures that need a fuller application stand-in give theirs.
    virtual std::unique_ptr<RENDER_OWNER> NewOwner() const { return std::make_unique<RENDER_OWNER>(); }

    RENDER::D9RENDER* Render() const { return owner->D9(); }
    IDirect3DDevice9* Device() const { return owner->D9()->pD3DDevice; }

    // Device calls, below the renderer: clear the whole back buffer, or one rectangle of it,
    // to an 0xAARRGGBB colour, and present.
    void ClearBackBuffer(D3DCOLOR color, const D3DRECT* rect = nullptr) const;
    void Present() const;
    // A device loss on the stand-in's loss hook, found at a presentation, and the renderer's
    // reset (D9RENDER::ResetDevice), which carries every registered resource and the cached
    // states through it.
    void LoseAndResetDevice() const;
    // What the device holds, read below the renderer's caches.
    DWORD DeviceRenderState(D3DRENDERSTATETYPE state) const;
    D3DVIEWPORT9 DeviceViewport() const;

    D3D9::AdapterOverrides overrides;
    std::unique_ptr<D3D9::ScopedAdapterOverrides> scoped;  // outlives the owner
    std::unique_ptr<RENDER_OWNER> owner;
};

// Makes a folder the current directory for a scope, as the player's own folder is when it
// writes screenshots.
class SCOPED_CURRENT_FOLDER {
public:
    explicit SCOPED_CURRENT_FOLDER(const std::string& folder);
    ~SCOPED_CURRENT_FOLDER();
    SCOPED_CURRENT_FOLDER(const SCOPED_CURRENT_FOLDER&) = delete;
    SCOPED_CURRENT_FOLDER& operator=(const SCOPED_CURRENT_FOLDER&) = delete;

private:
    std::string previous;
};

} // namespace TESTS
