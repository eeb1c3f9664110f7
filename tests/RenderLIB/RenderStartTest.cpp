// The Direct3D 9 renderer's start on the real device stand-in, headless: display modes, probing,
// mode selection, present parameters, antialiasing fallback, hardware rejection and the log.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "Platform/D3D9/Adapter.h"
#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/Window.h"
#include "Render/VertexFormats.h"
#include "HeadlessRender.h"
#include "RenderLIB/DX9/D9Render.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"
#include "support/RenderOwner.h"

namespace {

using RENDER::D9RENDER;
using RENDER::VIDEO_SETTINGS;
using testing::HasSubstr;
using testing::Not;

// A deterministic adapter whatever the machine: the fixture's 1024 x 768 desktop at 60 Hz and a
// few full-screen modes.
class RenderStartTest : public TESTS::HEADLESS_RENDER_TEST {
protected:
    void SetUp() override
    {
        overrides.modes = std::vector<D3DDISPLAYMODE>{
            {640, 480, 60, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_X8R8G8B8}, {1024, 768, 75, D3DFMT_X8R8G8B8},
            {800, 600, 70, D3DFMT_X8R8G8B8}, {800, 600, 80, D3DFMT_X8R8G8B8},  {800, 600, 85, D3DFMT_R5G6B5}};
    }

    // The renderer made, its modes listed and started as the application does, under the
    // overrides as they stand. Unlike the fixture's Start, it answers whether the start
    // succeeded: many tests here expect a refusal.
    bool Start(const VIDEO_SETTINGS& settings)
    {
        MakeOwner();
        return owner->Initialize(settings);
    }

    // Only the full-screen flag, size, depth and refresh are set and every other field keeps its
    // default; a width of zero still starts windowed, as the width-zero test shows.
    static VIDEO_SETTINGS FullScreen(int32_t width, int32_t height, int32_t bits, int32_t refresh)
    {
        VIDEO_SETTINGS settings;
        settings.bFullScreen = true;
        settings.nWidth = width;
        settings.nHeight = height;
        settings.nBitsPerPixel = bits;
        settings.nRefreshRate = refresh;
        return settings;
    }

