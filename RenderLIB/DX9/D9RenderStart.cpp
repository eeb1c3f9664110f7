// Loading Direct3D, listing display modes, probing the adapter, and starting the device.

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "Core/NewBug/NewBug.h"
#include "Core/Strings.h"
#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9Render.h"

namespace RENDER {
namespace {

// The display formats probed for full-screen modes, in this order.
const D3DFORMAT D3DFormat[] = {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5};

// The record keeps width, height, colour bits and refresh rate of a Direct3D mode. `index` is
// where the caller keeps the mode, or -1 for the current desktop mode.
DISPLAY_MODE DisplayModeRecord(const D3DDISPLAYMODE& mode, int32_t index)
{
    DISPLAY_MODE record;
    record.Width = static_cast<int32_t>(mode.Width);
    record.Height = static_cast<int32_t>(mode.Height);
    record.BitsPerPixel = FormatBits(mode.Format).ColorBits;
    record.RefreshRate = static_cast<int32_t>(mode.RefreshRate);
    record.Index = index;
    return record;
}

// Each rejection of unsuitable hardware is one info line.
bool Reject(const char* line)
{
    LOG_INFO("%s", line);
    return false;
}

} // namespace

// Any interface held before is released first, so calling this again never holds two. With
// `checkReferences` the new interface's count is checked to be 1. Returns false only when
// Direct3DCreate9 gives null.
bool D9RENDER::LoadDirect3D(bool checkReferences)
{
    ReleaseRef(pD3D);
    // On Windows the library is loaded and freed at once only to see that it is there.
    if (Direct3D9RuntimeInstalled())
        LOG_INFO("d9: Direct3D 9.0 runtime is installed\n");
    else
        LOG_INFO("d9: Direct3D 9.0 is not installed (D3D9.DLL)\n");
    pD3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!pD3D)
        return false;
    if (checkReferences)
        CheckSoleReference(pD3D, "d9: D3D has %d references instead of 1\n");
    return true;
}

// The active-light count the capabilities allow: a negative one (software lights) reads as 1.
static int32_t ActiveLightsOf(const D3DCAPS9& caps, bool withLog)
{
    // MaxActiveLights is unsigned, so a value with the top bit set reads negative here. Example: 8
    // returns 8 and logs 7, the sun taking one; 0xFFFFFFFF reads as -1 and returns 1.
    const int32_t capability = static_cast<int32_t>(caps.MaxActiveLights);
    const int32_t lights = capability < 0 ? 1 : capability;
    if (withLog)
        LOG_INFO("d9: max active vertex lights (except sun): %d%s\n", lights - 1,
                 capability < 0 ? " (d9softlightsnum)" : "");
    return lights;
}

