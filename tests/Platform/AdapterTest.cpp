// The adapter: identifier, display modes, caps answered from OpenGL, format and multisample
// checks, device creation with its present parameters, and the test overrides.

#include <gtest/gtest.h>

#include <cstring>

#include "support/DeviceTestSupport.h"
#include "Platform/D3D9/Adapter.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/Window.h"

namespace PlatformTest {
namespace {

using D3D9::AdapterOverrides;
using D3D9::ScopedAdapterOverrides;

// Fixture that gives each test a fresh IDirect3D9 object. SetUp asserts that creation succeeded,
// so a missing runtime fails the test at the start instead of at the first call.
class AdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d3d_.reset(Direct3DCreate9(D3D_SDK_VERSION));
    ASSERT_TRUE(d3d_);
  }

  // A device of these present parameters, or the failure's result.
  HRESULT Create(D3DPRESENT_PARAMETERS params, ComPtr<IDirect3DDevice9>* device = nullptr) {
    IDirect3DDevice9* raw = nullptr;
    const HRESULT result =
        d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                           &raw);
    // Ownership: when the caller asks for the device, it takes the created pointer. Otherwise any
    // device made is released at once, so result-only callers leak nothing.
    if (device) {
      device->reset(raw);
    } else if (raw) {
      raw->Release();
    }
    // A failing CreateDevice must leave the out pointer null.
    if (FAILED(result)) {
      EXPECT_EQ(raw, nullptr);
    }
    return result;
  }

  // Baseline that the present-parameter cases change one field at a time: a windowed discard swap
  // chain with an automatic D24S8 depth buffer. BackBufferFormat stays D3DFMT_UNKNOWN (zero), and
  // the control device at the end of PresentParametersAreCheckedAsDirect3DChecksThem shows that it
  // then takes the desktop format.
  static D3DPRESENT_PARAMETERS Windowed(UINT width, UINT height) {
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    return params;
  }

  // Created in SetUp before any test installs overrides. ModesAreListedPerFormatInOrder makes its
  // own IDirect3D9 after installing them instead of using this one.
  ComPtr<IDirect3D9> d3d_;
};

TEST_F(AdapterTest, IdentifierNamesTheOpenGlImplementation) {
  D3DADAPTER_IDENTIFIER9 identifier;
  ASSERT_EQ(d3d_->GetAdapterIdentifier(0, D3DENUM_WHQL_LEVEL, &identifier), D3D_OK);
  // The description is the GL renderer string as the adapter limits report it.
  EXPECT_EQ(std::string(identifier.Description), D3D9::AdapterLimits().renderer);
  EXPECT_EQ(std::strncmp(identifier.Driver, "OpenGL ", 7), 0);
  // "4.5 (Core Profile) Mesa ..." and the like: the GL version is the driver version's high part.
  EXPECT_GE(static_cast<uint32_t>(identifier.DriverVersion.HighPart) >> 16, 3u);
  // Only adapter 0 exists, so index 1 is rejected.
  EXPECT_EQ(d3d_->GetAdapterIdentifier(1, 0, &identifier), D3DERR_INVALIDCALL);
}

TEST_F(AdapterTest, CapsComeFromOpenGlAndOfferShaderModel2) {
  D3DCAPS9 caps;
  ASSERT_EQ(d3d_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  const D3D9::GlLimits& limits = D3D9::AdapterLimits();
  EXPECT_EQ(caps.MaxTextureWidth, limits.maxTextureSize);
  EXPECT_EQ(caps.MaxTextureHeight, limits.maxTextureSize);
  EXPECT_EQ(caps.NumSimultaneousRTs, limits.maxRenderTargets);
  EXPECT_EQ(caps.VertexShaderVersion, static_cast<DWORD>(D3DVS_VERSION(2, 0)));
  EXPECT_EQ(caps.PixelShaderVersion, static_cast<DWORD>(D3DPS_VERSION(2, 0)));
  EXPECT_EQ(caps.MaxUserClipPlanes, 6u);  // GL 3.3 has at least 8 clip distances; Direct3D's six are all there
  EXPECT_EQ(caps.MaxAnisotropy, static_cast<DWORD>(limits.maxAnisotropy));
  // The anisotropy raster cap is set exactly when GL allows more than 1x filtering.
  EXPECT_EQ((caps.RasterCaps & D3DPRASTERCAPS_ANISOTROPY) != 0, limits.maxAnisotropy > 1.0f);
  EXPECT_TRUE(caps.StencilCaps & D3DSTENCILCAPS_TWOSIDED);
  EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_ALPHA);
  // Non-square and non-power-of-two textures are allowed, so neither restriction bit may be set.
  EXPECT_FALSE(caps.TextureCaps & (D3DPTEXTURECAPS_SQUAREONLY | D3DPTEXTURECAPS_POW2));
  EXPECT_FALSE(caps.DevCaps & D3DDEVCAPS_SEPARATETEXTUREMEMORIES);
  EXPECT_GE(caps.MaxSimultaneousTextures, 2u);
  // Only the HAL device type is offered.
  EXPECT_EQ(d3d_->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3DERR_INVALIDCALL);
}