    // The start failed and left nothing behind.
    void ExpectNothingStarted() const
    {
        // A refused start must drop back to the created state and release both the interface and
        // the device, so a later start begins from nothing.
        EXPECT_EQ(Render()->State, RENDER::RENDER_STATE_CREATED);
        EXPECT_EQ(Render()->pD3DDevice, nullptr);
        EXPECT_EQ(Render()->pD3D, nullptr);
    }
};

TEST_F(RenderStartTest, ListsTheFullScreenModesBeforeAnyWindowAndLeavesNoDevice)
{
    TESTS::LOG_CAPTURE log;
    // Making the owner alone, with no Initialize, already opens the runtime to list the modes and
    // then releases its interfaces again, as the ReleaseInterfaces line and the two null pointers
    // below show.
    MakeOwner();
    EXPECT_THAT(log.Text(), HasSubstr("d9: Direct3D 9.0 runtime is installed\n"));
    EXPECT_THAT(log.Text(), HasSubstr("d9: ReleaseInterfaces( this="));
    const std::vector<RENDER::DISPLAY_MODE>& modes = owner->DisplayModes;
    // Six modes are offered, but the 800 x 600 R5G6B5 one is dropped from the owner's list, which
    // keeps 32-bit modes only.
    ASSERT_EQ(modes.size(), 5u);  // the 32-bit ones only
    // Each row is width, height, refresh and index. The list is sorted by width, then by refresh,
    // and the index is the place in that sorted list: 800 x 600 at 70 Hz is fourth in SetUp yet
    // gets index 1.
    const int32_t expected[5][4] = {{640, 480, 60, 0}, {800, 600, 70, 1}, {800, 600, 80, 2}, {1024, 768, 60, 3},
                                    {1024, 768, 75, 4}};
    for (size_t i = 0; i < modes.size(); ++i) {
        EXPECT_EQ(modes[i].Width, expected[i][0]);
        EXPECT_EQ(modes[i].Height, expected[i][1]);
        EXPECT_EQ(modes[i].BitsPerPixel, 32);
        EXPECT_EQ(modes[i].RefreshRate, expected[i][2]);
        EXPECT_EQ(modes[i].Index, expected[i][3]);
    }
    // The desktop mode comes from the fixture, not from the offered list, so it carries index -1,
    // meaning no list entry.
    const RENDER::DISPLAY_MODE& current = owner->CurrentDisplayMode;
    EXPECT_EQ(current.Width, 1024);
    EXPECT_EQ(current.Height, 768);
    EXPECT_EQ(current.BitsPerPixel, 32);
    EXPECT_EQ(current.RefreshRate, 60);
    EXPECT_EQ(current.Index, -1);
    EXPECT_EQ(Render()->pD3D, nullptr);
    EXPECT_EQ(Render()->pD3DDevice, nullptr);
}

TEST_F(RenderStartTest, HeadlessWindowedStartDrawsIntoAnOffscreenBackBuffer)
{
    TESTS::LOG_CAPTURE log;
    // With the headless settings there is no window and the back buffer is the requested 64 x 48,
    // while the log still reports the 1024 x 768 desktop.
    ASSERT_TRUE(Start(TESTS::RENDER_OWNER::HeadlessSettings(64, 48)));
    const std::string& text = log.Text();
    // Each line must appear somewhere in the log; their order is not checked.
    for (const char* line : {"d9: Probing interfaces...\n", "d9: probing D3DDEVTYPE_HAL caps on D3DADAPTER_DEFAULT...\n",
                             "d9: VendorID = 0x", "d9: adapter=0 devtype=1 driver=[OpenGL ",
                             "d9: max active vertex lights (except sun): 7\n", "d9: ProbeInterfaces successed ( this=",
                             "\n\n\n-----------------------------------------\n\n", "d9: Activate( this=",
                             "d9: windowed mode (1024 x 768 x [D3DFMT_X8R8G8B8], 60 Hz); window (64 x 48)\n",
                             "d9: Frame buffer format:         D3DFMT_X8R8G8B8\n",
                             "d9: Depth/Stencil buffer format: D3DFMT_D24S8\n",
                             "d9: Multisample type:            D3DMULTISAMPLE_NONE\n",
                             "d9: Presentation flags:           LOCKABLE_BACKBUFFER\n",
                             "d9: Flags:  D3DCREATE_FPU_PRESERVE D3DCREATE_PUREDEVICE D3DCREATE_HARDWARE_VERTEXPROCESSING\n",
                             "d9caps: vertex shader version: 2.0 (FFFE0200)\n",
                             "d9caps: pixel shader version:  2.0 (FFFF0200)\n", "d9caps: Post Pixelshader Blending: 1\n",
                             "d9caps: std::max UserClipPlanes: 6\n", "d9caps: std::max vertex shader constant: 256\n",
                             "d9: setting default states\n", "\n\n-----------------------------------------\n\n\n",
                             "d9: Depth Of Field enable: 0, one pass: 0, refl: 1, frefl: 0\n"})
        EXPECT_THAT(text, HasSubstr(line));
    // A clean start writes no error line; warnings are written as error lines, as the antialiasing
    // fallback test shows.
    EXPECT_THAT(text, Not(HasSubstr("ERROR")));

    D9RENDER* render = Render();
    EXPECT_EQ(render->State, RENDER::RENDER_STATE_RUNNING);
    // rfind with a start position of 0 can only match at the front, so this is a starts-with
    // check.
    EXPECT_EQ(render->AdapterDescription.rfind("DirectX 9.0 ", 0), 0u);
    EXPECT_THAT(render->AdapterDescription, testing::EndsWith(" (HAL, 0) PURE GPU"));
    EXPECT_TRUE(render->bPureDevice);
    const D3DPRESENT_PARAMETERS& parameters = render->PresentationParameters;
    EXPECT_TRUE(parameters.Windowed);
    // No device window was given, so the handle stays null and the back buffer takes the requested
    // size rather than a client area.
    EXPECT_EQ(parameters.hDeviceWindow, nullptr);
    EXPECT_EQ(parameters.BackBufferWidth, 64u);
    EXPECT_EQ(parameters.BackBufferHeight, 48u);
    // Without antialiasing the back buffer is lockable; with antialiasing the flags are left
    // empty, as the fallback test's empty flags line shows.
    EXPECT_EQ(parameters.Flags, static_cast<DWORD>(D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL | D3DPRESENTFLAG_LOCKABLE_BACKBUFFER));
    // vsync is off in these settings, so frames present at once; the next test turns it on and
    // expects interval one.
    EXPECT_EQ(parameters.PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE));
    EXPECT_EQ(render->WindowRect.right, 64);
    EXPECT_EQ(render->WindowRect.bottom, 48);
    EXPECT_EQ(render->StencilBits, 8);
    EXPECT_EQ(render->FrameBuffer.ColorBits, 32);
    EXPECT_EQ(render->FrameBuffer.DepthBits, 24);
    EXPECT_EQ(render->FrameBuffer.StencilBits, 8);
    // The field is 8 while the log above reports 7, because the logged count leaves out the sun: 8
    // - 1 = 7.
    EXPECT_EQ(render->MaxActiveLights, 8);
    // The side comes from the machine's adapter limit, not from a fixed number, so the test
    // compares against that limit.
    EXPECT_EQ(render->MaxTextureSide, static_cast<int32_t>(D3D9::AdapterLimits().maxTextureSize));
    EXPECT_EQ(render->MaxVertexCount, 0x800000); // the device's MaxVertexIndex + 1
    // Items ask before they size a texture: never beyond the 8192 the 2D textures take, whatever
    // larger side the device reports.
    const int32_t side = std::min(render->MaxTextureSide, 8192);
    // The bound is inclusive: exactly side passes and side + 1 is refused. A zero second argument
    // is refused whatever the side.
    EXPECT_TRUE(RENDER::CanMakeTexture(*render, side, 1));
    EXPECT_EQ(RENDER::CanMakeTexture(*render, side + 1, 1), false);
    EXPECT_EQ(RENDER::CanMakeTexture(*render, 1, 0), false);
    // Vertex buffers take exactly 0x800000 vertices and refuse one more, matching MaxVertexCount.
    EXPECT_TRUE(RENDER::CanMakeVertexBuffer(*render, 2, 0x800000));
    EXPECT_EQ(RENDER::CanMakeVertexBuffer(*render, 2, 0x800001), false);

