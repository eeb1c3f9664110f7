#include "RenderLIB/DX9/D9Buffer.h"

#include <cstring>

#include "Core/NewBug/NewBug.h"
#include "ReferenceHelper.h"
#include "Render/RenderBuffers.h"
#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9IndexBuffer.h"
#include "RenderLIB/DX9/D9VertexBuffer.h"

// CORE_ASSERT with the text of the kind's own expression (D9_BUFFER_TEXTS).
#define BUFFER_ASSERT(holds, text)                                \
    do {                                                          \
        if (!(holds)) {                                           \
            SetAssertPosition(__FILE__, __LINE__, __TIMESTAMP__); \
            FatalError("Assertion failed (%s)", text);            \
        }                                                         \
    } while (0)

namespace RENDER {

namespace {

DWORD DeviceUsageOf(uint32_t rat)
{
    switch (rat) {
    case RAT_WRITEONCE:
        return D3DUSAGE_WRITEONLY;
    case RAT_DYNAMIC:
        return D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
    case RAT_DYNAMIC_READ:
        return D3DUSAGE_DYNAMIC;
    default:
        CORE_ASSERT(0);
        return 0;
    }
}

} // namespace

template <class BUFFER, class DEVICE_BUFFER>
void D9_BUFFER<BUFFER, DEVICE_BUFFER>::CreateDeviceObject()
{
    const DWORD usage = DeviceUsageOf(rat);
    const uint64_t bytes = TotalBytes();
    DEVICE_BUFFER* created = nullptr;
    // Direct3D takes a buffer's length in 32 bits: a larger buffer cannot be had.
    const HRESULT result = bytes > UINT32_MAX ? D3DERR_OUTOFVIDEOMEMORY
                                              : Self().NewDeviceBuffer(static_cast<UINT>(bytes), usage, &created);
    if (FAILED(result)) {
        Self().LogCreationFailure(bytes, result);
        return;
    }
    DEVICE_BUFFER*& buffer = Self().DeviceBuffer();
    ReleaseRef(buffer);
    buffer = created;
    BUFFER_ASSERT(buffer, BUFFER::kTexts.DeviceBuffer);
    CheckSoleReference(buffer, "d9: vertex buffer has %d references instead of 1\n");
    if (!backup.empty()) {
        CORE_ASSERT(rat== RAT_WRITEONCE);
        UploadBackup("[BACKUP RESTORE] ");
        buffer->Unlock();
    }
    bUnavailable = false;
    if (ppLockTarget)
        *ppLockTarget = Self().LockOverwrite(0, Self().MaxCount(), 0);
}

// Nothing runs beside the GUI thread, so nothing can close a lock while we wait here: the
// locks are forced closed at once instead of after the 50 ms the wait would take.
template <class BUFFER, class DEVICE_BUFFER>
void D9_BUFFER<BUFFER, DEVICE_BUFFER>::WaitForUnlock(bool wait)
{
    if (nLocks == 0 || !wait)
        return;
    LOG_ERROR("d9: vertex buffer is locked but device get lost (this==%p)\n", static_cast<void*>(&Self()));
    LOG_ERROR("d9: vertex buffer is still locked, but we cannot wait anymore (DEADLOCK)\n");
    while (nLocks > 0)
        Self().Unlock();
    // The owner must not write into a buffer that is about to be released.
    if (ppLockTarget)
        *ppLockTarget = nullptr;
}

template <class BUFFER, class DEVICE_BUFFER>
void D9_BUFFER<BUFFER, DEVICE_BUFFER>::ReleaseDeviceObject()
{
    bUnavailable = true;
    ReleaseRef(Self().DeviceBuffer());
}

template <class BUFFER, class DEVICE_BUFFER>
void D9_BUFFER<BUFFER, DEVICE_BUFFER>::ReleaseStorage()
{
    ReleaseRef(Self().DeviceBuffer());
    decltype(backup)().swap(backup);
}

template <class BUFFER, class DEVICE_BUFFER>
void* D9_BUFFER<BUFFER, DEVICE_BUFFER>::LockForOverwrite(int32_t start, int32_t count, const char* operation)
{
    if (rat != RAT_WRITEONCE)
        return LockDevice(start, count, D3DLOCK_DISCARD, operation);
    CountLock(start, count);
    const size_t elementBytes = static_cast<size_t>(Self().ElementSize());
    const size_t first = static_cast<size_t>(start) * elementBytes;
    if (backup.empty()) {
        // Only the locked range is the caller's to write; the rest of a new copy reads as zeros.
        const size_t end = first + static_cast<size_t>(count) * elementBytes;
        backup.resize(static_cast<size_t>(TotalBytes()));
        std::memset(backup.data(), 0, first);
        std::memset(backup.data() + end, 0, backup.size() - end);
    }
    return backup.data() + first;
}

template <class BUFFER, class DEVICE_BUFFER>
void* D9_BUFFER<BUFFER, DEVICE_BUFFER>::LockDevice(int32_t start, int32_t count, DWORD flags, const char* operation)
{
    CountLock(start, count);
    const uint64_t size = static_cast<uint64_t>(Self().ElementSize());
    DEVICE_BUFFER* buffer = Self().DeviceBuffer();
    void* Ptr = nullptr;
    // Without a device buffer (its re-creation after a reset failed) the lock fails as a
    // device lock would, rather than writing through a null buffer.
    const HRESULT result =
        buffer ? buffer->Lock(static_cast<UINT>(start * size), static_cast<UINT>(count * size), &Ptr, flags)
               : D3DERR_INVALIDCALL;
    if (FAILED(result))
        FailedLock("", operation, start, count, result);
    CORE_ASSERT(Ptr);
    return Ptr;
}

// A write-once buffer uploads its whole copy at every Unlock, so the device never has to read
// a write-only buffer back.
template <class BUFFER, class DEVICE_BUFFER>
void D9_BUFFER<BUFFER, DEVICE_BUFFER>::UnlockBuffer()
{
    if (nLocks == 0)
        return;
    // Without a device buffer the copy waits for the next re-creation.
    if (DEVICE_BUFFER* buffer = Self().DeviceBuffer()) {
        if (rat == RAT_WRITEONCE)
            UploadBackup("[BACKUP] ");
        buffer->Unlock();
        bUnavailable = false;
    }
    --nLocks;
}

template <class BUFFER, class DEVICE_BUFFER>
void D9_BUFFER<BUFFER, DEVICE_BUFFER>::UploadBackup(const char* prefix)
{
    BUFFER_ASSERT(backup.size() == TotalBytes(), BUFFER::kTexts.BackupSize);
    void* Ptr = nullptr;
    const HRESULT result = Self().DeviceBuffer()->Lock(0, 0, &Ptr, 0);
    if (FAILED(result))
        FailedLock(prefix, "LockOverwrite", 0, Self().MaxCount(), result);
    CORE_ASSERT(Ptr);
    std::memcpy(Ptr, backup.data(), backup.size());
}

// Counts in 64 bits, so that no start and count can wrap past the end.
template <class BUFFER, class DEVICE_BUFFER>
void D9_BUFFER<BUFFER, DEVICE_BUFFER>::CheckRange(int64_t start, int64_t count)
{
    BUFFER_ASSERT(start >= 0 && count >= 0, "start>=0 && count>=0");
    BUFFER_ASSERT(start + count <= Self().MaxCount(), BUFFER::kTexts.Range);
}

template <class BUFFER, class DEVICE_BUFFER>
void D9_BUFFER<BUFFER, DEVICE_BUFFER>::CountLock(int32_t start, int32_t count)
{
    CheckRange(start, count);
    ++nLocks;
}

// Index buffers report their locks in the same words.
template <class BUFFER, class DEVICE_BUFFER>
void D9_BUFFER<BUFFER, DEVICE_BUFFER>::FailedLock(const char* prefix, const char* operation, int32_t start,
                                                  int32_t count, HRESULT result)
{
    FATAL("%sd9: failed to %s vb (start_vertex= %d, vertex_count= %d, locks= %d, vertex_size= %d, "
          "max_vertices= %d): %s\n",
          prefix, operation, start, count, nLocks, Self().ElementSize(), Self().MaxCount(), ErrorName(result).c_str());
}

template class D9_BUFFER<D9_VERTEXBUFFER, IDirect3DVertexBuffer9>;
template class D9_BUFFER<D9_INDEXBUFFER, IDirect3DIndexBuffer9>;

} // namespace RENDER