TEST_F(AdapterTest, ForcedCapsReachTheAdapterAndEveryDevice) {
  AdapterOverrides overrides;
  // The callback edits the caps after they are built from the GL limits.
  overrides.editCaps = [](D3DCAPS9* caps) {
    caps->MaxSimultaneousTextures = 1;
    caps->PixelShaderVersion = D3DPS_VERSION(1, 4);
  };
  // The overrides hold until scoped is destroyed at the end of the test. They reach both the
  // adapter's GetDeviceCaps and the devices created meanwhile.
  ScopedAdapterOverrides scoped(overrides);
  D3DCAPS9 caps;
  ASSERT_EQ(d3d_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_EQ(caps.MaxSimultaneousTextures, 1u);
  ComPtr<IDirect3DDevice9> device;
  ASSERT_EQ(Create(Windowed(8, 8), &device), D3D_OK);
  ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
  EXPECT_EQ(caps.PixelShaderVersion, static_cast<DWORD>(D3DPS_VERSION(1, 4)));
}

TEST_F(AdapterTest, ModesAreListedPerFormatInOrder) {
  AdapterOverrides overrides;
  // The modes are given unsorted and with two formats mixed, so the test can check both filtering
  // by format and ordering.
  overrides.modes = std::vector<D3DDISPLAYMODE>{{1024, 768, 75, D3DFMT_X8R8G8B8},
                                                {800, 600, 60, D3DFMT_R5G6B5},
                                                {1024, 768, 60, D3DFMT_X8R8G8B8},
                                                {640, 480, 60, D3DFMT_X8R8G8B8}};
  ScopedAdapterOverrides scoped(overrides);
  ComPtr<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
  // Three of the four modes are X8R8G8B8 and one is R5G6B5; the counts are kept per format.
  ASSERT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 3u);
  ASSERT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_R5G6B5), 1u);
  EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_X1R5G5B5), 0u);
  EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 0u);  // not a display format
  // Listing sorts by width, then height, then refresh rate. The input order 1024@75, 1024@60,
  // 640@60 comes back as 640@60, 1024@60, 1024@75.
  const UINT expected[3][3] = {{640, 480, 60}, {1024, 768, 60}, {1024, 768, 75}};
  for (UINT i = 0; i < 3; ++i) {
    D3DDISPLAYMODE mode;
    ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, expected[i][0]);
    EXPECT_EQ(mode.Height, expected[i][1]);
    EXPECT_EQ(mode.RefreshRate, expected[i][2]);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
  }
  D3DDISPLAYMODE mode;
  // Index 3 equals the count and is out of range.
  EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 3, &mode), D3DERR_INVALIDCALL);
}

// Without a display (SDL's offscreen driver counts as none) the adapter offers common modes,
// among them the 1024 x 768 desktop at 60 and 75 Hz.
TEST_F(AdapterTest, WithoutDisplayTheFixedModesAndDesktopAreOffered) {
  Win32::DisplayMode desktop;
  // The fixed modes apply only when no desktop mode can be read.
  if (Win32::GetDesktopDisplayMode(&desktop)) GTEST_SKIP() << "a display is there";
  D3DDISPLAYMODE current;
  ASSERT_EQ(d3d_->GetAdapterDisplayMode(0, &current), D3D_OK);
  EXPECT_EQ(current.Width, 1024u);
  EXPECT_EQ(current.Height, 768u);
  EXPECT_EQ(current.Format, D3DFMT_X8R8G8B8);
  int rates = 0;
  for (UINT i = 0; i < d3d_->GetAdapterModeCount(0, D3DFMT_X8R8G8B8); ++i) {
    D3DDISPLAYMODE mode;
    ASSERT_EQ(d3d_->EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, &mode), D3D_OK);
    // Bitmask of the rates seen at 1024 x 768: 1 for 60 Hz, 2 for 75 Hz, 4 for any other rate.
    // Expecting exactly 3 means both 60 and 75 Hz are there and no other rate is.
    if (mode.Width == 1024 && mode.Height == 768) rates |= mode.RefreshRate == 60 ? 1 : mode.RefreshRate == 75 ? 2 : 4;
  }
  EXPECT_EQ(rates, 3);
  EXPECT_GT(d3d_->GetAdapterModeCount(0, D3DFMT_R5G6B5), 0u);
}