    D3DSURFACE_DESC backBuffer;
    // The back buffer surface must really have the requested width, and render target slot 0 must
    // point at it after the start.
    ASSERT_EQ(render->pBackBuffer->GetDesc(&backBuffer), D3D_OK);
    EXPECT_EQ(backBuffer.Width, 64u);
    EXPECT_EQ(render->pCurrentRenderTarget[0], render->pBackBuffer);
    D3DVIEWPORT9 viewport;
    // The viewport is set to the whole 64 x 48 back buffer.
    ASSERT_EQ(render->pD3DDevice->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.Width, 64u);
    EXPECT_EQ(viewport.Height, 48u);
    // Every vertex format from id 1 up must have a declaration after the start; id 0 is not
    // checked.
    for (int32_t id = 1; id < RENDER::VB_FORMAT_COUNT; ++id)
        EXPECT_NE(render->GetVertexDeclaration(id), nullptr) << id;
    // Probing knows the 16-bit mode too; record i has index i.
    ASSERT_EQ(render->DisplayModes.size(), 6u);
    // Unlike the owner's list, the renderer keeps the 16-bit mode too, at the end.
    EXPECT_EQ(render->DisplayModes[5].BitsPerPixel, 16);
    EXPECT_EQ(render->DisplayModes[5].Index, 5);
}

TEST_F(RenderStartTest, VerticalSyncPresentsWithIntervalOne)
{
    VIDEO_SETTINGS settings = TESTS::RENDER_OWNER::HeadlessSettings(16, 16);
    settings.bVSync = true;
    ASSERT_TRUE(Start(settings));
    EXPECT_EQ(Render()->PresentationParameters.PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_ONE));
}

