/*
 * Creates a folder with mkdir on the name's UTF-8 form and translates the errno of the last failed
 * call into a Win32 error number. GetLastError holds no state of its own: it reads errno at the
 * moment it is called, so any call made in between can change its answer.
 */
#include "Platform/Win32/FileApi.h"

#include <cerrno>
#include <sys/stat.h>

#include "Platform/Win32/CodePage.h"

BOOL CreateDirectoryA(const char* pathName, void* /*security*/)
{
    // errno is set here so that GetLastError reports ERROR_FILE_NOT_FOUND for a null or empty
    // name.
    if (pathName == nullptr || pathName[0] == 0) {
        errno = ENOENT;
        return FALSE;
    }
    // The 0777 mode is narrowed by the process umask.
    return mkdir(AnsiToUtf8(pathName).c_str(), 0777) == 0 ? TRUE : FALSE;
}

DWORD GetLastError()
{
    switch (errno) {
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
    // Any errno not listed above is reported as access denied.
    default: return ERROR_ACCESS_DENIED;
    }
}
