/*
 * Keeps each buffer's bytes in a CPU shadow and mirrors them into a GL buffer. The constructor
 * makes a zeroed shadow and a GL buffer name with no storage. UploadWhole gives that buffer
 * storage holding the whole shadow, at the first Unlock or the first glBuffer call. Lock widens
 * one dirty range [dirtyBegin_, dirtyEnd_) and hands out a pointer into the shadow; the outermost
 * Unlock sends only that range. GL work goes through GL_COPY_WRITE_BUFFER and unbinds it
 * afterwards, leaving other binding points untouched.
 */
#include "Platform/D3D9/Buffer.h"

#include <algorithm>

namespace D3D9 {

BufferStorage::BufferStorage(UINT length, DWORD usage) : shadow_(length, 0), usage_(usage) {
  glGenBuffers(1, &buffer_);
}

BufferStorage::~BufferStorage() { glDeleteBuffers(1, &buffer_); }

void BufferStorage::UploadWhole() {
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
  // Dynamic buffers get the stream hint and all others the static one.
  glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(shadow_.size()), shadow_.data(),
               (usage_ & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
  uploaded_ = true;
}

// Drawn while a lock is still open, the range it marked stays marked and goes up at its Unlock.
GLuint BufferStorage::glBuffer() {
  if (!uploaded_) UploadWhole();
  return buffer_;
}

// Offset and size 0 lock the whole buffer; locks may nest.
HRESULT BufferStorage::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  if (!data) return D3DERR_INVALIDCALL;
  *data = nullptr;
  const uint64_t length = shadow_.size();
  if (offset > length) return D3DERR_INVALIDCALL;
  // Size 0 means up to the end: with a length of 1024, offset 1000 and size 0 lock [1000, 1024).
  // The 64-bit sum keeps a large offset plus size from wrapping past the check.
  const uint64_t end = size == 0 ? length : static_cast<uint64_t>(offset) + size;
  if (end > length) return D3DERR_INVALIDCALL;
  if (!(flags & D3DLOCK_READONLY)) {
    // An empty range marks nothing yet. Otherwise the new range is merged into one span, so [0,
    // 64) and [256, 320) give [0, 320), and the gap is uploaded too.
    if (dirtyBegin_ == dirtyEnd_) {
      dirtyBegin_ = offset;
      dirtyEnd_ = static_cast<size_t>(end);
    } else {
      dirtyBegin_ = std::min<size_t>(dirtyBegin_, offset);
      dirtyEnd_ = std::max<size_t>(dirtyEnd_, static_cast<size_t>(end));
    }
    // Read-only locks neither mark bytes nor orphan. A discard orphans only on dynamic buffers.
    if ((flags & D3DLOCK_DISCARD) && (usage_ & D3DUSAGE_DYNAMIC)) orphan_ = true;
  }
  ++lockCount_;
  *data = shadow_.data() + offset;
  return D3D_OK;
}

HRESULT BufferStorage::Unlock() {
  if (lockCount_ == 0) return D3DERR_INVALIDCALL;
  // Nested locks upload nothing until the outermost Unlock.
  if (--lockCount_ > 0) return D3D_OK;
  if (!uploaded_) {
    UploadWhole();
  } else if (dirtyBegin_ != dirtyEnd_) {
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
    // Orphaning gives the buffer new storage before the range is written, so this upload does not
    // wait on draws still using the old storage.
    if (orphan_)
      glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(shadow_.size()), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(dirtyBegin_),
                    static_cast<GLsizeiptr>(dirtyEnd_ - dirtyBegin_), shadow_.data() + dirtyBegin_);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
  }
  // Cleared only after the outermost Unlock, ready for the next lock.
  dirtyBegin_ = dirtyEnd_ = 0;
  orphan_ = false;
  return D3D_OK;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* pDesc) {
  if (!pDesc) return D3DERR_INVALIDCALL;
  *pDesc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, storage().usage(), pool(), storage().length(), fvf_};
  return D3D_OK;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* pDesc) {
  if (!pDesc) return D3DERR_INVALIDCALL;
  *pDesc = {format_, D3DRTYPE_INDEXBUFFER, storage().usage(), pool(), storage().length()};
  return D3D_OK;
}

}  // namespace D3D9