TEST_F(RenderStartTest, FullScreenTakesTheModeWithTheNearestRefreshRate)
{
    struct CASE {
        int32_t Width, Height, Bits, Refresh;
        UINT TakenRefresh;
        D3DFORMAT Format;
        bool Exact;
    };
    // Each case traced: 85 Hz wanted with 60 and 75 offered gives |85-75| = 10 against 25, so 75
    // is taken. 75 Hz with 70 and 80 is 5 either way, so the first, 70, is taken. The 16-bit 800 x
    // 600 mode exists only at 85 Hz, so 85 is taken.
    const CASE cases[] = {
        {1024, 768, 32, 85, 75, D3DFMT_X8R8G8B8, false},  // 60 and 75 offered: 75 is nearer
        {1024, 768, 32, 60, 60, D3DFMT_X8R8G8B8, true},
        {800, 600, 32, 75, 70, D3DFMT_X8R8G8B8, false},   // 70 and 80 tie: the first wins
        {800, 600, 16, 60, 85, D3DFMT_R5G6B5, false},
    };
    for (const CASE& c : cases) {
        // Each case has its own log capture and its own start, so lines from one case cannot
        // satisfy the next.
        TESTS::LOG_CAPTURE log;
        ASSERT_TRUE(Start(FullScreen(c.Width, c.Height, c.Bits, c.Refresh))) << c.Width << " @ " << c.Refresh;
        const std::string noSuchMode = "d9: No such mode: " + std::to_string(c.Width) + " x " +
                                       std::to_string(c.Height) + " x " + std::to_string(c.Bits) + " @ " +
                                       std::to_string(c.Refresh) + " Hz\n";
        const std::string selected = "d9: Selected mode: " + std::to_string(c.Width) + " x " +
                                     std::to_string(c.Height) + " x " + std::to_string(c.Bits) + " @ " +
                                     std::to_string(c.TakenRefresh) + " Hz\n";
        const std::string text = log.Text();
        if (c.Exact) {
            // An exact match must not log the miss; the Selected line is not checked here.
            EXPECT_THAT(text, Not(HasSubstr("No such mode")));
        } else {
            EXPECT_THAT(text, HasSubstr(noSuchMode));
            EXPECT_THAT(text, HasSubstr(selected));
        }
        // The switching line names the format of the mode actually taken: R5G6B5 for the 16-bit
        // case, X8R8G8B8 otherwise.
        const std::string formatName = c.Format == D3DFMT_R5G6B5 ? "D3DFMT_R5G6B5" : "D3DFMT_X8R8G8B8";
        EXPECT_THAT(text, HasSubstr("d9: switching to fullscreen mode (" + std::to_string(c.Width) + " x " +
                                    std::to_string(c.Height) + " x [" + formatName + "], " +
                                    std::to_string(c.TakenRefresh) + " Hz)\n"));
        const D3DPRESENT_PARAMETERS& parameters = Render()->PresentationParameters;
        EXPECT_FALSE(parameters.Windowed);
        EXPECT_EQ(parameters.BackBufferWidth, static_cast<UINT>(c.Width));
        EXPECT_EQ(parameters.BackBufferFormat, c.Format);
        EXPECT_EQ(parameters.FullScreen_RefreshRateInHz, c.TakenRefresh);
        EXPECT_EQ(Render()->WindowRect.right, c.Width);
        EXPECT_EQ(Render()->WindowRect.bottom, c.Height);
        D3DDISPLAYMODE shown;
        // The device must really show the chosen refresh, not just hold it in the present
        // parameters.
        ASSERT_EQ(Render()->pD3DDevice->GetDisplayMode(0, &shown), D3D_OK);
        EXPECT_EQ(shown.RefreshRate, c.TakenRefresh);
    }
}

TEST_F(RenderStartTest, FullScreenInAMissingSizeListsTheModesAndFails)
{
    TESTS::LOG_CAPTURE log;
    // No offered mode is 1280 x 1024 at any refresh, so there is nothing near to take: a refresh
    // can be moved, but size and depth must match.
    EXPECT_FALSE(Start(FullScreen(1280, 1024, 32, 60)));
    const std::string& text = log.Text();
    EXPECT_THAT(text, HasSubstr("d9: No such mode: 1280 x 1024 x 32 @ 60 Hz\n"));
    EXPECT_THAT(text, Not(HasSubstr("Selected mode")));
    EXPECT_THAT(text, HasSubstr("Available modes:\n"));
    // The full list, 16-bit mode included, is printed on a miss, with each index shown twice.
    EXPECT_THAT(text, HasSubstr("  0 (  0):  640 x  480 x 32 [D3DFMT_X8R8G8B8],  60 Hz\n"));
    EXPECT_THAT(text, HasSubstr("  5 (  5):  800 x  600 x 16 [D3DFMT_R5G6B5],  85 Hz\n"));
    EXPECT_THAT(text, HasSubstr("Failed to init Render\n"));
    // A mode miss refuses the start and leaves nothing behind, unlike a device failure, which is
    // fatal.
    ExpectNothingStarted();
}

TEST_F(RenderStartTest, WidthZeroRunsWindowedWhateverTheFullScreenFlag)
{
    TESTS::LOG_CAPTURE log;
    // The full-screen flag and the 85 Hz are both ignored because the width is zero.
    ASSERT_TRUE(Start(FullScreen(0, 768, 32, 85)));
    EXPECT_TRUE(Render()->PresentationParameters.Windowed);
    // No list entry is chosen in windowed mode.
    EXPECT_EQ(Render()->DisplayModeIndex, -1);
    // No window and no mode size: the off-screen back buffer takes the desktop's size.
    EXPECT_EQ(Render()->PresentationParameters.BackBufferWidth, 1024u);
    EXPECT_THAT(log.Text(), HasSubstr("d9: windowed mode (1024 x 768 x [D3DFMT_X8R8G8B8], 60 Hz); window (1024 x 768)\n"));
    // Not even the word fullscreen may appear in the log.
    EXPECT_THAT(log.Text(), Not(HasSubstr("fullscreen")));
}

