/*
 * Implements IDirect3D9 for a single adapter, number 0, reached only as a HAL device. Each query
 * checks the adapter, and the device type where one is given, then hands the work to the adapter
 * functions, which fill identifiers and caps and answer the format checks. Display modes are
 * fetched once per format and kept in modes_, so counting and walking them by index asks the
 * display only once. Direct3DCreate9 is the entry point and builds the object only for the
 * matching SDK version with the runtime installed.
 */
#include "Platform/D3D9/Direct3D.h"

#include "Platform/D3D9/Adapter.h"
#include "Platform/D3D9/Device.h"

namespace D3D9 {
namespace {

// Any other adapter number or device type is invalid.
bool ValidAdapter(UINT adapter, D3DDEVTYPE type) { return adapter == 0 && type == D3DDEVTYPE_HAL; }

}  // namespace

HRESULT Direct3D::GetAdapterIdentifier(UINT Adapter, DWORD, D3DADAPTER_IDENTIFIER9* pIdentifier) {
  if (Adapter != 0 || !pIdentifier) return D3DERR_INVALIDCALL;
  FillAdapterIdentifier(pIdentifier);
  return D3D_OK;
}

const std::vector<D3DDISPLAYMODE>& Direct3D::Modes(D3DFORMAT format) {
  for (const auto& entry : modes_)
    if (entry.first == format) return entry.second;
  modes_.emplace_back(format, AdapterModes(format));
  return modes_.back().second;
}

UINT Direct3D::GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) {
  // An unknown adapter reports zero modes, as the count has no way to return an error.
  return Adapter == 0 ? static_cast<UINT>(Modes(Format).size()) : 0;
}

HRESULT Direct3D::EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) {
  if (Adapter != 0 || !pMode) return D3DERR_INVALIDCALL;
  const std::vector<D3DDISPLAYMODE>& modes = Modes(Format);
  // Mode indexes the cached list, so an index at or past its size is refused.
  if (Mode >= modes.size()) return D3DERR_INVALIDCALL;
  *pMode = modes[Mode];
  return D3D_OK;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) {
  if (Adapter != 0 || !pMode) return D3DERR_INVALIDCALL;
  *pMode = DesktopDisplayMode();
  return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat,
                                  D3DFORMAT BackBufferFormat, BOOL bWindowed) {
  if (!ValidAdapter(Adapter, DevType)) return D3DERR_INVALIDCALL;
  return CheckAdapterDeviceType(AdapterFormat, BackBufferFormat, bWindowed != FALSE);
}

HRESULT Direct3D::CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                                    D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) {
  if (!ValidAdapter(Adapter, DeviceType)) return D3DERR_INVALIDCALL;
  // An adapter format that is not a display format is reported as unavailable rather than invalid.
  if (!IsDisplayFormat(AdapterFormat)) return D3DERR_NOTAVAILABLE;
  return CheckAdapterFormat(Usage, RType, CheckFormat);
}

HRESULT Direct3D::CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SurfaceFormat, BOOL,
                                             D3DMULTISAMPLE_TYPE MultiSampleType, DWORD* pQualityLevels) {
  if (!ValidAdapter(Adapter, DeviceType)) return D3DERR_INVALIDCALL;
  return CheckAdapterMultiSample(SurfaceFormat, MultiSampleType, pQualityLevels);
}

HRESULT Direct3D::CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                         D3DFORMAT RenderTargetFormat, D3DFORMAT DepthStencilFormat) {
  if (!ValidAdapter(Adapter, DeviceType)) return D3DERR_INVALIDCALL;
  if (!IsDisplayFormat(AdapterFormat)) return D3DERR_NOTAVAILABLE;
  return CheckAdapterDepthStencilMatch(RenderTargetFormat, DepthStencilFormat);
}

HRESULT Direct3D::GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) {
  if (!ValidAdapter(Adapter, DeviceType) || !pCaps) return D3DERR_INVALIDCALL;
  FillAdapterCaps(pCaps);
  return D3D_OK;
}

HRESULT Direct3D::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                               D3DPRESENT_PARAMETERS* pPresentationParameters,
                               IDirect3DDevice9** ppReturnedDeviceInterface) {
  // Only the adapter number is checked here; the device type and everything else go to
  // Device::Create.
  if (Adapter != 0) return D3DERR_INVALIDCALL;
  return Device::Create(this, DeviceType, hFocusWindow, BehaviorFlags, pPresentationParameters,
                        ppReturnedDeviceInterface);
}

}  // namespace D3D9

bool Direct3D9RuntimeInstalled() { return D3D9::RuntimeInstalled(); }

IDirect3D9* Direct3DCreate9(UINT SDKVersion) {
  // A null result tells the caller that no object was made.
  if (SDKVersion != D3D_SDK_VERSION || !D3D9::RuntimeInstalled()) return nullptr;
  return new D3D9::Direct3D();
}