// Creation flags follow the caps. FPU_PRESERVE is always set. Vertex processing is hardware when
// the adapter has hardware transform and lighting, else software. A pure device is chosen only
// together with hardware processing. The description gets its PURE and GPU marks only when
// logging, so the quiet call from EnumerateDisplayModes leaves it as it is.
void D9RENDER::ReadAdapterLimits(bool withLog)
{
    const bool hardwareLighting = (Caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    const bool pure = hardwareLighting && (Caps.DevCaps & D3DDEVCAPS_PUREDEVICE);
    dwDeviceCreationFlags = D3DCREATE_FPU_PRESERVE;
    dwDeviceCreationFlags |= hardwareLighting ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    if (pure)
        dwDeviceCreationFlags |= D3DCREATE_PUREDEVICE;
    if (withLog) {
        if (pure)
            AdapterDescription += " PURE";
        if (hardwareLighting)
            AdapterDescription += " GPU";
    }
    for (bool& feature : AdapterLimits.Features)
        feature = true;
    AdapterLimits.bEnabled = true;
    // The texture side is the smaller caps limit: 4096 wide and 2048 high give 2048.
    AdapterLimits.MaxTextureSide = static_cast<int32_t>(std::min(Caps.MaxTextureWidth, Caps.MaxTextureHeight));
    AdapterLimits.TextureUnits = static_cast<int32_t>(Caps.MaxSimultaneousTextures);
    AdapterLimits.MaxLights = ActiveLightsOf(Caps, withLog);
    // Without the anisotropy raster cap the limit is 1, whatever MaxAnisotropy says.
    AdapterLimits.MaxAnisotropy =
        Caps.RasterCaps & D3DPRASTERCAPS_ANISOTROPY ? static_cast<float>(Caps.MaxAnisotropy) : 1.0f;
}

// Direct3D is loaded just for this call and released at the end, also when loading failed. Modes
// are appended to `modes`, which is not cleared. Only X8R8G8B8 modes whose alpha-less format
// passes CheckDeviceType are kept, and each record's Index is its position in AdapterModes.
// `current`, the caps and the adapter limits are written only when Direct3D loaded.
void D9RENDER::EnumerateDisplayModes(std::vector<DISPLAY_MODE>& modes, DISPLAY_MODE& current)
{
    if (LoadDirect3D(false)) {
        D3DADAPTER_IDENTIFIER9 Identifier;
        GuardCall(pD3D->GetAdapterIdentifier(Adapter, D3DENUM_WHQL_LEVEL, &Identifier),
                  "pD3D->GetAdapterIdentifier( Adapter, D3DENUM_WHQL_LEVEL, &Identifier )");
        D3DDISPLAYMODE CurrentD3DDisplayMode;
        GuardCall(pD3D->GetAdapterDisplayMode(Adapter, &CurrentD3DDisplayMode),
                  "pD3D->GetAdapterDisplayMode( Adapter, &CurrentD3DDisplayMode)");
        current = DisplayModeRecord(CurrentD3DDisplayMode, -1);
        GuardCall(pD3D->GetDeviceCaps(Adapter, DevType, &Caps), "pD3D->GetDeviceCaps(Adapter, DevType, &Caps )");
        ReadAdapterLimits(false);

        AdapterModes.clear();
        const UINT count = pD3D->GetAdapterModeCount(Adapter, D3DFMT_X8R8G8B8);
        for (UINT i = 0; i < count; ++i) {
            D3DDISPLAYMODE DisplayMode;
            GuardCall(pD3D->EnumAdapterModes(Adapter, D3DFMT_X8R8G8B8, i, &DisplayMode),
                      "pD3D->EnumAdapterModes(Adapter, D3DFMT_X8R8G8B8, i, &DisplayMode)");
            if (FAILED(pD3D->CheckDeviceType(Adapter, DevType, AlphaDisabledFormat(DisplayMode.Format),
                                             DisplayMode.Format, FALSE)))
                continue;
            AdapterModes.push_back(DisplayMode);
            modes.push_back(DisplayModeRecord(DisplayMode, static_cast<int32_t>(AdapterModes.size() - 1)));
        }
    }
    ReleaseInterfaces();
}

// The steps run in this order, and any failure returns false: adapter identifier, caps, hardware
// suitability, adapter limits, display modes. On success Direct3D stays loaded for Initialize.
bool D9RENDER::ProbeInterfaces()
{
    LOG_INFO("d9: Probing interfaces...\n");
    if (!LoadDirect3D(true)) {
        LOG_INFO("d9: No D3D9 interface found\n");
        return false;
    }
    LOG_INFO("d9: probing D3DDEVTYPE_HAL caps on D3DADAPTER_DEFAULT...\n");
    D3DADAPTER_IDENTIFIER9 Identifier;
    HRESULT result = pD3D->GetAdapterIdentifier(Adapter, D3DENUM_WHQL_LEVEL, &Identifier);
    if (FAILED(result)) {
        LogFailedCall("pD3D->GetAdapterIdentifier( Adapter, D3DENUM_WHQL_LEVEL, &Identifier )", result);
        return false;
    }
    VendorId = Identifier.VendorId;
    DeviceId = Identifier.DeviceId;
    LOG_INFO("d9: VendorID = 0x%x, DeviceID = 0x%x", VendorId, DeviceId);
    const LARGE_INTEGER& version = Identifier.DriverVersion;
    // The driver version prints as four 16-bit parts, the high and low words of HighPart and then
    // of LowPart. Example: HighPart 0x00060014 and LowPart 0x000A0001 give 6.20.10.1.
    AdapterDescription = STRING::Format("DirectX 9%s %s %d.%d.%d.%d (HAL, %d)", ".0", Identifier.Description,
                                        HIWORD(version.HighPart), LOWORD(version.HighPart), HIWORD(version.LowPart),
                                        LOWORD(version.LowPart), static_cast<int>(Adapter));
    LOG_INFO("d9: adapter=%d devtype=%d driver=[%s] name=[%s]\n", static_cast<int>(Adapter), static_cast<int>(DevType),
             Identifier.Driver, AdapterDescription.c_str());

    result = pD3D->GetDeviceCaps(Adapter, DevType, &Caps);
    if (FAILED(result)) {
        LogFailedCall("pD3D->GetDeviceCaps(Adapter, DevType, &Caps )", result);
        return false;
    }
    if (!HardwareIsSuitable())
        return false;
    ReadAdapterLimits(true);
    if (!ProbeDisplayModes())
        return false;
    LOG_INFO("d9: ProbeInterfaces successed ( this=%p )\n", static_cast<void*>(this));
    return true;
}

// Each test either rejects with one logged reason or lets the next test run. The power-of-two line
// only informs and rejects nothing.
bool D9RENDER::HardwareIsSuitable()
{
    if (Caps.MaxSimultaneousTextures < 2)
        return Reject("d9: device does not support multitexturing. Sorry.\n");
    if (Caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY)
        return Reject("d9: device requires square textures. Sorry.\n");
    if (Caps.DevCaps & D3DDEVCAPS_SEPARATETEXTUREMEMORIES)
        return Reject("d9: device has separate texture memories. Sorry.\n");
    if (!(Caps.TextureCaps & D3DPTEXTURECAPS_ALPHA))
        return Reject("d9: device does not support alpha channel in textures. Sorry.\n");
    if (Caps.TextureCaps & (D3DPTEXTURECAPS_NONPOW2CONDITIONAL | D3DPTEXTURECAPS_POW2))
        LOG_INFO("d9: device supports D3DPTEXTURECAPS_NONPOW2CONDITIONAL or D3DPTEXTURECAPS_POW2.\n");
    if (!(Caps.ShadeCaps & D3DPSHADECAPS_COLORGOURAUDRGB))
        return Reject("d9: device does not support Gouraud shading. Sorry.\n");
    if (!(Caps.ShadeCaps & D3DPSHADECAPS_ALPHAGOURAUDBLEND))
        return Reject("d9: device does not support interpolated vertex alpha. Sorry.\n");
    // CheckTextureFormat is called before the &&, so all six pairs of adapter format and DXT
    // format are checked even after one fails. The device is rejected when any pair fails.
    bool compressed = true;
    for (D3DFORMAT adapterFormat : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
        for (D3DFORMAT textureFormat : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5})
            compressed = CheckTextureFormat(adapterFormat, textureFormat) && compressed;
    if (!compressed)
        return Reject("d9: device does NOT support some or all S3 compressed texture formats. Sorry.\n");
    return true;
}

// Both lists are rebuilt from empty, probing the three formats in D3DFormat order. AdapterModes
// and DisplayModes grow together, so a record's Index is its position in both. A failing
// enumeration call ends the probe with false. A mode whose format pair fails CheckDeviceType is
// logged and skipped.
bool D9RENDER::ProbeDisplayModes()
{
    AdapterModes.clear();
    DisplayModes.clear();
    for (size_t ii = 0; ii < sizeof(D3DFormat) / sizeof(D3DFormat[0]); ++ii) {
        const UINT count = pD3D->GetAdapterModeCount(Adapter, D3DFormat[ii]);
        for (UINT i = 0; i < count; ++i) {
            D3DDISPLAYMODE DisplayMode;
            const HRESULT result = pD3D->EnumAdapterModes(Adapter, D3DFormat[ii], i, &DisplayMode);
            if (FAILED(result)) {
                LogFailedCall("pD3D->EnumAdapterModes(Adapter, D3DFormat[ii], i, &DisplayMode)", result);
                return false;
            }
            // The back-buffer format tested is the mode's format without destination alpha, and
            // the log warns when the two differ.
            const D3DFORMAT disabled = AlphaDisabledFormat(DisplayMode.Format);
            if (disabled != DisplayMode.Format) {
                LOG_ERROR("d9: testing against disabled destination alpha ([%s] vs [%s])\n", FormatName(disabled).c_str(),
                          FormatName(DisplayMode.Format).c_str());
                LOG_ERROR("d9: WARNING: UNDEFINED BEHAVIOUR MIGHT OCCUR!!!\n");
            }
            if (FAILED(pD3D->CheckDeviceType(Adapter, DevType, disabled, DisplayMode.Format, FALSE))) {
                LOG_ERROR("d9: [%s][%s] is NOT supported\n", FormatName(disabled).c_str(),
                          FormatName(DisplayMode.Format).c_str());
                continue;
            }
            AdapterModes.push_back(DisplayMode);
            DisplayModes.push_back(DisplayModeRecord(DisplayMode, static_cast<int32_t>(DisplayModes.size())));
        }
    }
    return true;
}

// The order is fixed: copy the settings, probe, choose the mode, activate the device, then set up
// frame buffer, viewport, default textures and vertex declarations. Only then does the state
// become RUNNING. Each failure releases what was loaded and returns false.
bool D9RENDER::Initialize(const VIDEO_SETTINGS* settings)
{
    VideoSettings = *settings;
    bDepthOfField = VideoSettings.bDepthOfField;
    Antialiasing = VideoSettings.nAntialiasing;
    if (!ProbeInterfaces()) {
        // Direct3D is held only while probing and while a device lives.
        ReleaseRef(pD3D);
        return false;
    }
    // -1 means no full-screen mode: windowed, or full screen without a size.
    int32_t modeIndex = -1;
    if (VideoSettings.bFullScreen && VideoSettings.nWidth > 0 && VideoSettings.nHeight > 0) {
        modeIndex = FindDisplayMode();
        if (modeIndex < 0) {
            ReleaseInterfaces();
            return false;
        }
    }
    // The quality asked for is a default QUALITY clamped by the adapter limits read while probing.
    if (!Activate(modeIndex, ClampQuality(QUALITY(), AdapterLimits))) {
        ReleaseInterfaces();
        return false;
    }
    FrameBuffer = FrameBufferBits();
    SetViewport(VIEWPORT());
    CreateDefaultTextures();
    CreateVertexDeclarations();
    State = RENDER_STATE_RUNNING;
    LOG_INFO("d9: Depth Of Field enable: %d, one pass: %d, refl: %d, frefl: %d\n", bDepthOfField, bOnePass,
             bReflections, bFarReflections);
    return true;
}

// The display mode of the settings: the exact one, else the one of the same size and depth
// with the nearest refresh rate (the first wins a tie); -1, with the list of modes logged,
// when no mode has that size and depth.
int32_t D9RENDER::FindDisplayMode()
{
    // Returns a position in DisplayModes, which runs parallel to AdapterModes. Example: 1024 x 768
    // x 32 at 75 Hz, with modes of that size and depth at 60 and 85 Hz. There is no exact match,
    // the differences are 15 and 10, so the 85 Hz mode is chosen and both log lines appear.
    const VIDEO_SETTINGS& wanted = VideoSettings;
    int32_t nearest = -1;
    int32_t nearestDifference = 100000;
    for (size_t i = 0; i < DisplayModes.size(); ++i) {
        const DISPLAY_MODE& mode = DisplayModes[i];
        if (mode.Width != wanted.nWidth || mode.Height != wanted.nHeight || mode.BitsPerPixel != wanted.nBitsPerPixel)
            continue;
        if (mode.RefreshRate == wanted.nRefreshRate)
            return static_cast<int32_t>(i);
        const int32_t difference = std::abs(mode.RefreshRate - wanted.nRefreshRate);
        if (difference < nearestDifference) {
            nearestDifference = difference;
            nearest = static_cast<int32_t>(i);
        }
    }
    LOG_ERROR("d9: No such mode: %d x %d x %d @ %d Hz\n", wanted.nWidth, wanted.nHeight, wanted.nBitsPerPixel,
              wanted.nRefreshRate);
    if (nearest >= 0) {
        const DISPLAY_MODE& mode = DisplayModes[nearest];
        LOG_ERROR("d9: Selected mode: %d x %d x %d @ %d Hz\n", mode.Width, mode.Height, mode.BitsPerPixel,
                  mode.RefreshRate);
        return nearest;
    }
    // No mode has that size and depth, so the whole list is logged to show what the adapter
    // offers.
    LOG_INFO("Available modes:\n");
    for (size_t i = 0; i < DisplayModes.size(); ++i) {
        const DISPLAY_MODE& mode = DisplayModes[i];
        LOG_INFO("%3d (%3d): %4d x %4d x %2d [%s], %3d Hz\n", static_cast<int>(i), mode.Index, mode.Width, mode.Height,
                 mode.BitsPerPixel, FormatName(AdapterModes[i].Format).c_str(), mode.RefreshRate);
    }
    return -1;
}

// Drops any earlier device but keeps Direct3D, builds the presentation parameters, creates the
// device and reads its caps. DisplayModeIndex stores the record's Index rather than its list
// position, and -1 stays -1. Returns true whenever it reaches its end; failing Direct3D calls go
// through GuardCall.
bool D9RENDER::Activate(int32_t displayModeIndex, const QUALITY& request)
{
    LOG_INFO("\n\n\n-----------------------------------------\n\n");
    LOG_INFO("d9: Activate( this=%p )\n", static_cast<void*>(this));
    ReleaseDevice();
    DisplayModeIndex = displayModeIndex < 0 ? -1 : DisplayModes[displayModeIndex].Index;
    BuildPresentParameters();
    bPureDevice = (dwDeviceCreationFlags & D3DCREATE_PUREDEVICE) != 0;
    LOG_INFO("d9: Flags: %s%s%s%s%s\n", dwDeviceCreationFlags & D3DCREATE_FPU_PRESERVE ? " D3DCREATE_FPU_PRESERVE" : "",
             dwDeviceCreationFlags & D3DCREATE_MULTITHREADED ? " D3DCREATE_MULTITHREADED" : "",
             dwDeviceCreationFlags & D3DCREATE_PUREDEVICE ? " D3DCREATE_PUREDEVICE" : "",
             dwDeviceCreationFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING ? " D3DCREATE_HARDWARE_VERTEXPROCESSING" : "",
             dwDeviceCreationFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING ? " D3DCREATE_SOFTWARE_VERTEXPROCESSING" : "");
    // Set after BuildPresentParameters, so the multisample quality is 0 whatever that built.
    PresentationParameters.MultiSampleQuality = 0;
    CreateDeviceAndSurfaces();
    GuardCall(pD3DDevice->GetDeviceCaps(&Caps), "pD3DDevice->GetDeviceCaps( &Caps )");
    ReadDeviceCaps();
    MaxActiveLights = ActiveLightsOf(Caps, true);
    // This is the smaller of the device limit and the requested side: caps of 8192 with a request
    // of 2048 give 2048.
    MaxTextureSide = std::min(static_cast<int32_t>(std::min(Caps.MaxTextureWidth, Caps.MaxTextureHeight)),
                              request.MaxTextureSide);
    LOG_INFO("d9: max texture side: %d\n", MaxTextureSide);
    // The +1 is done in 64 bits, so a MaxVertexIndex of 0xFFFFFFFF does not wrap to 0; the sum is
    // then capped at the int32 maximum. Example: 0xFFFF gives 65536.
    MaxVertexCount = static_cast<int32_t>(
        std::min<uint64_t>(uint64_t(Caps.MaxVertexIndex) + 1, uint64_t(std::numeric_limits<int32_t>::max())));
    SetDefaultStates();
    LOG_INFO("\n\n-----------------------------------------\n\n\n");
    return true;
}

// Creates the device with the parameters built in Activate, then takes the swap chain's surfaces.
// The reference count of the device and of each surface is checked to be 1.
void D9RENDER::CreateDeviceAndSurfaces()
{
    IDirect3DDevice9* pD3DDeviceA = nullptr;
    GuardCall(pD3D->CreateDevice(Adapter, DevType, VideoSettings.hDeviceWindow, dwDeviceCreationFlags,
                                 &PresentationParameters, &pD3DDeviceA),
              "pD3D->CreateDevice(Adapter, DevType, VideoSettings.hWnd, dwDeviceCreationFlags, "
              "&PresentationParameters, &pD3DDeviceA)");
    pD3DDevice = pD3DDeviceA;
    CORE_ASSERT(pD3DDevice);
    CheckSoleReference(pD3DDevice, "d9: device has %d references instead of 1\n");
    TakeSwapChainSurfaces("pD3DDevice->GetDepthStencilSurface(&pZStencilA)");
}

// Used at creation and after a reset, which passes its own call text for the log. Render target
// slot 0 takes its own reference to the back buffer, so pBackBuffer and pCurrentRenderTarget[0]
// must each be released, as ReleaseDevice and ResetDevice do.
void D9RENDER::TakeSwapChainSurfaces(const char* depthStencilCall)
{
    IDirect3DSurface9* pBackBufferA = nullptr;
    GuardCall(pD3DDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBackBufferA),
              "pD3DDevice->GetBackBuffer(0,0,D3DBACKBUFFER_TYPE_MONO,&pBackBufferA)");
    pBackBuffer = pBackBufferA;
    CheckSoleReference(pBackBuffer, "d9: back buffer has %d references instead of 1\n");
    IDirect3DSurface9* pZStencilA = nullptr;
    GuardCall(pD3DDevice->GetDepthStencilSurface(&pZStencilA), depthStencilCall);
    pZStencil = pZStencilA;
    CheckSoleReference(pZStencil, "d9: zstencil buffer has %d references instead of 1\n");
    pCurrentRenderTarget[0] = TakeRef(pBackBuffer);
}

