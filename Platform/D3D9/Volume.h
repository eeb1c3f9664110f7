#pragma once
// IDirect3DVolume9: a level of a volume texture, counted with its texture.

#include "Platform/D3D9/ContainedChild.h"
#include "Platform/D3D9/TextureStorage.h"

namespace D3D9 {

class Volume final : public ContainedChild<DeviceChild<IDirect3DVolume9>> {
 public:
  Volume(Device* device, LevelContainer* container, TextureStorage* storage, UINT level);

  HRESULT GetDesc(D3DVOLUME_DESC* pDesc) override;
  HRESULT LockBox(D3DLOCKED_BOX* pLockedVolume, const D3DBOX* pBox, DWORD Flags) override;
  HRESULT UnlockBox() override;

 private:
  TextureStorage* storage_;
  UINT level_;
};

}  // namespace D3D9
