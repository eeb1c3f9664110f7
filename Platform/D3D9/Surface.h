#pragma once
// IDirect3DSurface9: a level (or cube face level) of a texture, counted with its texture as in
// Direct3D 9, or a surface of its own: back buffer, depth-stencil, render target (maybe
// multisampled) or plain off-screen surface.

#include <memory>

#include "Platform/D3D9/ContainedChild.h"
#include "Platform/D3D9/TextureStorage.h"

namespace D3D9 {

class Surface final : public ContainedChild<Resource<IDirect3DSurface9>> {
 public:
  // A level (or cube face level) of a texture; the texture owns the surface.
  Surface(Device* device, LevelContainer* container, TextureStorage* storage, UINT subresource);
  // A surface with its own storage.
  Surface(Device* device, Ownership ownership, std::unique_ptr<TextureStorage> storage);
  ~Surface() override;

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
  HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
  HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
  HRESULT UnlockRect() override;

  TextureStorage& storage() const { return *storage_; }
  // Trades the storage of a surface of its own for another of the same description (the
  // device's flip of back and front buffer).
  void ExchangeStorage(std::unique_ptr<TextureStorage>* other);
  UINT subresource() const { return subresource_; }
  UINT Width() const { return storage_->LevelWidth(storage_->LevelOf(subresource_)); }
  UINT Height() const { return storage_->LevelHeight(storage_->LevelOf(subresource_)); }
  D3DFORMAT Format() const { return storage_->desc().format; }
  bool IsRenderTarget() const { return (storage_->desc().usage & D3DUSAGE_RENDERTARGET) != 0; }
  bool IsDepthStencil() const { return (storage_->desc().usage & D3DUSAGE_DEPTHSTENCIL) != 0; }

 private:
  std::unique_ptr<TextureStorage> ownStorage_;
  TextureStorage* storage_;
  UINT subresource_ = 0;
  DefaultPoolMembership poolMembership_;
};

// The implementation behind a surface interface of this layer.
inline Surface* AsSurface(IDirect3DSurface9* surface) { return static_cast<Surface*>(surface); }

}  // namespace D3D9
