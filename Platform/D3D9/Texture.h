#pragma once
// Textures. BaseTexture is what every kind shares and what a sampler binds; Texture2D is
// IDirect3DTexture9, CubeTexture IDirect3DCubeTexture9, VolumeTexture IDirect3DVolumeTexture9.
// Each level object (surface or volume) exists for the texture's whole life, so asking for a
// level twice gives the same object.

#include <algorithm>
#include <memory>
#include <vector>

#include "Platform/D3D9/Surface.h"
#include "Platform/D3D9/TextureStorage.h"
#include "Platform/D3D9/Volume.h"

namespace D3D9 {

class BaseTexture : public LevelContainer {
 public:
  virtual ~BaseTexture() = default;
  TextureStorage& storage() const { return *storage_; }
  virtual Device* owner() const = 0;
  virtual IDirect3DBaseTexture9* AsInterface() = 0;

 protected:
  explicit BaseTexture(std::unique_ptr<TextureStorage> storage) : storage_(std::move(storage)) {}

 private:
  std::unique_ptr<TextureStorage> storage_;
};

// The IDirect3DBaseTexture9 methods shared by every texture kind.
template <typename Interface>
class TextureResource : public Resource<Interface>, public BaseTexture {
 public:
  ~TextureResource() override { MakeDeviceCurrent(this->device()); }

  // Only managed textures have a level of detail; it is the most detailed level sampled.
  DWORD SetLOD(DWORD lod) override {
    if (storage().desc().pool != D3DPOOL_MANAGED) return 0;
    const DWORD old = lod_;
    lod_ = std::min<DWORD>(lod, storage().levels() - 1);
    MakeDeviceCurrent(this->device());
    storage().SetBaseLevel(lod_);
    return old;
  }
  DWORD GetLOD() override { return lod_; }
  DWORD GetLevelCount() override { return storage().levels(); }
  HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE type) override {
    autoGenFilter_ = type;
    return D3D_OK;
  }
  D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return autoGenFilter_; }
  void GenerateMipSubLevels() override {}

  Device* owner() const override { return this->device(); }
  IDirect3DBaseTexture9* AsInterface() override { return this; }
  ULONG AddRefPublic() override { return this->AddRef(); }
  ULONG ReleasePublic() override { return this->Release(); }
  void AddRefPrivate() override { Resource<Interface>::AddRefPrivate(); }
  void ReleasePrivate() override { Resource<Interface>::ReleasePrivate(); }

 protected:
  TextureResource(Device* device, std::unique_ptr<TextureStorage> storage)
      : Resource<Interface>(device, Ownership::kHandedOut),
        BaseTexture(std::move(storage)),
        poolMembership_(device, this->storage().desc().pool == D3DPOOL_DEFAULT) {}

  HRESULT LockSubresource(UINT subresource, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    MakeDeviceCurrent(this->device());
    return storage().LockRect(subresource, locked, rect, flags);
  }
  HRESULT UnlockSubresource(UINT subresource) {
    MakeDeviceCurrent(this->device());
    return storage().Unlock(subresource);
  }

  // Hands out one of the level objects with one more reference.
  template <typename Level, typename Out>
  static HRESULT HandOut(const std::vector<std::unique_ptr<Level>>& levels, UINT index, Out** out) {
    if (!out || index >= levels.size()) return D3DERR_INVALIDCALL;
    *out = levels[index].get();
    (*out)->AddRef();
    return D3D_OK;
  }

 private:
  DWORD lod_ = 0;
  D3DTEXTUREFILTERTYPE autoGenFilter_ = D3DTEXF_LINEAR;
  DefaultPoolMembership poolMembership_;
};

class Texture2D final : public TextureResource<IDirect3DTexture9> {
 public:
  Texture2D(Device* device, std::unique_ptr<TextureStorage> storage);

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
  HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) override;
  HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override {
    return LockSubresource(Level, pLockedRect, pRect, Flags);
  }
  HRESULT UnlockRect(UINT Level) override { return UnlockSubresource(Level); }
  HRESULT AddDirtyRect(const RECT*) override { return D3D_OK; }

 private:
  std::vector<std::unique_ptr<Surface>> levels_;
};

// Surfaces are ordered face by face: face * levels + level, as the storage counts them.
class CubeTexture final : public TextureResource<IDirect3DCubeTexture9> {
 public:
  CubeTexture(Device* device, std::unique_ptr<TextureStorage> storage);

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
  HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level, IDirect3DSurface9** ppCubeMapSurface) override;
  HRESULT LockRect(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                   DWORD Flags) override {
    return LockSubresource(Subresource(FaceType, Level), pLockedRect, pRect, Flags);
  }
  HRESULT UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level) override {
    return UnlockSubresource(Subresource(FaceType, Level));
  }
  HRESULT AddDirtyRect(D3DCUBEMAP_FACES, const RECT*) override { return D3D_OK; }

 private:
  // The storage's subresource of a face and level; past the end when either is out of range.
  UINT Subresource(D3DCUBEMAP_FACES face, UINT level) const;

  std::vector<std::unique_ptr<Surface>> surfaces_;
};

class VolumeTexture final : public TextureResource<IDirect3DVolumeTexture9> {
 public:
  VolumeTexture(Device* device, std::unique_ptr<TextureStorage> storage);

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_VOLUMETEXTURE; }
  HRESULT GetLevelDesc(UINT Level, D3DVOLUME_DESC* pDesc) override;
  HRESULT GetVolumeLevel(UINT Level, IDirect3DVolume9** ppVolumeLevel) override;
  HRESULT LockBox(UINT Level, D3DLOCKED_BOX* pLockedVolume, const D3DBOX* pBox, DWORD Flags) override;
  HRESULT UnlockBox(UINT Level) override { return UnlockSubresource(Level); }
  HRESULT AddDirtyBox(const D3DBOX*) override { return D3D_OK; }

 private:
  std::vector<std::unique_ptr<Volume>> levels_;
};

// The implementation behind any texture interface of this layer; null for null.
BaseTexture* AsBaseTexture(IDirect3DBaseTexture9* texture);

}  // namespace D3D9
