#pragma once
// Textures. BaseTexture is what every kind shares and what a sampler binds; Texture2D is
// IDirect3DTexture9 (cube and volume textures follow the same pattern).

#include <memory>
#include <vector>

#include "Platform/D3D9/DeviceChild.h"
#include "Platform/D3D9/Surface.h"
#include "Platform/D3D9/TextureStorage.h"

namespace D3D9 {

class BaseTexture {
 public:
  virtual ~BaseTexture() = default;
  TextureStorage& storage() const { return *storage_; }
  virtual Device* owner() const = 0;
  virtual IDirect3DBaseTexture9* AsInterface() = 0;
  // The device holds a bound texture privately, and a texture's surface forwards its counts.
  virtual ULONG AddRefPublic() = 0;
  virtual ULONG ReleasePublic() = 0;
  virtual void AddRefPrivate() = 0;
  virtual void ReleasePrivate() = 0;

 protected:
  explicit BaseTexture(std::unique_ptr<TextureStorage> storage) : storage_(std::move(storage)) {}

 private:
  std::unique_ptr<TextureStorage> storage_;
};

// The IDirect3DBaseTexture9 methods shared by every texture kind.
template <typename Interface>
class TextureResource : public Resource<Interface>, public BaseTexture {
 public:
  DWORD SetLOD(DWORD lod) override {
    const DWORD old = lod_;
    lod_ = std::min<DWORD>(lod, storage().levels() - 1);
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
      : Resource<Interface>(device, Ownership::kHandedOut), BaseTexture(std::move(storage)) {}

 private:
  DWORD lod_ = 0;
  D3DTEXTUREFILTERTYPE autoGenFilter_ = D3DTEXF_LINEAR;
};

class Texture2D final : public TextureResource<IDirect3DTexture9> {
 public:
  Texture2D(Device* device, std::unique_ptr<TextureStorage> storage);
  ~Texture2D() override;

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
  HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) override;
  HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
  HRESULT UnlockRect(UINT Level) override;
  HRESULT AddDirtyRect(const RECT*) override { return D3D_OK; }

 private:
  std::vector<std::unique_ptr<Surface>> levels_;
};

// The implementation behind any texture interface of this layer; null for null.
BaseTexture* AsBaseTexture(IDirect3DBaseTexture9* texture);

}  // namespace D3D9
