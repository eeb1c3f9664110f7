#include "Platform/D3D9/Texture.h"

namespace D3D9 {

Texture2D::Texture2D(Device* device, std::unique_ptr<TextureStorage> storage)
    : TextureResource<IDirect3DTexture9>(device, std::move(storage)) {
  // Each level's surface exists for the texture's whole life: GetSurfaceLevel hands out the
  // same object every time.
  for (UINT level = 0; level < this->storage().levels(); ++level)
    levels_.push_back(std::make_unique<Surface>(device, this, &this->storage(), level));
}

Texture2D::~Texture2D() {
  MakeDeviceCurrent(device());
  levels_.clear();
}

HRESULT Texture2D::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) {
  if (Level >= levels_.size() || !pDesc) return D3DERR_INVALIDCALL;
  storage().FillSurfaceDesc(Level, pDesc);
  return D3D_OK;
}

HRESULT Texture2D::GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) {
  if (Level >= levels_.size() || !ppSurfaceLevel) return D3DERR_INVALIDCALL;
  *ppSurfaceLevel = levels_[Level].get();
  (*ppSurfaceLevel)->AddRef();
  return D3D_OK;
}

HRESULT Texture2D::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
  MakeDeviceCurrent(device());
  return storage().Lock(Level, pLockedRect, pRect, Flags);
}

HRESULT Texture2D::UnlockRect(UINT Level) {
  MakeDeviceCurrent(device());
  return storage().Unlock(Level);
}

BaseTexture* AsBaseTexture(IDirect3DBaseTexture9* texture) {
  if (!texture) return nullptr;
  switch (texture->GetType()) {
    case D3DRTYPE_TEXTURE: return static_cast<Texture2D*>(static_cast<IDirect3DTexture9*>(texture));
    default: return nullptr;
  }
}

}  // namespace D3D9