TEST_F(AdapterTest, FormatChecks) {
  struct Case {
    const char* what;
    DWORD usage;
    D3DRESOURCETYPE type;
    D3DFORMAT format;
    HRESULT expected;
  };
  // The DXT cases follow whether GL reports S3TC support, so the expectation adapts to the
  // machine.
  const HRESULT s3tc = D3D9::AdapterLimits().s3tc ? D3D_OK : D3DERR_NOTAVAILABLE;
  const Case cases[] = {
      {"DXT1 texture", 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, s3tc},
      {"DXT5 texture", 0, D3DRTYPE_TEXTURE, D3DFMT_DXT5, s3tc},
      {"A8R8G8B8 render target", D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
      {"D24S8 depth surface", D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8, D3D_OK},
      {"D24S8 without depth usage", 0, D3DRTYPE_TEXTURE, D3DFMT_D24S8, D3DERR_NOTAVAILABLE},
      {"A8R8G8B8 as depth", D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
      {"DXT1 render target", D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
      {"unknown format", 0, D3DRTYPE_TEXTURE, D3DFMT_P8, D3DERR_NOTAVAILABLE},
  };
  // Every case is checked against the display format X8R8G8B8. The message names the case that
  // failed.
  for (const Case& c : cases)
    EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.format), c.expected)
        << c.what;
  EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8),
            D3DERR_NOTAVAILABLE);  // an adapter format must be a display format

  // Full screen (bWindowed FALSE) accepts A8R8G8B8 on an X8R8G8B8 display, and X1R5G5B5 on itself.
  EXPECT_EQ(d3d_->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, FALSE), D3D_OK);
  EXPECT_EQ(d3d_->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5, FALSE), D3D_OK);
  // R5G6B5 on an X8R8G8B8 display is refused full screen but accepted windowed. A8R8G8B8 is
  // refused as a display format even windowed.
  EXPECT_EQ(d3d_->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, FALSE), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(d3d_->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, TRUE), D3D_OK);
  EXPECT_EQ(d3d_->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, TRUE), D3DERR_NOTAVAILABLE);
  // D16 matches the X8R8G8B8 target, while a colour format in the depth position does not.
  EXPECT_EQ(d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D16), D3D_OK);
  EXPECT_EQ(d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8),
            D3DERR_NOTAVAILABLE);

  // The two lists act on different checks. D24S8, accepted in the unoverridden cases, is now
  // refused by CheckDeviceFormat. D32 still passes CheckDeviceFormat but fails
  // CheckDepthStencilMatch.
  AdapterOverrides overrides;
  overrides.refusedFormats = {D3DFMT_D24S8};
  overrides.unmatchedDepthFormats = {D3DFMT_D32};
  ScopedAdapterOverrides scoped(overrides);
  EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                    D3DFMT_D24S8),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                    D3DFMT_D32),
            D3D_OK);
  EXPECT_EQ(d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D32),
            D3DERR_NOTAVAILABLE);
}

