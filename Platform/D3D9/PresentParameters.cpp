/*
 * Validates Direct3D 9 present parameters and fills in the values Direct3D would fill in, through
 * a fixed chain of checks run by CheckPresentParameters. The swap chain check runs first and may
 * set BackBufferCount. The windowed or full-screen check then settles the back buffer format and
 * size, which the multisample and depth-stencil checks read, so the order matters. The chain stops
 * at the first failing check, returns its HRESULT and puts its message in why. Fields filled in by
 * an earlier check stay changed even when a later check refuses the parameters.
 */
#include "Platform/D3D9/PresentParameters.h"

#include "Platform/D3D9/Adapter.h"
#include "Platform/Win32/Window.h"

namespace D3D9 {
namespace {

// Upper bound on BackBufferCount after a count of 0 has become 1; the refusal text in
// CheckSwapChain spells out this number, so the two must change together.
constexpr UINT kMaxBackBuffers = 3;

// Sets why only when the caller passed one (why may be null) and hands result back, so each check
// can refuse in a single return statement.
HRESULT Fail(HRESULT result, const std::string& text, std::string* why) {
  if (why) *why = text;
  return result;
}

HRESULT CheckSwapChain(D3DPRESENT_PARAMETERS* params, std::string* why) {
  if (params->SwapEffect < D3DSWAPEFFECT_DISCARD || params->SwapEffect > D3DSWAPEFFECT_COPY)
    return Fail(D3DERR_INVALIDCALL, "unknown swap effect", why);
  // A count of 0 means one back buffer; it is written back before the range checks, so they and
  // the caller see 1.
  if (params->BackBufferCount == 0) params->BackBufferCount = 1;
  if (params->BackBufferCount > kMaxBackBuffers) return Fail(D3DERR_INVALIDCALL, "more than 3 back buffers", why);
  // Copy swaps present a single buffer, so D3DSWAPEFFECT_COPY with BackBufferCount 2 is refused.
  if (params->SwapEffect == D3DSWAPEFFECT_COPY && params->BackBufferCount != 1)
    return Fail(D3DERR_INVALIDCALL, "the copy swap effect takes one back buffer", why);
  const UINT interval = params->PresentationInterval;
  // Only default, one and immediate are taken; any other interval is refused.
  if (interval != D3DPRESENT_INTERVAL_DEFAULT && interval != D3DPRESENT_INTERVAL_ONE &&
      interval != D3DPRESENT_INTERVAL_IMMEDIATE)
    return Fail(D3DERR_INVALIDCALL, "presentation interval not in the caps", why);
  return D3D_OK;
}

HRESULT CheckWindowed(D3DPRESENT_PARAMETERS* params, HWND window, std::string* why) {
  if (params->FullScreen_RefreshRateInHz != 0)
    return Fail(D3DERR_INVALIDCALL, "a windowed device has no refresh rate", why);
  const D3DDISPLAYMODE desktop = DesktopDisplayMode();
  // An unknown back buffer format takes the desktop's format, and the next check pairs the desktop
  // format with it in windowed mode.
  if (params->BackBufferFormat == D3DFMT_UNKNOWN) params->BackBufferFormat = desktop.Format;
  if (FAILED(CheckAdapterDeviceType(desktop.Format, params->BackBufferFormat, true)))
    return Fail(D3DERR_NOTAVAILABLE, "back buffer format not shown on the desktop", why);
  // A 0 x 0 back buffer is never made: the size comes from the window or is refused.
  RECT client{};
  // Only zero dimensions are taken from the window's client area. With width 0, height 600 and an
  // 800 x 500 client area, the back buffer becomes 800 x 600. Without a window, or when
  // GetClientRect fails, nothing is filled in.
  if ((!params->BackBufferWidth || !params->BackBufferHeight) && window && GetClientRect(window, &client)) {
    if (!params->BackBufferWidth) params->BackBufferWidth = static_cast<UINT>(client.right - client.left);
    if (!params->BackBufferHeight) params->BackBufferHeight = static_cast<UINT>(client.bottom - client.top);
  }
  // A client area with a zero dimension leaves that dimension at 0 and is refused here, as is a
  // headless device that lacks either size.
  if (!params->BackBufferWidth || !params->BackBufferHeight)
    return Fail(D3DERR_INVALIDCALL, "no back buffer size and no window to take it from", why);
  return D3D_OK;
}

HRESULT CheckFullscreen(D3DPRESENT_PARAMETERS* params, std::string* why) {
  // Full screen has no desktop format to borrow, so it must name its format.
  if (params->BackBufferFormat == D3DFMT_UNKNOWN)
    return Fail(D3DERR_INVALIDCALL, "full screen needs a back buffer format", why);
  // The display format is derived from the back buffer format, and the pair is checked as a
  // full-screen pair.
  if (FAILED(CheckAdapterDeviceType(DisplayFormatOf(params->BackBufferFormat), params->BackBufferFormat, false)))
    return Fail(D3DERR_NOTAVAILABLE, "back buffer format not a full-screen format", why);
  D3DDISPLAYMODE mode;
  // The mode found only proves that one exists. The refusal message shows the size and rate, where
  // 0 Hz stands for the default rate.
  if (!FindFullscreenMode(*params, &mode))
    return Fail(D3DERR_INVALIDCALL, "no display mode of " + std::to_string(params->BackBufferWidth) + " x " +
                                        std::to_string(params->BackBufferHeight) + " at " +
                                        std::to_string(params->FullScreen_RefreshRateInHz) + " Hz",
                why);
  return D3D_OK;
}

HRESULT CheckMultiSample(const D3DPRESENT_PARAMETERS& params, std::string* why) {
  DWORD levels = 0;
  // levels receives how many quality levels the format offers for this multisample type.
  if (FAILED(CheckAdapterMultiSample(params.BackBufferFormat, params.MultiSampleType, &levels)))
    return Fail(D3DERR_INVALIDCALL, "multisample type not taken by the back buffer format", why);
  // Valid qualities run from 0 to levels - 1, so with 4 levels a quality of 4 is refused. This
  // check comes before the NONE exit, so it applies to unsampled back buffers too.
  if (params.MultiSampleQuality >= levels) return Fail(D3DERR_INVALIDCALL, "multisample quality out of range", why);
  if (params.MultiSampleType == D3DMULTISAMPLE_NONE) return D3D_OK;
  if (params.SwapEffect != D3DSWAPEFFECT_DISCARD)
    return Fail(D3DERR_INVALIDCALL, "multisampling needs the discard swap effect", why);
  if (params.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER)
    return Fail(D3DERR_INVALIDCALL, "a multisampled back buffer cannot be lockable", why);
  return D3D_OK;
}

HRESULT CheckDepthStencil(const D3DPRESENT_PARAMETERS& params, std::string* why) {
  if (!params.EnableAutoDepthStencil) return D3D_OK;
  // The format must be creatable as a depth-stencil surface and must pair with the back buffer
  // format, which the windowed or full-screen check has already settled.
  if (FAILED(CheckAdapterFormat(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, params.AutoDepthStencilFormat)) ||
      FAILED(CheckAdapterDepthStencilMatch(params.BackBufferFormat, params.AutoDepthStencilFormat)))
    return Fail(D3DERR_INVALIDCALL, "automatic depth-stencil format not usable with the back buffer", why);
  // The depth-stencil of a multisampled back buffer must take the same sample type; its quality
  // levels are not needed, so none are requested.
  if (params.MultiSampleType != D3DMULTISAMPLE_NONE &&
      FAILED(CheckAdapterMultiSample(params.AutoDepthStencilFormat, params.MultiSampleType, nullptr)))
    return Fail(D3DERR_INVALIDCALL, "multisample type not taken by the depth-stencil format", why);
  return D3D_OK;
}

}  // namespace

bool FindFullscreenMode(const D3DPRESENT_PARAMETERS& params, D3DDISPLAYMODE* found) {
  // Scans the adapter's modes for the back buffer's display format in their listed order and takes
  // the first of matching size; a nonzero refresh rate must also match exactly.
  for (const D3DDISPLAYMODE& mode : AdapterModes(DisplayFormatOf(params.BackBufferFormat))) {
    if (mode.Width != params.BackBufferWidth || mode.Height != params.BackBufferHeight) continue;
    if (params.FullScreen_RefreshRateInHz != 0 && mode.RefreshRate != params.FullScreen_RefreshRateInHz) continue;
    *found = mode;
    return true;
  }
  return false;
}

HRESULT CheckPresentParameters(D3DPRESENT_PARAMETERS* params, HWND window, std::string* why) {
  HRESULT result = CheckSwapChain(params, why);
  // Windowed and full-screen parameters follow different rules; only windowed mode fills in the
  // format and size from the desktop and the window.
  if (SUCCEEDED(result)) result = params->Windowed ? CheckWindowed(params, window, why) : CheckFullscreen(params, why);
  if (SUCCEEDED(result)) result = CheckMultiSample(*params, why);
  if (SUCCEEDED(result)) result = CheckDepthStencil(*params, why);
  return result;
}

}  // namespace D3D9
