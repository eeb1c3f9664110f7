/*
 * Implements the surface interface by passing queries and locks to a TextureStorage along with the
 * surface's subresource. A level surface points into its texture's storage. A surface of its own
 * holds its storage in ownStorage_, which ExchangeStorage may swap.
 */
#include "Platform/D3D9/Surface.h"

namespace D3D9 {

// A level is counted with its texture.
Surface::Surface(Device* device, LevelContainer* container, TextureStorage* storage, UINT subresource)
    : ContainedChild(device, container, Ownership::kPartOfContainer),
      storage_(storage),
      subresource_(subresource),
      poolMembership_(device, false) {}

// The device's own surfaces (back buffer, automatic depth-stencil) are not counted: a Reset
// replaces them.
Surface::Surface(Device* device, Ownership ownership, std::unique_ptr<TextureStorage> storage)
    : ContainedChild(device, nullptr, ownership),
      ownStorage_(std::move(storage)),
      storage_(ownStorage_.get()),
      poolMembership_(device, ownership == Ownership::kHandedOut && storage_->desc().pool == D3DPOOL_DEFAULT) {}

// Only owned storage is freed here, and freeing it deletes OpenGL objects, so the device's context
// must be current first.
Surface::~Surface() {
  if (!ownStorage_) return;
  MakeDeviceCurrent(device());
  ownStorage_.reset();
}

void Surface::ExchangeStorage(std::unique_ptr<TextureStorage>* other) {
  ownStorage_.swap(*other);
  // storage_ is repointed so that later queries and locks reach the new storage.
  storage_ = ownStorage_.get();
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* pDesc) {
  if (!pDesc) return D3DERR_INVALIDCALL;
  storage_->FillSurfaceDesc(subresource_, pDesc);
  return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
  MakeDeviceCurrent(device());
  return storage_->LockRect(subresource_, pLockedRect, pRect, Flags);
}

HRESULT Surface::UnlockRect() {
  MakeDeviceCurrent(device());
  return storage_->Unlock(subresource_);
}

}  // namespace D3D9
