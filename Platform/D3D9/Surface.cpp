#include "Platform/D3D9/Surface.h"

#include "Platform/D3D9/Texture.h"

namespace D3D9 {

Surface::Surface(Device* device, BaseTexture* container, TextureStorage* storage, UINT subresource)
    : Resource<IDirect3DSurface9>(device, Ownership::kPartOfContainer),
      container_(container),
      storage_(storage),
      subresource_(subresource) {}

Surface::Surface(Device* device, Ownership ownership, std::unique_ptr<TextureStorage> storage)
    : Resource<IDirect3DSurface9>(device, ownership), ownStorage_(std::move(storage)), storage_(ownStorage_.get()) {}

Surface::~Surface() {
  if (!ownStorage_) return;
  MakeDeviceCurrent(device());
  ownStorage_.reset();
}

ULONG Surface::AddRef() { return container_ ? container_->AddRefPublic() : Resource::AddRef(); }
ULONG Surface::Release() { return container_ ? container_->ReleasePublic() : Resource::Release(); }

void Surface::AddRefPrivate() {
  if (container_)
    container_->AddRefPrivate();
  else
    Resource::AddRefPrivate();
}

void Surface::ReleasePrivate() {
  if (container_)
    container_->ReleasePrivate();
  else
    Resource::ReleasePrivate();
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* pDesc) {
  if (!pDesc) return D3DERR_INVALIDCALL;
  storage_->FillSurfaceDesc(subresource_, pDesc);
  return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
  MakeDeviceCurrent(device());
  return storage_->Lock(subresource_, pLockedRect, pRect, Flags);
}

HRESULT Surface::UnlockRect() {
  MakeDeviceCurrent(device());
  return storage_->Unlock(subresource_);
}

}  // namespace D3D9
