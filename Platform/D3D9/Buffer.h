#pragma once
// Vertex and index buffers. Each keeps a CPU shadow: Lock hands out the shadow and Unlock
// uploads the bytes written since the first open lock (orphaning the GL buffer first after a
// discard lock), so locks never wait for the GPU and reads come from memory. A new buffer's
// shadow is zeros; it reaches GL whole, once, at the first Unlock or the first draw that binds the
// buffer, whichever comes first, so a buffer filled right after its creation is uploaded once.

#include <epoxy/gl.h>

#include <vector>

#include "Platform/D3D9/DeviceChild.h"

namespace D3D9 {

class BufferStorage {
 public:
  // Needs the device's context current.
  BufferStorage(UINT length, DWORD usage);
  ~BufferStorage();
  BufferStorage(const BufferStorage&) = delete;
  BufferStorage& operator=(const BufferStorage&) = delete;

  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();
  // The GL buffer, holding the shadow's contents: needs the device's context current.
  GLuint glBuffer();
  UINT length() const { return static_cast<UINT>(shadow_.size()); }
  DWORD usage() const { return usage_; }

 private:
  std::vector<BYTE> shadow_;
  DWORD usage_;
  GLuint buffer_ = 0;
  UINT lockCount_ = 0;
  size_t dirtyBegin_ = 0;
  size_t dirtyEnd_ = 0;
  bool orphan_ = false;
  bool uploaded_ = false;  // the GL buffer has its storage, holding the whole shadow once

  void UploadWhole();
};

// Locks and the GL buffer, shared by vertex and index buffers.
template <typename Interface>
class BufferResource : public Resource<Interface> {
 public:
  HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override {
    return storage_.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
  }
  HRESULT Unlock() override {
    MakeDeviceCurrent(this->device());
    return storage_.Unlock();
  }
  ~BufferResource() override { MakeDeviceCurrent(this->device()); }

  BufferStorage& storage() { return storage_; }

 protected:
  // Needs the device's context current.
  BufferResource(Device* device, UINT length, DWORD usage, D3DPOOL pool)
      : Resource<Interface>(device, Ownership::kHandedOut),
        storage_(length, usage),
        pool_(pool),
        poolMembership_(device, pool == D3DPOOL_DEFAULT) {}

  D3DPOOL pool() const { return pool_; }

 private:
  BufferStorage storage_;
  D3DPOOL pool_;
  DefaultPoolMembership poolMembership_;
};

class VertexBuffer final : public BufferResource<IDirect3DVertexBuffer9> {
 public:
  VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
      : BufferResource(device, length, usage, pool), fvf_(fvf) {}

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;

 private:
  DWORD fvf_;
};

class IndexBuffer final : public BufferResource<IDirect3DIndexBuffer9> {
 public:
  IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
      : BufferResource(device, length, usage, pool), format_(format) {}

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) override;

  D3DFORMAT format() const { return format_; }
  UINT IndexSize() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }

 private:
  D3DFORMAT format_;
};

inline VertexBuffer* AsVertexBuffer(IDirect3DVertexBuffer9* buffer) { return static_cast<VertexBuffer*>(buffer); }
inline IndexBuffer* AsIndexBuffer(IDirect3DIndexBuffer9* buffer) { return static_cast<IndexBuffer*>(buffer); }

}  // namespace D3D9
