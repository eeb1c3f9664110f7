// Copies between surfaces and textures.

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Surface.h"

namespace D3D9 {

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) {
  if (!pRenderTarget || !pDestSurface) return D3DERR_INVALIDCALL;
  Surface* source = AsSurface(pRenderTarget);
  Surface* destination = AsSurface(pDestSurface);
  if (source->device() != this || destination->device() != this)
    return Refuse("GetRenderTargetData: a surface of another device");
  if (!source->IsRenderTarget()) return Refuse("GetRenderTargetData: the source is not a render target");
  if (!destination->storage().SystemMemory(destination->subresource()))
    return Refuse("GetRenderTargetData: the destination is not in system memory");
  if (source->Width() != destination->Width() || source->Height() != destination->Height() ||
      source->Format() != destination->Format())
    return Refuse("GetRenderTargetData: the surfaces differ in size or format");
  MakeCurrent();
  source->storage().ReadLevel(source->subresource(),
                              destination->storage().SystemMemory(destination->subresource()));
  return D3D_OK;
}

HRESULT Device::UpdateSurface(IDirect3DSurface9*, const RECT*, IDirect3DSurface9*, const POINT*) {
  return NotAvailable("UpdateSurface");
}

HRESULT Device::UpdateTexture(IDirect3DBaseTexture9*, IDirect3DBaseTexture9*) { return NotAvailable("UpdateTexture"); }

HRESULT Device::StretchRect(IDirect3DSurface9*, const RECT*, IDirect3DSurface9*, const RECT*, D3DTEXTUREFILTERTYPE) {
  return NotAvailable("StretchRect");
}

HRESULT Device::ColorFill(IDirect3DSurface9*, const RECT*, D3DCOLOR) { return NotAvailable("ColorFill"); }

}  // namespace D3D9
