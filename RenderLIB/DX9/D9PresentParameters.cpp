// The present parameters of the device, the choice of its depth-stencil format and the format
// checks behind it.

#include "Core/NewBug/NewBug.h"
#include "Platform/Win32/Window.h"
#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9Render.h"

namespace RENDER {
namespace {

// The client area of the device window in screen pixels. Without a window the device draws
// into its off-screen back buffer, whose size is the settings' mode size, or the desktop's
// when the settings give none.
RECT ClientAreaOnScreen(const VIDEO_SETTINGS& settings, const D3DDISPLAYMODE& desktop)
{
    // The rectangle starts at the settings' mode size. A window replaces it with its own client
    // size, so the settings count only without a window.
    RECT client = {0, 0, settings.nWidth, settings.nHeight};
    // With a window, the client size is kept and only its corner moves to screen coordinates: an
    // 800 x 600 client whose corner is at (100, 50) gives {100, 50, 900, 650}.
    if (settings.hDeviceWindow && GetClientRect(settings.hDeviceWindow, &client)) {
        POINT origin = {0, 0};
        ClientToScreen(settings.hDeviceWindow, &origin);
        return {origin.x, origin.y, origin.x + client.right - client.left, origin.y + client.bottom - client.top};
    }
    // A zero or negative size in the settings falls back to the whole desktop mode.
    if (client.right <= 0 || client.bottom <= 0)
        client = {0, 0, static_cast<LONG>(desktop.Width), static_cast<LONG>(desktop.Height)};
    return client;
}

// Antialiasing level n asks for 2n samples: level 2 gives the value 4, and level 0 gives
// D3DMULTISAMPLE_NONE.
D3DMULTISAMPLE_TYPE MultisampleTypeOf(int32_t antialiasing)
{
    if (antialiasing < 0 || antialiasing > 8)
        CORE_ASSERT(0);
    return static_cast<D3DMULTISAMPLE_TYPE>(2 * antialiasing);
}

} // namespace

void D9RENDER::BuildPresentParameters()
{
    D3DPRESENT_PARAMETERS& parameters = PresentationParameters;
    // Every field starts at zero, so no field keeps a value from an earlier call.
    parameters = D3DPRESENT_PARAMETERS{};
    parameters.hDeviceWindow = VideoSettings.hDeviceWindow;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    // A negative display mode index means a window. Any other index selects an entry of
    // AdapterModes for full screen.
    parameters.Windowed = DisplayModeIndex < 0;
    parameters.EnableAutoDepthStencil = TRUE;
    // A lockable back buffer is asked for only without antialiasing, because Direct3D does not
    // allow a multisampled back buffer to be lockable.
    parameters.Flags = D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL | (Antialiasing == 0 ? D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : 0);
    // With vsync, each present waits for one vertical retrace. Without it, presents happen at
    // once.
    parameters.PresentationInterval = VideoSettings.bVSync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;

    if (parameters.Windowed) {
        D3DDISPLAYMODE dmode;
        GuardCall(pD3D->GetAdapterDisplayMode(Adapter, &dmode), "pD3D->GetAdapterDisplayMode(Adapter, &dmode)");
        // A windowed back buffer takes the desktop's current format.
        parameters.BackBufferFormat = dmode.Format;
        WindowRect = ClientAreaOnScreen(VideoSettings, dmode);
        parameters.BackBufferWidth = static_cast<UINT>(WindowRect.right - WindowRect.left);
        parameters.BackBufferHeight = static_cast<UINT>(WindowRect.bottom - WindowRect.top);
        // Windowed mode requires a refresh rate of zero.
        parameters.FullScreen_RefreshRateInHz = 0;
        LOG_INFO("d9: windowed mode (%d x %d x [%s], %d Hz); window (%d x %d)\n", static_cast<int>(dmode.Width),
                 static_cast<int>(dmode.Height), FormatName(dmode.Format).c_str(), static_cast<int>(dmode.RefreshRate),
                 static_cast<int>(parameters.BackBufferWidth), static_cast<int>(parameters.BackBufferHeight));
    } else {
        const int32_t dmidx = DisplayModeIndex;
        CORE_ASSERT(dmidx!=-1);
        const D3DDISPLAYMODE& mode = AdapterModes[dmidx];
        LOG_INFO("d9: switching to fullscreen mode (%d x %d x [%s], %d Hz)\n", static_cast<int>(mode.Width),
                 static_cast<int>(mode.Height), FormatName(mode.Format).c_str(), static_cast<int>(mode.RefreshRate));
        parameters.BackBufferWidth = mode.Width;
        parameters.BackBufferHeight = mode.Height;
        parameters.BackBufferFormat = mode.Format;
        parameters.FullScreen_RefreshRateInHz = mode.RefreshRate;
        // Full screen covers the whole mode, so the window rectangle starts at the origin.
        WindowRect = {0, 0, static_cast<LONG>(mode.Width), static_cast<LONG>(mode.Height)};
    }

    parameters.MultiSampleType = MultisampleTypeOf(Antialiasing);
    // The check uses the chosen back buffer format and windowed flag. On success it writes the
    // number of quality levels into MultiSampleQuality.
    if (FAILED(pD3D->CheckDeviceMultiSampleType(Adapter, DevType, parameters.BackBufferFormat, parameters.Windowed,
                                                parameters.MultiSampleType, &parameters.MultiSampleQuality))) {
        // The assertion holds that only a real multisample type can be refused here.
        CORE_ASSERT(PresentationParameters.MultiSampleType!=D3DMULTISAMPLE_NONE);
        LOG_ERROR("d9: PC D3D: WARNING: multisample type %s is not supported, FSAA_NONE is enforced\n",
                  MultisampleName(parameters.MultiSampleType).c_str());
        // Both the renderer's level and the settings drop to 0, so later builds and readers of the
        // settings see the level actually used.
        Antialiasing = 0;
        VideoSettings.nAntialiasing = 0;
        parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
        parameters.MultiSampleQuality = 0;
    }

    // This also records the stencil bits of the chosen format, which Clear and FrameBufferBits
    // rely on.
    parameters.AutoDepthStencilFormat = ChooseDepthFormat(parameters.BackBufferFormat, &StencilBits);
    LOG_INFO("d9: Frame buffer format:         %s\n", FormatName(parameters.BackBufferFormat).c_str());
    LOG_INFO("d9: Depth/Stencil buffer format: %s\n", FormatName(parameters.AutoDepthStencilFormat).c_str());
    LOG_INFO("d9: Multisample type:            %s\n", MultisampleName(parameters.MultiSampleType).c_str());
    LOG_INFO("d9: Presentation flags:          %s\n", PresentFlagsText(parameters.Flags).c_str());
    // The check above wrote a count of quality levels, whereas the field wants a level index below
    // that count. 0 is the first level.
    parameters.MultiSampleQuality = 0;
}

// Candidates are listed in order of preference and the first one the adapter supports wins. Only
// D24S8 carries stencil bits (8).
D3DFORMAT D9RENDER::ChooseDepthFormat(D3DFORMAT backBufferFormat, int32_t* stencilBits)
{
    static const struct {
        D3DFORMAT Format;
        int32_t StencilBits;
    } kCandidates[] = {{D3DFMT_D24S8, 8}, {D3DFMT_D32, 0}, {D3DFMT_D24X8, 0}, {D3DFMT_D16, 0}};
    for (const auto& candidate : kCandidates) {
        // The back buffer format is also passed as the adapter format, because both branches of
        // BuildPresentParameters give the back buffer the display format.
        if (CheckDepthFormat(backBufferFormat, backBufferFormat, candidate.Format)) {
            *stencilBits = candidate.StencilBits;
            return candidate.Format;
        }
    }
    *stencilBits = 0;
    // When no candidate fits, the caller gets D3DFMT_UNKNOWN as the depth format, with no stencil.
    return D3DFMT_UNKNOWN;
}

bool D9RENDER::CheckDepthFormat(D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat, D3DFORMAT depthFormat)
{
    // The first test asks whether the format can be a depth-stencil surface on this adapter format
    // at all.
    if (FAILED(pD3D->CheckDeviceFormat(Adapter, DevType, adapterFormat, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                       depthFormat))) {
        LOG_INFO("d9: not supported depth/stencil format [%s] for [%s][%s]\n", FormatName(depthFormat).c_str(),
                 FormatName(adapterFormat).c_str(), FormatName(backBufferFormat).c_str());
        return false;
    }
    // The second test asks whether it can be used together with this render-target format.
    if (FAILED(pD3D->CheckDepthStencilMatch(Adapter, DevType, adapterFormat, backBufferFormat, depthFormat))) {
        LOG_INFO("d9: not matching depth/stencil format [%s] for [%s][%s]\n", FormatName(depthFormat).c_str(),
                 FormatName(adapterFormat).c_str(), FormatName(backBufferFormat).c_str());
        return false;
    }
    return true;
}

bool D9RENDER::CheckTextureFormat(D3DFORMAT adapterFormat, D3DFORMAT textureFormat)
{
    // Usage 0 asks only whether the format can be a plain texture.
    if (SUCCEEDED(pD3D->CheckDeviceFormat(Adapter, DevType, adapterFormat, 0, D3DRTYPE_TEXTURE, textureFormat)))
        return true;
    LOG_INFO("d9: not supported texture format [%s] for [%s]\n", FormatName(textureFormat).c_str(),
             FormatName(adapterFormat).c_str());
    return false;
}

FORMAT_BITS D9RENDER::FrameBufferBits()
{
    // Colour bits come from the back buffer format, while depth and stencil bits come from the
    // depth-stencil format.
    FORMAT_BITS bits = FormatBits(PresentationParameters.BackBufferFormat);
    const FORMAT_BITS px = FormatBits(PresentationParameters.AutoDepthStencilFormat);
    // The stencil count saved by ChooseDepthFormat must agree with the format's own.
    CORE_ASSERT(StencilBits == px.StencilBits);
    bits.StencilBits = px.StencilBits;
    bits.DepthBits = px.DepthBits;
    return bits;
}

} // namespace RENDER
