// The render interface's initial state, the renderer factory, and the light record's counted
// projection map.

#include <gtest/gtest.h>

#include <memory>

#include "Render/RenderInterface.h"

namespace {

using namespace RENDER;

// The factory returns a renderer still in its created state, with the default viewport, the
// default matrices and 640x480x32 at 85 Hz.
TEST(RenderInterface, TheFactoryMakesARendererInItsInitialState)
{
    std::unique_ptr<RENDER_INTERFACE> render(CreateRenderer());
    ASSERT_TRUE(render);
    EXPECT_EQ(render->State, RENDER_STATE_CREATED);
    EXPECT_TRUE(render->bPersistingDisplay);
    EXPECT_FALSE(render->bSceneBegun);
    EXPECT_EQ(render->SamplerAnisotropy, 4);
    EXPECT_EQ(render->Viewport.Left, -1.0f);
    EXPECT_EQ(render->Viewport.Bottom, -1.0f);
    EXPECT_EQ(render->Viewport.MaxZ, 1.0f);
    EXPECT_EQ(render->Projection.m[2][2], 1.0f);
    EXPECT_EQ(render->View.m[3][3], 1.0f);
    EXPECT_EQ(render->VideoSettings.nWidth, 640);
    EXPECT_EQ(render->VideoSettings.nHeight, 480);
    EXPECT_EQ(render->VideoSettings.nBitsPerPixel, 32);
    EXPECT_EQ(render->VideoSettings.nRefreshRate, 85);
    EXPECT_TRUE(render->VideoSettings.bShowStartDialog);
    EXPECT_EQ(render->VideoSettings.hDeviceWindow, nullptr);
}

// A texture type used only for its reference count; the overrides return fixed values.
class COUNTED_TEXTURE : public TEXTURE {
public:
    void Bind(int32_t) override {}
    int32_t GetFormat() override { return 6; }
    int32_t GetLevels() override { return 1; }
    std::string GetPurpose() override { return "light map"; }
};

// The textures start at a count of 1 after the test's AddRef. Assigning one to a LIGHT's
// projection map and copying the light each add a reference. Assigning over a light gives the old
// map back, and self-assignment leaves the count unchanged.
TEST(RenderInterface, LightCopiesShareTheirProjectionMap)
{
    COUNTED_TEXTURE* first = new COUNTED_TEXTURE;
    COUNTED_TEXTURE* second = new COUNTED_TEXTURE;
    first->AddRef();
    second->AddRef();
    {
        LIGHT light;
        light.Type = LIGHT_PROJECTED;
        light.pProjectionMap = first;
        LIGHT copy(light);
        EXPECT_EQ(first->GetRefs(), 3u);
        EXPECT_EQ(copy.Type, LIGHT_PROJECTED);
        LIGHT other;
        other.pProjectionMap = second;
        copy = other;
        EXPECT_EQ(first->GetRefs(), 2u);
        EXPECT_EQ(second->GetRefs(), 3u);
        const LIGHT& itself = copy;
        // Copying a light onto itself must not release the map before adding it back.
        copy = itself;
        EXPECT_EQ(second->GetRefs(), 3u);
    }
    // Both lights have been destroyed, so only the test's own references remain; the Release calls
    // free the textures.
    EXPECT_EQ(first->GetRefs(), 1u);
    EXPECT_EQ(second->GetRefs(), 1u);
    first->Release();
    second->Release();
}

} // namespace
