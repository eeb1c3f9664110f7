/*
 * Volume forwards its description, lock and unlock to level level_ of the TextureStorage it was
 * given. Lock and unlock first make the device's GL context current, since the storage issues GL
 * calls that need it.
 */
#include "Platform/D3D9/Volume.h"

namespace D3D9 {

Volume::Volume(Device* device, LevelContainer* container, TextureStorage* storage, UINT level)
    : ContainedChild(device, container, Ownership::kPartOfContainer), storage_(storage), level_(level) {}

HRESULT Volume::GetDesc(D3DVOLUME_DESC* pDesc) {
  if (!pDesc) return D3DERR_INVALIDCALL;
  storage_->FillVolumeDesc(level_, pDesc);
  return D3D_OK;
}

HRESULT Volume::LockBox(D3DLOCKED_BOX* pLockedVolume, const D3DBOX* pBox, DWORD Flags) {
  MakeDeviceCurrent(device());
  return storage_->LockBox(level_, pLockedVolume, pBox, Flags);
}

HRESULT Volume::UnlockBox() {
  MakeDeviceCurrent(device());
  return storage_->Unlock(level_);
}

}  // namespace D3D9
