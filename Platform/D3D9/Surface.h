#pragma once
// IDirect3DSurface9: a level of a texture (counted with its texture, as in Direct3D 9), or a
// surface of its own: back buffer, depth-stencil, render target or plain off-screen surface.

#include <memory>

#include "Platform/D3D9/DeviceChild.h"
#include "Platform/D3D9/TextureStorage.h"

namespace D3D9 {

class BaseTexture;

class Surface final : public Resource<IDirect3DSurface9> {
 public:
  // A level (or cube face level) of a texture; the texture owns the surface.
  Surface(Device* device, BaseTexture* container, TextureStorage* storage, UINT subresource);
  // A surface with its own storage.
  Surface(Device* device, Ownership ownership, std::unique_ptr<TextureStorage> storage);
  ~Surface() override;

  ULONG AddRef() override;
  ULONG Release() override;
  void AddRefPrivate() override;
  void ReleasePrivate() override;

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
  HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
  HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
  HRESULT UnlockRect() override;

  TextureStorage& storage() const { return *storage_; }
  UINT subresource() const { return subresource_; }
  UINT Width() const { return storage_->LevelWidth(subresource_ % storage_->levels()); }
  UINT Height() const { return storage_->LevelHeight(subresource_ % storage_->levels()); }
  D3DFORMAT Format() const { return storage_->desc().format; }
  bool IsRenderTarget() const { return (storage_->desc().usage & D3DUSAGE_RENDERTARGET) != 0; }
  bool IsDepthStencil() const { return (storage_->desc().usage & D3DUSAGE_DEPTHSTENCIL) != 0; }

 private:
  BaseTexture* container_ = nullptr;
  std::unique_ptr<TextureStorage> ownStorage_;
  TextureStorage* storage_;
  UINT subresource_ = 0;
};

// The implementation behind a surface interface of this layer.
inline Surface* AsSurface(IDirect3DSurface9* surface) { return static_cast<Surface*>(surface); }

}  // namespace D3D9