TEST_F(RenderStartTest, SixteenBitDesktopGivesASixteenBitBackBuffer)
{
    // The windowed back buffer follows the desktop's format, so a 5-6-5 desktop gives a 16-bit
    // frame buffer with 5 red and 6 green bits.
    overrides.desktopMode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_R5G6B5};
    TESTS::LOG_CAPTURE log;
    ASSERT_TRUE(Start(TESTS::RENDER_OWNER::HeadlessSettings(32, 32)));
    EXPECT_EQ(Render()->PresentationParameters.BackBufferFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(Render()->FrameBuffer.ColorBits, 16);
    EXPECT_EQ(Render()->FrameBuffer.RedBits, 5);
    EXPECT_EQ(Render()->FrameBuffer.GreenBits, 6);
    EXPECT_THAT(log.Text(), HasSubstr("d9: Frame buffer format:         D3DFMT_R5G6B5\n"));
}

TEST_F(RenderStartTest, RefusedAntialiasingFallsBackToNoneWithTheWarning)
{
    overrides.refusedMultisampleTypes = {D3DMULTISAMPLE_6_SAMPLES};
    VIDEO_SETTINGS settings = TESTS::RENDER_OWNER::HeadlessSettings(32, 32);
    // Level 3 asks for twice as many samples, 6, which the adapter is made to refuse below.
    settings.nAntialiasing = 3;
    TESTS::LOG_CAPTURE log;
    ASSERT_TRUE(Start(settings));
    // The warning is written as an error line, which is why the clean start forbids ERROR.
    EXPECT_THAT(log.Text(), HasSubstr("ERROR (")) << "the warning is an error line";
    EXPECT_THAT(log.Text(), HasSubstr("d9: PC D3D: WARNING: multisample type D3DMULTISAMPLE_6_SAMPLES is not "
                                      "supported, FSAA_NONE is enforced\n"));
    EXPECT_THAT(log.Text(), HasSubstr("d9: Multisample type:            D3DMULTISAMPLE_NONE\n"));
    // The flags were chosen for an antialiased back buffer: it is not lockable.
    EXPECT_THAT(log.Text(), HasSubstr("d9: Presentation flags:          \n"));
    EXPECT_EQ(Render()->Antialiasing, 0);
    EXPECT_EQ(Render()->VideoSettings.nAntialiasing, 0);
    // The renderer keeps its own copy of the settings, and only that copy is lowered to zero.
    EXPECT_EQ(owner->VideoSettings.nAntialiasing, 3);  // the caller's record is never written
    EXPECT_EQ(Render()->PresentationParameters.MultiSampleType, D3DMULTISAMPLE_NONE);
    // The device render state follows the fallback too: antialiasing off.
    EXPECT_EQ(DeviceRenderState(D3DRS_MULTISAMPLEANTIALIAS), 0u);
}

TEST_F(RenderStartTest, AcceptedAntialiasingKeepsItsSampleCount)
{
    const std::vector<UINT>& counts = D3D9::AdapterLimits().sampleCounts;
    // The first even sample count of at most 16 that the adapter offers is taken; its level is
    // half of it, so 4 samples gives level 2.
    const auto even = std::find_if(counts.begin(), counts.end(), [](UINT n) { return n % 2 == 0 && n <= 16; });
    // Adapters with no even count cannot express any level, so the test is skipped.
    if (even == counts.end())
        GTEST_SKIP() << "no even sample count";
    VIDEO_SETTINGS settings = TESTS::RENDER_OWNER::HeadlessSettings(32, 32);
    settings.nAntialiasing = static_cast<int32_t>(*even / 2);
    ASSERT_TRUE(Start(settings));
    EXPECT_EQ(Render()->PresentationParameters.MultiSampleType, static_cast<D3DMULTISAMPLE_TYPE>(*even));
    EXPECT_EQ(Render()->Antialiasing, settings.nAntialiasing);
    EXPECT_EQ(DeviceRenderState(D3DRS_MULTISAMPLEANTIALIAS), 1u);
}

TEST_F(RenderStartTest, AntialiasingOutOfRangeAndARefusedPlainBackBufferStopTheProgram)
{
    VIDEO_SETTINGS settings = TESTS::RENDER_OWNER::HeadlessSettings(32, 32);
    // Level 9 lies outside the accepted range and stops the program through a failed assertion
    // instead of falling back.
    settings.nAntialiasing = 9;
    EXPECT_EQ(TESTS::ExpectFatal([&] { Start(settings); }), "Assertion failed (0)");
    // Refusing plain sampling leaves nothing to fall back to, so even level 0 is fatal.
    overrides.refusedMultisampleTypes = {D3DMULTISAMPLE_NONE};
    settings.nAntialiasing = 0;
    EXPECT_EQ(TESTS::ExpectFatal([&] { Start(settings); }),
              "Assertion failed (PresentationParameters.MultiSampleType!=D3DMULTISAMPLE_NONE)");
}

