/*
 * Emulates Win32 file searches: FindFirstFileA splits the pattern at its last '/', reads the whole
 * folder at once into a FIND_SEARCH on the heap and returns that object as the handle.
 * FindNextFileA walks through the sorted entries and FindClose deletes the object. The listing is
 * fixed when the search starts, so files added or removed later are not seen.
 */
#include "Platform/Win32/FindFile.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Win32/CodePage.h"

namespace {

struct FIND_ENTRY {
  std::string name;
  bool directory;
  bool readOnly;
  uint64_t size;
};

// next is the index of the entry the next FindNextFileA returns.
struct FIND_SEARCH {
  std::vector<FIND_ENTRY> entries;
  size_t next = 0;
};

// "*.*" matches every name, even one without a dot, as on Windows. '[', ']' and '\\' are escaped
// so that fnmatch takes them as plain characters, so "a[1].txt" becomes "a\[1\].txt"; FNM_CASEFOLD
// makes the match ignore case.
bool NameMatches(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  // No bracket sets and no escapes: Windows patterns know only '*' and '?'.
  std::string literal;
  for (char c : pattern) {
    if (c == '[' || c == ']' || c == '\\') literal += '\\';
    literal += c;
  }
  return fnmatch(literal.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

// readOnly means this process cannot write the entry, judged by access rather than by the mode
// bits; stat follows links, so an entry whose stat fails, such as a link that points nowhere, is
// left out.
bool Describe(const std::string& folder, const char* name, FIND_ENTRY* entry) {
  struct stat info;
  if (stat((folder + name).c_str(), &info) != 0) return false;
  *entry = FIND_ENTRY{name, S_ISDIR(info.st_mode), access((folder + name).c_str(), W_OK) != 0,
                      static_cast<uint64_t>(info.st_size)};
  return true;
}

// False (errno set) when the folder cannot be read.
bool ListFolder(const std::string& folder, const std::string& pattern, std::vector<FIND_ENTRY>* entries) {
  // An empty folder means the current directory; otherwise the folder keeps its trailing '/' so
  // that folder + name is a path.
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  while (const dirent* item = readdir(dir)) {
    FIND_ENTRY entry;
    // Names of MAX_PATH bytes or more are skipped so that Fill's copy fits cFileName with its
    // terminator; "." and ".." are listed when they match.
    if (std::strlen(item->d_name) >= MAX_PATH || !NameMatches(pattern, item->d_name)) continue;
    if (Describe(folder, item->d_name, &entry)) entries->push_back(entry);
  }
  closedir(dir);
  // Sorting compares bytes, so "B" comes before "a".
  std::sort(entries->begin(), entries->end(), [](const FIND_ENTRY& a, const FIND_ENTRY& b) { return a.name < b.name; });
  return true;
}

void Fill(const FIND_ENTRY& entry, WIN32_FIND_DATAA* data) {
  *data = WIN32_FIND_DATAA{};
  data->dwFileAttributes = entry.directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
  if (entry.readOnly) data->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
  data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(entry.size);
  // The copy includes the terminator.
  std::memcpy(data->cFileName, entry.name.c_str(), entry.name.size() + 1);
}

}  // namespace

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  if (!pattern || !data) {
    errno = EINVAL;
    return INVALID_HANDLE_VALUE;
  }
  const std::string path = AnsiToUtf8(pattern);
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string namePattern = slash == std::string::npos ? path : path.substr(slash + 1);
  auto search = new FIND_SEARCH;
  const bool listed = ListFolder(folder, namePattern, &search->entries);
  // No match reports ENOENT, while a folder that cannot be read keeps opendir's errno; the value
  // is saved so that the delete cannot change it.
  if (!listed || search->entries.empty()) {
    const int error = listed ? ENOENT : errno;
    delete search;
    errno = error;
    return INVALID_HANDLE_VALUE;
  }
  Fill(search->entries[0], data);
  search->next = 1;
  return search;
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data) {
  auto search = static_cast<FIND_SEARCH*>(handle);
  // Also rejects INVALID_HANDLE_VALUE, which FindFirstFileA returns on failure.
  if (!search || handle == INVALID_HANDLE_VALUE || !data) return FALSE;
  if (search->next >= search->entries.size()) {
    errno = ENOENT;
    return FALSE;
  }
  Fill(search->entries[search->next++], data);
  return TRUE;
}

BOOL FindClose(HANDLE handle) {
  if (!handle || handle == INVALID_HANDLE_VALUE) return FALSE;
  delete static_cast<FIND_SEARCH*>(handle);
  return TRUE;
}
