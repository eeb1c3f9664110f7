#pragma once
// Vertex and index buffers. Each keeps a CPU shadow: Lock hands out the shadow and Unlock
// uploads the bytes written since the first open lock (orphaning the GL buffer first after a
// discard lock), so locks never wait for the GPU and reads come from memory.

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
  GLuint glBuffer() const { return buffer_; }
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
};

class VertexBuffer final : public Resource<IDirect3DVertexBuffer9> {
 public:
  VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  ~VertexBuffer() override;

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
  HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
  HRESULT Unlock() override;
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;

  BufferStorage& storage() { return storage_; }

 private:
  BufferStorage storage_;
  DWORD fvf_;
  D3DPOOL pool_;
  DefaultPoolMembership poolMembership_;
};

class IndexBuffer final : public Resource<IDirect3DIndexBuffer9> {
 public:
  IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  ~IndexBuffer() override;

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
  HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
  HRESULT Unlock() override;
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) override;

  BufferStorage& storage() { return storage_; }
  D3DFORMAT format() const { return format_; }
  UINT IndexSize() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }

 private:
  BufferStorage storage_;
  D3DFORMAT format_;
  D3DPOOL pool_;
  DefaultPoolMembership poolMembership_;
};

inline VertexBuffer* AsVertexBuffer(IDirect3DVertexBuffer9* buffer) { return static_cast<VertexBuffer*>(buffer); }
inline IndexBuffer* AsIndexBuffer(IDirect3DIndexBuffer9* buffer) { return static_cast<IndexBuffer*>(buffer); }

}  // namespace D3D9
