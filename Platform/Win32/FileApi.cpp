// Win32 file calls over POSIX file descriptors.
//
// A file handle carries its descriptor plus one, so that no valid handle is NULL and
// INVALID_HANDLE_VALUE (-1) never names a descriptor. Share modes have no POSIX counterpart and
// are accepted as given.
#include "Platform/Win32/FileApi.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

DWORD Win32ErrorOf(int error)
{
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS: return ERROR_WRITE_PROTECT;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    default: return ERROR_ACCESS_DENIED;
    }
}

BOOL FailWithErrno()
{
    lastError = Win32ErrorOf(errno);
    return FALSE;
}

std::string PosixPath(const char* path)
{
    std::string result(path ? path : "");
    for (char& c : result)
        if (c == '\\')
            c = '/';
    return result;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + 1); }

int DescriptorOf(HANDLE handle)
{
    intptr_t value = reinterpret_cast<intptr_t>(handle) - 1;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || value > INT32_MAX)
        return -1;
    return static_cast<int>(value);
}

int OpenFlagsOf(DWORD access, DWORD disposition, bool& ok)
{
    ok = true;
    int flags = O_CLOEXEC | O_NONBLOCK;
    bool reading = (access & GENERIC_READ) != 0;
    bool writing = (access & GENERIC_WRITE) != 0;
    flags |= reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: ok = false;
    }
    return flags;
}

} // namespace

HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   SECURITY_ATTRIBUTES* /*security*/, DWORD creationDisposition,
                   DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/)
{
    bool ok = false;
    int flags = OpenFlagsOf(desiredAccess, creationDisposition, ok);
    if (!ok || fileName == nullptr) {
        lastError = ERROR_INVALID_PARAMETER;
        return INVALID_HANDLE_VALUE;
    }
    std::string path = PosixPath(fileName);
    bool existed = (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS) &&
                   access(path.c_str(), F_OK) == 0;
    // O_NONBLOCK keeps a FIFO from stalling the open; it is cleared again for regular files.
    int fd = open(path.c_str(), flags, 0666);
    if (fd < 0) {
        FailWithErrno();
        return INVALID_HANDLE_VALUE;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // Windows opens no folder (nor device) through CreateFileA without special flags.
        close(fd);
        lastError = ERROR_ACCESS_DENIED;
        return INVALID_HANDLE_VALUE;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    lastError = existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS;
    return HandleOf(fd);
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten,
               OVERLAPPED* /*overlapped*/)
{
    if (bytesWritten)
        *bytesWritten = 0;
    int fd = DescriptorOf(file);
    if (fd < 0) {
        lastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    const char* data = static_cast<const char*>(buffer);
    DWORD done = 0;
    while (done < bytesToWrite) {
        ssize_t n = write(fd, data + done, bytesToWrite - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (bytesWritten)
                *bytesWritten = done;
            return n < 0 ? FailWithErrno() : (lastError = ERROR_DISK_FULL, FALSE);
        }
        done += static_cast<DWORD>(n);
    }
    if (bytesWritten)
        *bytesWritten = done;
    return TRUE;
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead, OVERLAPPED* /*overlapped*/)
{
    if (bytesRead)
        *bytesRead = 0;
    int fd = DescriptorOf(file);
    if (fd < 0) {
        lastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    char* data = static_cast<char*>(buffer);
    DWORD done = 0;
    while (done < bytesToRead) {
        ssize_t n = read(fd, data + done, bytesToRead - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (bytesRead)
                *bytesRead = done;
            return FailWithErrno();
        }
        if (n == 0)
            break; // end of file: a short read is success, as on Windows
        done += static_cast<DWORD>(n);
    }
    if (bytesRead)
        *bytesRead = done;
    return TRUE;
}

BOOL CloseHandle(HANDLE object)
{
    int fd = DescriptorOf(object);
    if (fd < 0 || close(fd) != 0) {
        lastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryA(const char* pathName, SECURITY_ATTRIBUTES* /*security*/)
{
    if (pathName == nullptr) {
        lastError = ERROR_INVALID_PARAMETER;
        return FALSE;
    }
    if (mkdir(PosixPath(pathName).c_str(), 0777) != 0)
        return FailWithErrno();
    return TRUE;
}

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD error) { lastError = error; }