void D9RENDER::ReadDeviceCaps()
{
    bTwoSidedStencil = (Caps.StencilCaps & D3DSTENCILCAPS_TWOSIDED) != 0;
    VertexShaderMajor = static_cast<int32_t>(D3DSHADER_VERSION_MAJOR(Caps.VertexShaderVersion));
    PixelShaderMajor = static_cast<int32_t>(D3DSHADER_VERSION_MAJOR(Caps.PixelShaderVersion));
    LOG_INFO("d9caps: vertex shader version: %d.%d (%02X)\n", VertexShaderMajor,
             static_cast<int>(D3DSHADER_VERSION_MINOR(Caps.VertexShaderVersion)), Caps.VertexShaderVersion);
    LOG_INFO("d9caps: pixel shader version:  %d.%d (%02X)\n", PixelShaderMajor,
             static_cast<int>(D3DSHADER_VERSION_MINOR(Caps.PixelShaderVersion)), Caps.PixelShaderVersion);
    LOG_INFO("d9caps: num render targets: %d\n", static_cast<int>(Caps.NumSimultaneousRTs));
    const bool independentBitDepths = (Caps.PrimitiveMiscCaps & D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS) != 0;
    const bool postBlending = (Caps.PrimitiveMiscCaps & D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING) != 0;
    LOG_INFO("d9caps: Independent Bits Depth: %d\n", independentBitDepths);
    LOG_INFO("d9caps: Post Pixelshader Blending: %d\n", postBlending);

    // The three rules below leave bOnePass and bDepthOfField equal. Both are true only with at
    // least two render targets, post-shader blending and depth of field requested. Example: four
    // targets without post blending turn depth of field off, and the one pass with it.
    bOnePass = Caps.NumSimultaneousRTs >= 2;
    if (VertexShaderMajor < 2 || PixelShaderMajor < 2)
        FATAL("The current version supports only shaders 2.0 or higher...\n");
    if (!postBlending)
        bDepthOfField = false;
    if (!bDepthOfField)
        bOnePass = false;
    if (!bOnePass)
        bDepthOfField = false;

    LOG_INFO("d9caps: std::max UserClipPlanes: %d\n", static_cast<int>(Caps.MaxUserClipPlanes));
    LOG_INFO("d9caps: std::max vertex shader constant: %d\n", static_cast<int>(Caps.MaxVertexShaderConst));
    // Shifting the byte count by 20 gives MiB: 536870912 bytes reads as 512.
    const int32_t textureMemory = static_cast<int32_t>(pD3DDevice->GetAvailableTextureMem() >> 20);
    LOG_INFO("d9caps: available texture mem: %d M\n", textureMemory);
    if (textureMemory < 32)
        LOG_INFO("d9caps: SEVERE WARNING: TOO LOW AVAILABLE VIDEO+AGP MEMORY.\n");
}

// The surfaces, the caches' device objects and the device; Direct3D stays.
void D9RENDER::ReleaseDevice()
{
    // The state caches forget first, and the vertex declarations go before the device they were
    // made on. Every render target slot is passed to ReleaseRef.
    ForgetStateCaches();
    ReleaseVertexDeclarations();
    ReleaseRef(pZStencil);
    ReleaseRef(pBackBuffer);
    ReleaseRef(pD3DDevice);
    for (IDirect3DSurface9*& target : pCurrentRenderTarget)
        ReleaseRef(target);
}

void D9RENDER::ReleaseInterfaces()
{
    LOG_INFO("d9: ReleaseInterfaces( this=%p )\n", static_cast<void*>(this));
    // The current transform is dropped before the device goes.
    pCurrentTransform = nullptr;
    // The scene is ended while the device still exists. The device and its surfaces go next, and
    // Direct3D itself last.
    EndSceneIfBegun();
    CORE_ASSERT(pCurrentRenderTarget[0] == pBackBuffer);
    ReleaseDevice();
    ReleaseRef(pD3D);
}

} // namespace RENDER