TEST_F(AdapterTest, MultisampleTypesFollowTheSampleCountsOfOpenGl) {
  DWORD levels = 0;
  ASSERT_EQ(d3d_->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_NONE, &levels),
            D3D_OK);
  // Without multisampling there is exactly one quality level.
  EXPECT_EQ(levels, 1u);
  const std::vector<UINT>& counts = D3D9::AdapterLimits().sampleCounts;
  // D3DMULTISAMPLE_TYPE values 2 to 16 equal their sample counts. Each one must be offered exactly
  // when GL lists that count.
  for (UINT samples = 2; samples <= 16; ++samples) {
    const bool offered = std::find(counts.begin(), counts.end(), samples) != counts.end();
    EXPECT_EQ(d3d_->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                               static_cast<D3DMULTISAMPLE_TYPE>(samples), &levels),
              offered ? D3D_OK : D3DERR_NOTAVAILABLE)
        << samples << " samples";
  }
  // DXT1 is no render-target format, so even D3DMULTISAMPLE_NONE is refused.
  EXPECT_EQ(d3d_->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_DXT1, TRUE, D3DMULTISAMPLE_NONE, &levels),
            D3DERR_NOTAVAILABLE);
  // Without any GL sample count there is no type to refuse.
  if (counts.empty()) return;
  const auto first = static_cast<D3DMULTISAMPLE_TYPE>(counts.front());
  AdapterOverrides overrides;
  // Refusing a type the adapter would otherwise offer makes the check fail for it.
  overrides.refusedMultisampleTypes = {first};
  ScopedAdapterOverrides scoped(overrides);
  EXPECT_EQ(d3d_->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, first, &levels),
            D3DERR_NOTAVAILABLE);
}

TEST_F(AdapterTest, PresentParametersAreCheckedAsDirect3DChecksThem) {
  struct Case {
    const char* what;
    void (*change)(D3DPRESENT_PARAMETERS*);
    HRESULT expected;
  };
  // Invalid parameters give D3DERR_INVALIDCALL. An unsupported back buffer format gives
  // D3DERR_NOTAVAILABLE.
  const Case cases[] = {
      {"no swap effect", [](D3DPRESENT_PARAMETERS* p) { p->SwapEffect = static_cast<D3DSWAPEFFECT>(0); },
       D3DERR_INVALIDCALL},
      {"four back buffers", [](D3DPRESENT_PARAMETERS* p) { p->BackBufferCount = 4; }, D3DERR_INVALIDCALL},
      {"windowed with a refresh rate", [](D3DPRESENT_PARAMETERS* p) { p->FullScreen_RefreshRateInHz = 60; },
       D3DERR_INVALIDCALL},
      {"interval two", [](D3DPRESENT_PARAMETERS* p) { p->PresentationInterval = D3DPRESENT_INTERVAL_TWO; },
       D3DERR_INVALIDCALL},
      {"no size and no window", [](D3DPRESENT_PARAMETERS* p) { p->BackBufferWidth = 0; }, D3DERR_INVALIDCALL},
      {"colour format as depth", [](D3DPRESENT_PARAMETERS* p) { p->AutoDepthStencilFormat = D3DFMT_X8R8G8B8; },
       D3DERR_INVALIDCALL},
      {"back buffer not shown", [](D3DPRESENT_PARAMETERS* p) { p->BackBufferFormat = D3DFMT_DXT1; },
       D3DERR_NOTAVAILABLE},
      {"lockable multisampled back buffer",
       [](D3DPRESENT_PARAMETERS* p) {
         p->MultiSampleType = D3DMULTISAMPLE_NONMASKABLE;
         p->Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
       },
       D3DERR_INVALIDCALL},
      {"multisample quality out of range", [](D3DPRESENT_PARAMETERS* p) { p->MultiSampleQuality = 1; },
       D3DERR_INVALIDCALL},
      {"full screen in a missing mode",
       [](D3DPRESENT_PARAMETERS* p) {
         p->Windowed = FALSE;
         p->BackBufferFormat = D3DFMT_X8R8G8B8;
         // No listed mode is 1000 pixels wide.
         p->BackBufferWidth = 1000;
       },
       D3DERR_INVALIDCALL},
      {"full screen without a format", [](D3DPRESENT_PARAMETERS* p) { p->Windowed = FALSE; }, D3DERR_INVALIDCALL},
  };
  for (const Case& c : cases) {
    D3DPRESENT_PARAMETERS params = Windowed(16, 16);
    c.change(&params);
    // Create is called without an out pointer, so any device a case makes is released at once.
    EXPECT_EQ(Create(params), c.expected) << c.what;
  }
  // The control: the unchanged parameters make a device, with Direct3D's filled-in values.
  D3DPRESENT_PARAMETERS params = Windowed(16, 16);
  IDirect3DDevice9* raw = nullptr;
  // The parameters are passed by address, so CreateDevice writes the filled-in values back: a
  // BackBufferCount of 0 becomes 1, and the unknown format becomes the desktop's.
  ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &params, &raw), D3D_OK);
  ComPtr<IDirect3DDevice9> device(raw);
  EXPECT_EQ(params.BackBufferCount, 1u);
  D3DDISPLAYMODE desktop;
  ASSERT_EQ(d3d_->GetAdapterDisplayMode(0, &desktop), D3D_OK);
  EXPECT_EQ(params.BackBufferFormat, desktop.Format);
}

