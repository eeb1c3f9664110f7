// Folder creation and the thread's last error, in the Win32 shape (the file calls themselves
// are in Files.h).
#pragma once

#include "Platform/Win32/Win32Types.h"

#define ERROR_SUCCESS 0u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_TOO_MANY_OPEN_FILES 4u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_WRITE_PROTECT 19u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_DISK_FULL 112u
#define ERROR_ALREADY_EXISTS 183u
#define ERROR_FILENAME_EXCED_RANGE 206u

// Creates one folder (its parent must exist). Like CreateFileA's, the name is used as given
// and opened in its UTF-8 form.
BOOL CreateDirectoryA(const char* pathName, void* security);

// The Win32 error number of the calling thread's last failed file call, mapped from the errno
// that call left behind; read it right after the call.
DWORD GetLastError();
