/*
 * Builds every level object when a texture is made; each one shares the texture's storage and has
 * its own subresource, and level queries, hand-outs and locks are served from them. A cube keeps
 * its surfaces in the storage's order, face * levels + level, so one index serves hand-outs, locks
 * and descriptions.
 */
#include "Platform/D3D9/Texture.h"

namespace D3D9 {

Texture2D::Texture2D(Device* device, std::unique_ptr<TextureStorage> storage)
    : TextureResource<IDirect3DTexture9>(device, std::move(storage)) {
  for (UINT level = 0; level < this->storage().levels(); ++level)
    levels_.push_back(std::make_unique<Surface>(device, this, &this->storage(), level));
}

HRESULT Texture2D::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) {
  if (Level >= levels_.size() || !pDesc) return D3DERR_INVALIDCALL;
  storage().FillSurfaceDesc(Level, pDesc);
  return D3D_OK;
}

HRESULT Texture2D::GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) {
  return HandOut(levels_, Level, ppSurfaceLevel);
}

CubeTexture::CubeTexture(Device* device, std::unique_ptr<TextureStorage> storage)
    : TextureResource<IDirect3DCubeTexture9>(device, std::move(storage)) {
  for (UINT subresource = 0; subresource < this->storage().subresources(); ++subresource)
    surfaces_.push_back(std::make_unique<Surface>(device, this, &this->storage(), subresource));
}

// Out-of-range faces or levels give subresources(), which HandOut and the storage's lock and
// unlock reject as invalid calls; with 3 levels, face 2 level 1 is 2 * 3 + 1 = 7.
UINT CubeTexture::Subresource(D3DCUBEMAP_FACES face, UINT level) const {
  if (face > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= storage().levels()) return storage().subresources();
  return face * storage().levels() + level;
}

HRESULT CubeTexture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) {
  if (Level >= storage().levels() || !pDesc) return D3DERR_INVALIDCALL;
  // Level is face 0's subresource for that level, and every face shares its description.
  storage().FillSurfaceDesc(Level, pDesc);
  return D3D_OK;
}

HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level, IDirect3DSurface9** ppCubeMapSurface) {
  return HandOut(surfaces_, Subresource(FaceType, Level), ppCubeMapSurface);
}

VolumeTexture::VolumeTexture(Device* device, std::unique_ptr<TextureStorage> storage)
    : TextureResource<IDirect3DVolumeTexture9>(device, std::move(storage)) {
  for (UINT level = 0; level < this->storage().levels(); ++level)
    levels_.push_back(std::make_unique<Volume>(device, this, &this->storage(), level));
}

HRESULT VolumeTexture::GetLevelDesc(UINT Level, D3DVOLUME_DESC* pDesc) {
  if (Level >= levels_.size() || !pDesc) return D3DERR_INVALIDCALL;
  storage().FillVolumeDesc(Level, pDesc);
  return D3D_OK;
}

HRESULT VolumeTexture::GetVolumeLevel(UINT Level, IDirect3DVolume9** ppVolumeLevel) {
  return HandOut(levels_, Level, ppVolumeLevel);
}

HRESULT VolumeTexture::LockBox(UINT Level, D3DLOCKED_BOX* pLockedVolume, const D3DBOX* pBox, DWORD Flags) {
  // The context is made current because the lock may read the level back from OpenGL; Level goes
  // to the storage as the subresource index.
  MakeDeviceCurrent(device());
  return storage().LockBox(Level, pLockedVolume, pBox, Flags);
}

BaseTexture* AsBaseTexture(IDirect3DBaseTexture9* texture) {
  if (!texture) return nullptr;
  // Each case casts down through its own interface to the concrete class, whose conversion to
  // BaseTexture then finds that base within the object; any other resource type gives null.
  switch (texture->GetType()) {
    case D3DRTYPE_TEXTURE: return static_cast<Texture2D*>(static_cast<IDirect3DTexture9*>(texture));
    case D3DRTYPE_CUBETEXTURE: return static_cast<CubeTexture*>(static_cast<IDirect3DCubeTexture9*>(texture));
    case D3DRTYPE_VOLUMETEXTURE: return static_cast<VolumeTexture*>(static_cast<IDirect3DVolumeTexture9*>(texture));
    default: return nullptr;
  }
}

}  // namespace D3D9