TEST_F(AdapterTest, RefusedMultisampleTypeRefusesTheDevice) {
  if (D3D9::AdapterLimits().sampleCounts.empty()) GTEST_SKIP() << "no multisampling";
  const auto type = static_cast<D3DMULTISAMPLE_TYPE>(D3D9::AdapterLimits().sampleCounts.front());
  D3DPRESENT_PARAMETERS params = Windowed(16, 16);
  params.MultiSampleType = type;
  // Without overrides the first GL sample count makes a device.
  EXPECT_EQ(Create(params), D3D_OK);
  AdapterOverrides overrides;
  overrides.refusedMultisampleTypes = {type};
  ScopedAdapterOverrides scoped(overrides);
  // Refused through the override, the same parameters fail device creation with
  // D3DERR_INVALIDCALL, not the D3DERR_NOTAVAILABLE that CheckDeviceMultiSampleType gives.
  EXPECT_EQ(Create(params), D3DERR_INVALIDCALL);
}

TEST_F(AdapterTest, HeadlessFullScreenTakesTheModeSize) {
  AdapterOverrides overrides;
  // Two modes of one size that differ only in refresh rate. They show that full screen picks the
  // mode with the requested rate, not the first one listed.
  overrides.modes = std::vector<D3DDISPLAYMODE>{{320, 200, 70, D3DFMT_X8R8G8B8}, {320, 200, 60, D3DFMT_X8R8G8B8}};
  ScopedAdapterOverrides scoped(overrides);
  D3DPRESENT_PARAMETERS params = Windowed(320, 200);
  params.Windowed = FALSE;
  params.BackBufferFormat = D3DFMT_X8R8G8B8;
  params.FullScreen_RefreshRateInHz = 70;
  params.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
  ComPtr<IDirect3DDevice9> device;
  ASSERT_EQ(Create(params, &device), D3D_OK);
  D3DDISPLAYMODE mode;
  // The display mode reports the requested 70 Hz.
  ASSERT_EQ(device->GetDisplayMode(0, &mode), D3D_OK);
  EXPECT_EQ(mode.Width, 320u);
  EXPECT_EQ(mode.RefreshRate, 70u);
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  D3DSURFACE_DESC desc;
  ASSERT_EQ(backBuffer->GetDesc(&desc), D3D_OK);
  // The back buffer has the requested mode's size.
  EXPECT_EQ(desc.Width, 320u);
  EXPECT_EQ(desc.Height, 200u);
  // GetBackBuffer hands out a reference that has to be released here.
  backBuffer->Release();
  params.FullScreen_RefreshRateInHz = 75;
  // No 320 x 200 mode runs at 75 Hz, so creation is refused.
  EXPECT_EQ(Create(params), D3DERR_INVALIDCALL);
}

TEST_F(AdapterTest, WithoutRuntimeThereIsNoDirect3D) {
  AdapterOverrides overrides;
  // With noRuntime, both runtime detection and Direct3DCreate9 report that there is no Direct3D.
  overrides.noRuntime = true;
  ScopedAdapterOverrides scoped(overrides);
  EXPECT_FALSE(Direct3D9RuntimeInstalled());
  EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
}

TEST_F(AdapterTest, AvailableTextureMemoryCanBeForced) {
  ComPtr<IDirect3DDevice9> device;
  ASSERT_EQ(Create(Windowed(8, 8), &device), D3D_OK);
  // Unoverridden, at least 32 MiB are reported.
  EXPECT_GE(device->GetAvailableTextureMem(), 32u << 20);
  AdapterOverrides overrides;
  overrides.availableTextureMem = 16u << 20;
  ScopedAdapterOverrides scoped(overrides);
  // The 16 MiB override reaches a device created before it was installed.
  EXPECT_EQ(device->GetAvailableTextureMem(), 16u << 20);
}