TEST_F(RenderStartTest, UnsuitableHardwareIsRejected)
{
    struct CASE {
        const char* Line;
        std::function<void(D3DCAPS9*)> Edit;
        std::set<D3DFORMAT> Refused;
    };
    // Each case breaks one capability or refuses one format, and each must be refused at probing
    // with its own line.
    const CASE cases[] = {
        {"d9: device does not support multitexturing. Sorry.\n", [](D3DCAPS9* c) { c->MaxSimultaneousTextures = 1; }, {}},
        {"d9: device requires square textures. Sorry.\n",
         [](D3DCAPS9* c) { c->TextureCaps |= D3DPTEXTURECAPS_SQUAREONLY; }, {}},
        {"d9: device has separate texture memories. Sorry.\n",
         [](D3DCAPS9* c) { c->DevCaps |= D3DDEVCAPS_SEPARATETEXTUREMEMORIES; }, {}},
        {"d9: device does not support alpha channel in textures. Sorry.\n",
         [](D3DCAPS9* c) { c->TextureCaps &= ~D3DPTEXTURECAPS_ALPHA; }, {}},
        {"d9: device does not support Gouraud shading. Sorry.\n",
         [](D3DCAPS9* c) { c->ShadeCaps &= ~D3DPSHADECAPS_COLORGOURAUDRGB; }, {}},
        {"d9: device does not support interpolated vertex alpha. Sorry.\n",
         [](D3DCAPS9* c) { c->ShadeCaps &= ~D3DPSHADECAPS_ALPHAGOURAUDBLEND; }, {}},
        {"d9: device does NOT support some or all S3 compressed texture formats. Sorry.\n", nullptr, {D3DFMT_DXT5}},
    };
    for (const CASE& c : cases) {
        // Both fields are reset on every pass, so one case's edit or refusal never carries into
        // the next; cases without an edit pass nullptr and cases without a refusal pass an empty
        // set.
        overrides.editCaps = c.Edit;
        overrides.refusedFormats = c.Refused;
        TESTS::LOG_CAPTURE log;
        EXPECT_FALSE(Start(TESTS::RENDER_OWNER::HeadlessSettings(32, 32))) << c.Line;
        EXPECT_THAT(log.Text(), HasSubstr(c.Line));
        // The refusal comes during probing, before its success line, and nothing is left started.
        EXPECT_THAT(log.Text(), Not(HasSubstr("ProbeInterfaces successed")));
        ExpectNothingStarted();
    }
    // The compressed formats are checked on both display formats, each refusal logged.
    overrides.editCaps = nullptr;
    overrides.refusedFormats = {D3DFMT_DXT5};
    TESTS::LOG_CAPTURE log;
    EXPECT_FALSE(Start(TESTS::RENDER_OWNER::HeadlessSettings(32, 32)));
    EXPECT_THAT(log.Text(), HasSubstr("d9: not supported texture format [D3DFMT_DXT5] for [D3DFMT_X8R8G8B8]\n"));
    EXPECT_THAT(log.Text(), HasSubstr("d9: not supported texture format [D3DFMT_DXT5] for [D3DFMT_R5G6B5]\n"));
}

TEST_F(RenderStartTest, TextureSizeConditionsAreOnlyReported)
{
    // A power-of-two texture limit is only logged; the start still succeeds.
    overrides.editCaps = [](D3DCAPS9* c) { c->TextureCaps |= D3DPTEXTURECAPS_POW2; };
    TESTS::LOG_CAPTURE log;
    EXPECT_TRUE(Start(TESTS::RENDER_OWNER::HeadlessSettings(32, 32)));
    EXPECT_THAT(log.Text(),
                HasSubstr("d9: device supports D3DPTEXTURECAPS_NONPOW2CONDITIONAL or D3DPTEXTURECAPS_POW2.\n"));
}

TEST_F(RenderStartTest, ShadersBelowModel2StopTheProgram)
{
    // D3DPS_VERSION(1, 4) is pixel shader model 1.4, below the 2.0 the renderer requires.
    overrides.editCaps = [](D3DCAPS9* c) { c->PixelShaderVersion = D3DPS_VERSION(1, 4); };
    TESTS::FATAL_CAPTURE fatal;
    TESTS::LOG_CAPTURE log;
    // A fatal error is thrown as CORE::FatalError; the capture keeps its message so it can be
    // checked below.
    EXPECT_THROW(Start(TESTS::RENDER_OWNER::HeadlessSettings(32, 32)), CORE::FatalError);
    EXPECT_EQ(fatal.Last().message, "The current version supports only shaders 2.0 or higher...\n");
    // The caps are logged before the refusal, so the low version shows in the log.
    EXPECT_THAT(log.Text(), HasSubstr("d9caps: pixel shader version:  1.4 (FFFF0104)\n"));
}

