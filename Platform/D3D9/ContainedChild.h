#pragma once
// The levels of a texture (surfaces and volumes) live and count with their texture, as in
// Direct3D 9: a reference to a level is a reference to its texture, and the level object is
// the same for the texture's whole life.

#include "Platform/D3D9/DeviceChild.h"

namespace D3D9 {

// What a level hands its reference counts to.
class LevelContainer {
 public:
  virtual ULONG AddRefPublic() = 0;
  virtual ULONG ReleasePublic() = 0;
  virtual void AddRefPrivate() = 0;
  virtual void ReleasePrivate() = 0;

 protected:
  ~LevelContainer() = default;
};

// A device child that is either a level of a container or an object of its own.
template <typename Base>
class ContainedChild : public Base {
 public:
  ULONG AddRef() override { return container_ ? container_->AddRefPublic() : Base::AddRef(); }
  ULONG Release() override { return container_ ? container_->ReleasePublic() : Base::Release(); }
  void AddRefPrivate() override {
    if (container_)
      container_->AddRefPrivate();
    else
      Base::AddRefPrivate();
  }
  void ReleasePrivate() override {
    if (container_)
      container_->ReleasePrivate();
    else
      Base::ReleasePrivate();
  }

 protected:
  ContainedChild(Device* device, LevelContainer* container, Ownership ownership)
      : Base(device, container ? Ownership::kPartOfContainer : ownership), container_(container) {}

 private:
  LevelContainer* container_;
};

}  // namespace D3D9
