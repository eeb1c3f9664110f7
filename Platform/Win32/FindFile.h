// Folder listing in the Win32 shape: FindFirstFileA / FindNextFileA / FindClose.
//
// The pattern is a folder followed by a name pattern ('*' any run, '?' one character, compared
// without regard to case; "*.*" takes every name). The folder is given in the system's code page
// and opened in its UTF-8 form, with '/' as separator. Entries come in the byte order of their
// names, so a listing is the same on every run (the directory's own order is arbitrary here).
#pragma once

#include "Platform/Win32/Files.h"

#define MAX_PATH 260
#define FILE_ATTRIBUTE_READONLY 0x00000001UL
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010UL

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;  // FILE_ATTRIBUTE_DIRECTORY, else FILE_ATTRIBUTE_NORMAL, | READONLY
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};

// INVALID_HANDLE_VALUE when the folder cannot be listed or nothing matches (GetLastError says
// which). Names longer than MAX_PATH - 1 bytes are passed over. Times are left 0.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);