// States without an OpenGL meaning are kept and read back; the call counts tell redundant
// calls apart from changes.
TEST_F(AdapterTest, StatesAreRecordedAndCounted) {
  ComPtr<IDirect3DDevice9> device;
  ASSERT_EQ(Create(Windowed(8, 8), &device), D3D_OK);
  // Snapshots keep the counts from device creation out of the comparison.
  const D3D9::Device::CallCounts before = D3D9::AsDevice(device.get())->Calls();
  ASSERT_EQ(device->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
  // LIGHTING starts TRUE and the other three states start at 0. So of these six calls, the first
  // LIGHTING call, the FOGCOLOR call, the BUMPENVMAT01 call and the first DMAPOFFSET call change a
  // value. The two repeats are redundant, leaving 4 changes.
  ASSERT_EQ(device->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
  ASSERT_EQ(device->SetRenderState(D3DRS_FOGCOLOR, 0x00FF0000), D3D_OK);
  ASSERT_EQ(device->SetTextureStageState(3, D3DTSS_BUMPENVMAT01, 0x3F800000), D3D_OK);
  ASSERT_EQ(device->SetSamplerState(5, D3DSAMP_DMAPOFFSET, 256), D3D_OK);
  ASSERT_EQ(device->SetSamplerState(5, D3DSAMP_DMAPOFFSET, 256), D3D_OK);
  const D3D9::Device::CallCounts after = D3D9::AsDevice(device.get())->Calls();
  EXPECT_EQ(after.stateCalls - before.stateCalls, 6u);
  EXPECT_EQ(after.stateChanges - before.stateChanges, 4u);

  DWORD value = 0;
  ASSERT_EQ(device->GetRenderState(D3DRS_LIGHTING, &value), D3D_OK);
  EXPECT_EQ(value, 0u);
  ASSERT_EQ(device->GetRenderState(D3DRS_FOGCOLOR, &value), D3D_OK);
  EXPECT_EQ(value, 0x00FF0000u);
  ASSERT_EQ(device->GetTextureStageState(3, D3DTSS_BUMPENVMAT01, &value), D3D_OK);
  EXPECT_EQ(value, 0x3F800000u);
  ASSERT_EQ(device->GetSamplerState(5, D3DSAMP_DMAPOFFSET, &value), D3D_OK);
  EXPECT_EQ(value, 256u);
  // Stage 8 lies past the eight texture stages 0 to 7.
  EXPECT_EQ(device->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_DISABLE), D3DERR_INVALIDCALL);
}

// Under xvfb (ORVANTA_WINDOW_TESTS=1) a window device goes full screen in the display's mode
// and back to a window when it is released. When the X server cannot be reached (parallel
// xvfb-run -a calls of other programs may race for its display number) SDL falls back to its
// offscreen driver, which has no display modes: nothing to switch, so the test is skipped.
TEST(WindowDevice, FullScreenDeviceTakesTheDisplayMode) {
  [[maybe_unused]] IgnoreWindowSystemLeaks ignoreWindowSystemLeaks;
  Win32::DisplayMode desktop;
  // Without a readable desktop mode there is no display mode to switch to.
  if (!Win32::GetDesktopDisplayMode(&desktop)) GTEST_SKIP() << "no physical display";
  Win32::WindowDesc desc;
  desc.width = 64;
  desc.height = 48;
  std::string error;
  HWND window = Win32::CreatePlatformWindow(desc, &error);
  ASSERT_TRUE(window) << error;
  ComPtr<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
  D3DDISPLAYMODE mode;
  // The first listed X8R8G8B8 mode is used as the full-screen target.
  ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, &mode), D3D_OK);
  // Windowed stays FALSE from the zero initialisation, so this asks for a full-screen device on
  // the window.
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = mode.Width;
  params.BackBufferHeight = mode.Height;
  params.BackBufferFormat = D3DFMT_X8R8G8B8;
  params.FullScreen_RefreshRateInHz = mode.RefreshRate;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.hDeviceWindow = window;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D24S8;
  IDirect3DDevice9* raw = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, 0, &params, &raw), D3D_OK);
  ComPtr<IDirect3DDevice9> device(raw);
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  RECT client;
  ASSERT_TRUE(GetClientRect(window, &client));
  // In full screen the window's client area takes the mode's size.
  EXPECT_EQ(client.right, static_cast<LONG>(mode.Width));
  EXPECT_EQ(client.bottom, static_cast<LONG>(mode.Height));
  // Releasing the device returns the window to its 64 x 48 windowed size.
  device.reset();
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right, 64);
  EXPECT_TRUE(DestroyWindow(window));
}

}  // namespace
}  // namespace PlatformTest
