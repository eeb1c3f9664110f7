/*
 * Declares Direct3D, the IDirect3D9 object, which reports exactly one adapter. The queries are
 * defined out of line; its only state is the per-format mode cache behind Modes, filled on first
 * request and shared by GetAdapterModeCount and EnumAdapterModes.
 */
#pragma once
// IDirect3D9: the adapter, its modes, format checks and device creation.

#include <vector>

#include "Platform/D3D9/ComObject.h"
#include "Platform/D3D9/D3D9Interfaces.h"

namespace D3D9 {

class Direct3D final : public ComObject<IDirect3D9> {
 public:
  // One adapter, so 0 is the only adapter number the other calls accept.
  UINT GetAdapterCount() override { return 1; }
  HRESULT GetAdapterIdentifier(UINT Adapter, DWORD Flags, D3DADAPTER_IDENTIFIER9* pIdentifier) override;
  UINT GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) override;
  HRESULT EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) override;
  HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) override;
  HRESULT CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat,
                          BOOL bWindowed) override;
  HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                            D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) override;
  HRESULT CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SurfaceFormat, BOOL Windowed,
                                     D3DMULTISAMPLE_TYPE MultiSampleType, DWORD* pQualityLevels) override;
  HRESULT CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                 D3DFORMAT RenderTargetFormat, D3DFORMAT DepthStencilFormat) override;
  HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) override;
  HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                       D3DPRESENT_PARAMETERS* pPresentationParameters,
                       IDirect3DDevice9** ppReturnedDeviceInterface) override;

 private:
  // The modes of a format, asked of the display once per Direct3D object: callers walk them
  // by index, one EnumAdapterModes call per mode.
  const std::vector<D3DDISPLAYMODE>& Modes(D3DFORMAT format);

  // One entry per format asked for, searched in order; entries are added and never removed.
  std::vector<std::pair<D3DFORMAT, std::vector<D3DDISPLAYMODE>>> modes_;
};

}  // namespace D3D9