TEST_F(RenderStartTest, SoftwareLightsAndLargeTexturesAreLimited)
{
    overrides.editCaps = [](D3DCAPS9* c) {
        // An all-ones light count is treated as software lights: it is logged as 0 with
        // d9softlightsnum, and the field ends at 1.
        c->MaxActiveLights = 0xFFFFFFFF;
        // The texture side is the smaller of width and height: min(8192, 4096) = 4096.
        c->MaxTextureWidth = 8192;
        c->MaxTextureHeight = 4096;
    };
    TESTS::LOG_CAPTURE log;
    ASSERT_TRUE(Start(TESTS::RENDER_OWNER::HeadlessSettings(32, 32)));
    // The software light line must appear exactly twice.
    EXPECT_EQ(log.Count("d9: max active vertex lights (except sun): 0 (d9softlightsnum)\n"), 2u);
    EXPECT_THAT(log.Text(), HasSubstr("d9: max texture side: 4096\n"));
    EXPECT_EQ(Render()->MaxActiveLights, 1);
    EXPECT_EQ(Render()->MaxTextureSide, 4096);
    // The adapter limits record holds the same lowered values as the renderer's own fields.
    EXPECT_EQ(Render()->AdapterLimits.MaxTextureSide, 4096);
    EXPECT_EQ(Render()->AdapterLimits.MaxLights, 1);
}

TEST_F(RenderStartTest, DepthFormatIsTheFirstTheAdapterTakes)
{
    struct CASE {
        std::set<D3DFORMAT> Refused;
        std::set<D3DFORMAT> Unmatched;
        D3DFORMAT Chosen;
        int32_t DepthBits;
        const char* Line;
    };
    // The depth formats are tried in order D24S8, D32, D24X8. A refused format and a format that
    // does not match the back buffer are separate checks, each logged with its own wording.
    // Refusing D24S8 gives D32 with 32 depth bits; refusing D24S8 and leaving D32 unmatched gives
    // D24X8 with 24 bits.
    const CASE cases[] = {
        {{D3DFMT_D24S8}, {}, D3DFMT_D32, 32,
         "d9: not supported depth/stencil format [D3DFMT_D24S8] for [D3DFMT_X8R8G8B8][D3DFMT_X8R8G8B8]\n"},
        {{D3DFMT_D24S8}, {D3DFMT_D32}, D3DFMT_D24X8, 24,
         "d9: not matching depth/stencil format [D3DFMT_D32] for [D3DFMT_X8R8G8B8][D3DFMT_X8R8G8B8]\n"},
    };
    for (const CASE& c : cases) {
        overrides.refusedFormats = c.Refused;
        overrides.unmatchedDepthFormats = c.Unmatched;
        TESTS::LOG_CAPTURE log;
        ASSERT_TRUE(Start(TESTS::RENDER_OWNER::HeadlessSettings(32, 32)));
        EXPECT_THAT(log.Text(), HasSubstr(c.Line));
        EXPECT_EQ(Render()->PresentationParameters.AutoDepthStencilFormat, c.Chosen);
        // Neither chosen format has a stencil, so the stencil bits drop to zero.
        EXPECT_EQ(Render()->StencilBits, 0);
        EXPECT_EQ(Render()->FrameBuffer.DepthBits, c.DepthBits);
    }
}

// No depth format at all: the device cannot be made, and that is fatal.
TEST_F(RenderStartTest, ADeviceThatCannotBeMadeStopsTheProgram)
{
    // All four depth formats are refused, so none is chosen, the format stays unknown, and device
    // creation fails with the failed call's text as the fatal message.
    overrides.refusedFormats = {D3DFMT_D24S8, D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D16};
    EXPECT_EQ(TESTS::ExpectFatal([&] { Start(TESTS::RENDER_OWNER::HeadlessSettings(32, 32)); }),
              "d9: failed to [pD3D->CreateDevice(Adapter, DevType, VideoSettings.hWnd, dwDeviceCreationFlags, "
              "&PresentationParameters, &pD3DDeviceA)]: D3DERR_INVALIDCALL\n");
    // The renderer is still reachable after the fatal, with the format left unknown.
    EXPECT_EQ(Render()->PresentationParameters.AutoDepthStencilFormat, D3DFMT_UNKNOWN);
}

