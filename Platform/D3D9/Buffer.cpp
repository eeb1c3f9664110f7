#include "Platform/D3D9/Buffer.h"

#include <algorithm>

namespace D3D9 {

BufferStorage::BufferStorage(UINT length, DWORD usage) : shadow_(length, 0), usage_(usage) {
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
  glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(length), shadow_.data(),
               (usage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

BufferStorage::~BufferStorage() { glDeleteBuffers(1, &buffer_); }

// Offset and size 0 lock the whole buffer; locks may nest.
HRESULT BufferStorage::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  if (!data) return D3DERR_INVALIDCALL;
  *data = nullptr;
  const uint64_t length = shadow_.size();
  if (offset > length) return D3DERR_INVALIDCALL;
  const uint64_t end = size == 0 ? length : static_cast<uint64_t>(offset) + size;
  if (end > length) return D3DERR_INVALIDCALL;
  if (!(flags & D3DLOCK_READONLY)) {
    if (dirtyBegin_ == dirtyEnd_) {
      dirtyBegin_ = offset;
      dirtyEnd_ = static_cast<size_t>(end);
    } else {
      dirtyBegin_ = std::min<size_t>(dirtyBegin_, offset);
      dirtyEnd_ = std::max<size_t>(dirtyEnd_, static_cast<size_t>(end));
    }
    if ((flags & D3DLOCK_DISCARD) && (usage_ & D3DUSAGE_DYNAMIC)) orphan_ = true;
  }
  ++lockCount_;
  *data = shadow_.data() + offset;
  return D3D_OK;
}

HRESULT BufferStorage::Unlock() {
  if (lockCount_ == 0) return D3DERR_INVALIDCALL;
  if (--lockCount_ > 0 || dirtyBegin_ == dirtyEnd_) return D3D_OK;
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
  if (orphan_)
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(shadow_.size()), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(dirtyBegin_),
                  static_cast<GLsizeiptr>(dirtyEnd_ - dirtyBegin_), shadow_.data() + dirtyBegin_);
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
  dirtyBegin_ = dirtyEnd_ = 0;
  orphan_ = false;
  return D3D_OK;
}

VertexBuffer::VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : Resource<IDirect3DVertexBuffer9>(device, Ownership::kHandedOut),
      storage_(length, usage),
      fvf_(fvf),
      pool_(pool),
      poolMembership_(device, pool == D3DPOOL_DEFAULT) {}

VertexBuffer::~VertexBuffer() { MakeDeviceCurrent(device()); }

HRESULT VertexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) {
  return storage_.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
}

HRESULT VertexBuffer::Unlock() {
  MakeDeviceCurrent(device());
  return storage_.Unlock();
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* pDesc) {
  if (!pDesc) return D3DERR_INVALIDCALL;
  *pDesc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, storage_.usage(), pool_, storage_.length(), fvf_};
  return D3D_OK;
}

IndexBuffer::IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Resource<IDirect3DIndexBuffer9>(device, Ownership::kHandedOut),
      storage_(length, usage),
      format_(format),
      pool_(pool),
      poolMembership_(device, pool == D3DPOOL_DEFAULT) {}

IndexBuffer::~IndexBuffer() { MakeDeviceCurrent(device()); }

HRESULT IndexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) {
  return storage_.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
}

HRESULT IndexBuffer::Unlock() {
  MakeDeviceCurrent(device());
  return storage_.Unlock();
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* pDesc) {
  if (!pDesc) return D3DERR_INVALIDCALL;
  *pDesc = {format_, D3DRTYPE_INDEXBUFFER, storage_.usage(), pool_, storage_.length()};
  return D3D_OK;
}

}  // namespace D3D9
