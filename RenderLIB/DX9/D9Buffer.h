// What the Direct3D 9 vertex and index buffers share: the device buffer's life across a lost
// device, the system-memory copy of write-once buffers, the locks and their lock count, and
// the device-loss hooks that the renderer's reset calls on every registered buffer.
//
// D9_BUFFER is the base of D9_VERTEXBUFFER and D9_INDEXBUFFER (the BUFFER argument), which
// keep their kind's own fields (device buffer, element size, capacity) under their own names
// and hand them to this code through DeviceBuffer(), ElementSize(), MaxCount(),
// NewDeviceBuffer() and LogCreationFailure(). Only those two kinds exist, so the code is
// instantiated for them in D9Buffer.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "Platform/D3D9/d3d9.h"

namespace RENDER {

class D9RENDER;

// Assertion texts that name a kind's own fields.
struct D9_BUFFER_TEXTS {
    const char* DeviceBuffer;  // "pVB"
    const char* BackupSize;    // "backup.size() == nMaxVertexCount*nVertexSize"
    const char* Range;         // "start+count<=nMaxVertexCount"
};

// Growing a vector with this allocator leaves the new bytes as they are: a write-once buffer's
// copy is filled by its first lock, so zeroing it first only costs time on every new buffer.
template <class T>
struct UNZEROED_ALLOCATOR : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UNZEROED_ALLOCATOR<U>;
    };
    UNZEROED_ALLOCATOR() = default;
    template <class U>
    UNZEROED_ALLOCATOR(const UNZEROED_ALLOCATOR<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... ARGS>
    void construct(U* p, ARGS&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<ARGS>(args)...);
    }
};

template <class BUFFER, class DEVICE_BUFFER>
class D9_BUFFER {
public:
    // Device-loss hooks, called on every registered vertex buffer, then on every index buffer.
    // Before the device objects go: forces open locks closed (with waiting on), logging that
    // the device was lost under a locked buffer, and clears the owner's lock target.
    void WaitForUnlock(bool wait);
    // Lets go of the device buffer; the buffer is passed over by draws until re-created.
    void ReleaseDeviceObject();
    // Makes the device buffer (again), writes a write-once buffer's copy into it and locks it
    // into the owner's lock target when there is one. A failure is logged and leaves the
    // buffer without a device buffer.
    void CreateDeviceObject();

    void** ppLockTarget = nullptr;  // receives the data pointer of the whole-buffer relocks
    D9RENDER* pRender;
    uint32_t rat;                   // RENDER_ACCESS_TYPE
    int32_t nLocks = 0;             // locks not yet unlocked
    bool bUnavailable = false;      // no device buffer: being created, or lost until re-created
    // RAT_WRITEONCE only: the whole contents, from the first overwrite lock on.
    std::vector<uint8_t, UNZEROED_ALLOCATOR<uint8_t>> backup;

protected:
    D9_BUFFER(D9RENDER* render, uint32_t access) : pRender(render), rat(access) {}
    ~D9_BUFFER() = default;

    // The overwrite lock: a write-once buffer hands out its system-memory copy, the others
    // lock the device buffer with D3DLOCK_DISCARD. `operation` names the lock in the failure
    // message ("LockOverwrite", "LockOverwriteNoFlush").
    void* LockForOverwrite(int32_t start, int32_t count, const char* operation);
    // A lock of the device buffer with the given flags.
    void* LockDevice(int32_t start, int32_t count, DWORD flags, const char* operation);
    void UnlockBuffer();
    // The device buffer and the system-memory copy go; the owner removes itself from the
    // registry.
    void ReleaseStorage();

private:
    BUFFER& Self() { return static_cast<BUFFER&>(*this); }
    uint64_t TotalBytes()
    {
        return static_cast<uint64_t>(Self().MaxCount()) * static_cast<uint64_t>(Self().ElementSize());
    }
    void CheckRange(int64_t start, int64_t count);
    void CountLock(int32_t start, int32_t count);
    // Locks the whole device buffer and copies the system-memory copy into it, leaving the
    // lock for the caller to close; `prefix` opens the failure message ("[BACKUP] ",
    // "[BACKUP RESTORE] ").
    void UploadBackup(const char* prefix);
    [[noreturn]] void FailedLock(const char* prefix, const char* operation, int32_t start, int32_t count,
                                 HRESULT result);
};

} // namespace RENDER
