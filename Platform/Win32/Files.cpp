/*
 * Emulates Win32 file handles with POSIX descriptors: CreateFileA opens a descriptor and encodes
 * it as a handle, and the other calls decode it again before using read, write, fstat or close. A
 * handle means nothing to anything but these calls, and it must be closed with CloseHandle.
 */
#include "Platform/Win32/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "Platform/Win32/CodePage.h"

namespace {

// Handles are descriptors moved up by one, so that descriptor 0 is never the null handle.
HANDLE ToHandle(int descriptor)
{
    // Descriptor 0 becomes handle 1 and descriptor 5 becomes handle 6; ToDescriptor undoes the
    // shift.
    return reinterpret_cast<HANDLE>(intptr_t(descriptor) + 1);
}

int ToDescriptor(HANDLE handle)
{
    // Null and INVALID_HANDLE_VALUE both map to -1, so the system calls below fail with EBADF
    // rather than touch a real descriptor.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return -1;
    return int(reinterpret_cast<intptr_t>(handle) - 1);
}

// With neither GENERIC flag the file opens read-only; OPEN_EXISTING falls to the default and adds
// no creation flag. O_CLOEXEC keeps the descriptor out of any program this process starts.
int OpenFlags(DWORD access, DWORD creation)
{
    int flags = O_CLOEXEC;
    const bool reads = (access & GENERIC_READ) != 0;
    const bool writes = (access & GENERIC_WRITE) != 0;
    flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    switch (creation) {
    case CREATE_NEW:
        return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS:
        return flags | O_CREAT | O_TRUNC;
    case OPEN_ALWAYS:
        return flags | O_CREAT;
    case TRUNCATE_EXISTING:
        return flags | O_TRUNC;
    default:
        return flags;
    }
}

} // namespace

HANDLE CreateFileA(const char* name, DWORD access, DWORD, void*, DWORD creation, DWORD, HANDLE)
{
    if (name == nullptr || name[0] == 0)
        return INVALID_HANDLE_VALUE;
    const std::string path = AnsiToUtf8(name);
    // The 0644 mode applies only when the file is created, and the umask narrows it.
    const int descriptor = open(path.c_str(), OpenFlags(access, creation), 0644);
    if (descriptor < 0)
        return INVALID_HANDLE_VALUE;
    struct stat status{};
    // A directory can be opened read-only on POSIX, so it is rejected after the open and its
    // descriptor closed.
    if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        close(descriptor);
        return INVALID_HANDLE_VALUE;
    }
    return ToHandle(descriptor);
}

BOOL CloseHandle(HANDLE handle)
{
    const int descriptor = ToDescriptor(handle);
    return descriptor >= 0 && close(descriptor) == 0 ? TRUE : FALSE;
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD toRead, DWORD* read, void*)
{
    const int descriptor = ToDescriptor(file);
    ssize_t got;
    do {
        // The read is retried when a signal interrupts it; a result of 0 means end of file and
        // still returns TRUE, with *read set to 0.
        got = ::read(descriptor, buffer, toRead);
    } while (got < 0 && errno == EINTR);
    if (read != nullptr)
        *read = got > 0 ? DWORD(got) : 0;
    return got >= 0 ? TRUE : FALSE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD toWrite, DWORD* written, void*)
{
    const int descriptor = ToDescriptor(file);
    const auto* bytes = static_cast<const char*>(buffer);
    DWORD done = 0;
    // Short writes are continued until everything is written; an error or a 0 result stops the
    // loop, and for 10 bytes of which 6 were written before an error, *written is 6 and the result
    // is FALSE.
    while (done < toWrite) {
        const ssize_t put = ::write(descriptor, bytes + done, toWrite - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        done += DWORD(put);
    }
    if (written != nullptr)
        *written = done;
    return done == toWrite ? TRUE : FALSE;
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh)
{
    struct stat status{};
    if (fstat(ToDescriptor(file), &status) != 0)
        return INVALID_FILE_SIZE;
    // A size of 5 GiB (0x140000000) gives 1 in *sizeHigh and 0x40000000 as the result.
    const uint64_t size = uint64_t(status.st_size);
    if (sizeHigh != nullptr)
        *sizeHigh = DWORD(size >> 32);
    return DWORD(size);
}