TEST_F(RenderStartTest, WithoutDirect3DTheStartFails)
{
    // Without the runtime, no modes can be listed and the start is refused rather than fatal.
    overrides.noRuntime = true;
    TESTS::LOG_CAPTURE log;
    EXPECT_FALSE(Start(TESTS::RENDER_OWNER::HeadlessSettings(32, 32)));
    EXPECT_THAT(log.Text(), HasSubstr("d9: Direct3D 9.0 is not installed (D3D9.DLL)\n"));
    EXPECT_THAT(log.Text(), HasSubstr("d9: No D3D9 interface found\n"));
    EXPECT_TRUE(owner->DisplayModes.empty());
    ExpectNothingStarted();
}

TEST_F(RenderStartTest, LowTextureMemoryIsASevereWarning)
{
    // 16u << 20 is 16,777,216 bytes, which is logged as 16 M and counts as too low.
    overrides.availableTextureMem = 16u << 20;
    TESTS::LOG_CAPTURE log;
    ASSERT_TRUE(Start(TESTS::RENDER_OWNER::HeadlessSettings(32, 32)));
    EXPECT_THAT(log.Text(), HasSubstr("d9caps: available texture mem: 16 M\n"));
    EXPECT_THAT(log.Text(), HasSubstr("d9caps: SEVERE WARNING: TOO LOW AVAILABLE VIDEO+AGP MEMORY.\n"));
}

TEST_F(RenderStartTest, DepthOfFieldNeedsPostShaderBlendingAndTwoTargets)
{
    struct CASE {
        std::function<void(D3DCAPS9*)> Edit;
        const char* Line;
    };
    // Depth of field is enabled in one pass only when blending after the pixel shader on multiple
    // targets is supported and at least two targets can be set at once; removing either turns it
    // off. The 64 x 48 test logged 0 because it never asked for it.
    const CASE cases[] = {
        {nullptr, "d9: Depth Of Field enable: 1, one pass: 1, refl: 1, frefl: 0\n"},
        {[](D3DCAPS9* c) { c->PrimitiveMiscCaps &= ~D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING; },
         "d9: Depth Of Field enable: 0, one pass: 0, refl: 1, frefl: 0\n"},
        {[](D3DCAPS9* c) { c->NumSimultaneousRTs = 1; }, "d9: Depth Of Field enable: 0, one pass: 0, refl: 1, frefl: 0\n"},
    };
    // Adapters with only one render target cannot pass the first case, so the whole test is
    // skipped before any start.
    if (D3D9::AdapterLimits().maxRenderTargets < 2)
        GTEST_SKIP() << "one render target only";
    for (const CASE& c : cases) {
        overrides.editCaps = c.Edit;
        VIDEO_SETTINGS settings = TESTS::RENDER_OWNER::HeadlessSettings(32, 32);
        settings.bDepthOfField = true;
        TESTS::LOG_CAPTURE log;
        ASSERT_TRUE(Start(settings));
        EXPECT_THAT(log.Text(), HasSubstr(c.Line));
    }
}

// A window of the platform layer: the back buffer takes its client area.
TEST_F(RenderStartTest, WindowedStartOnAWindowTakesItsClientArea)
{
    if (!Win32::DisplayAvailable())
        GTEST_SKIP() << "no window can be made here";
    Win32::WindowDesc desc;
    desc.width = 80;
    desc.height = 60;
    // An invisible window still has a client area of the requested size.
    desc.visible = false;
    std::string error;
    HWND window = Win32::CreatePlatformWindow(desc, &error);
    ASSERT_TRUE(window) << error;
    VIDEO_SETTINGS settings;
    // The settings stay windowed by default; only the device window is given.
    settings.hDeviceWindow = window;
    TESTS::LOG_CAPTURE log;
    ASSERT_TRUE(Start(settings));
    // The logged window size is the client area, which the back buffer then takes instead of a
    // requested size.
    EXPECT_THAT(log.Text(), HasSubstr("); window (80 x 60)\n"));
    EXPECT_EQ(Render()->PresentationParameters.hDeviceWindow, window);
    EXPECT_EQ(Render()->PresentationParameters.BackBufferWidth, 80u);
    // The client rectangle is checked by width and height, not by its corner values alone.
    EXPECT_EQ(Render()->WindowRect.right - Render()->WindowRect.left, 80);
    EXPECT_EQ(Render()->WindowRect.bottom - Render()->WindowRect.top, 60);
    // The renderer is torn down first so that its device is gone before the window it presents to
    // is destroyed.
    owner.reset();
    EXPECT_TRUE(DestroyWindow(window));
}

} // namespace
