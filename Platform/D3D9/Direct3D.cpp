#include "Platform/D3D9/Direct3D.h"

#include <cstdio>
#include <cstring>

#include "Platform/D3D9/Adapter.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Format.h"

namespace D3D9 {
namespace {

bool IsDisplayFormat(D3DFORMAT format) {
  return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5;
}

bool ValidAdapter(UINT adapter, D3DDEVTYPE type) { return adapter == 0 && type == D3DDEVTYPE_HAL; }

}  // namespace

HRESULT Direct3D::GetAdapterIdentifier(UINT Adapter, DWORD, D3DADAPTER_IDENTIFIER9* pIdentifier) {
  if (Adapter != 0 || !pIdentifier) return D3DERR_INVALIDCALL;
  const GlLimits& limits = AdapterLimits();
  *pIdentifier = D3DADAPTER_IDENTIFIER9{};
  std::snprintf(pIdentifier->Driver, sizeof(pIdentifier->Driver), "OpenGL %s", limits.version.c_str());
  std::snprintf(pIdentifier->Description, sizeof(pIdentifier->Description), "%s", limits.renderer.c_str());
  std::snprintf(pIdentifier->DeviceName, sizeof(pIdentifier->DeviceName), "%s", "\\\\.\\DISPLAY1");
  pIdentifier->WHQLLevel = 1;
  return D3D_OK;
}

// The desktop mode is the one mode offered.
UINT Direct3D::GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) {
  return Adapter == 0 && Format == DesktopDisplayMode().Format ? 1 : 0;
}

HRESULT Direct3D::EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) {
  if (!pMode || Mode >= GetAdapterModeCount(Adapter, Format)) return D3DERR_INVALIDCALL;
  *pMode = DesktopDisplayMode();
  return D3D_OK;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) {
  if (Adapter != 0 || !pMode) return D3DERR_INVALIDCALL;
  *pMode = DesktopDisplayMode();
  return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat,
                                  D3DFORMAT BackBufferFormat, BOOL) {
  if (!ValidAdapter(Adapter, DevType)) return D3DERR_INVALIDCALL;
  if (!IsDisplayFormat(AdapterFormat)) return D3DERR_NOTAVAILABLE;
  const FormatInfo* backBuffer = LookupFormat(BackBufferFormat == D3DFMT_UNKNOWN ? AdapterFormat : BackBufferFormat);
  return backBuffer && backBuffer->renderTarget ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                                    D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) {
  if (!ValidAdapter(Adapter, DeviceType)) return D3DERR_INVALIDCALL;
  if (!IsDisplayFormat(AdapterFormat)) return D3DERR_NOTAVAILABLE;
  return CheckAdapterFormat(Usage, RType, CheckFormat);
}

HRESULT Direct3D::CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SurfaceFormat, BOOL,
                                             D3DMULTISAMPLE_TYPE MultiSampleType, DWORD* pQualityLevels) {
  if (!ValidAdapter(Adapter, DeviceType)) return D3DERR_INVALIDCALL;
  if (!LookupFormat(SurfaceFormat) || MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_NOTAVAILABLE;
  if (pQualityLevels) *pQualityLevels = 1;
  return D3D_OK;
}

HRESULT Direct3D::CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT, D3DFORMAT RenderTargetFormat,
                                         D3DFORMAT DepthStencilFormat) {
  if (!ValidAdapter(Adapter, DeviceType)) return D3DERR_INVALIDCALL;
  const FormatInfo* target = LookupFormat(RenderTargetFormat);
  const FormatInfo* depth = LookupFormat(DepthStencilFormat);
  return target && target->renderTarget && depth && depth->depth ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) {
  if (!ValidAdapter(Adapter, DeviceType) || !pCaps) return D3DERR_INVALIDCALL;
  FillAdapterCaps(pCaps);
  return D3D_OK;
}

HRESULT Direct3D::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                               D3DPRESENT_PARAMETERS* pPresentationParameters,
                               IDirect3DDevice9** ppReturnedDeviceInterface) {
  if (Adapter != 0) return D3DERR_INVALIDCALL;
  return Device::Create(this, DeviceType, hFocusWindow, BehaviorFlags, pPresentationParameters,
                        ppReturnedDeviceInterface);
}

}  // namespace D3D9

IDirect3D9* Direct3DCreate9(UINT SDKVersion) {
  if (SDKVersion != D3D_SDK_VERSION) return nullptr;
  return new D3D9::Direct3D();
}
