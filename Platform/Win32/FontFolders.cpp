/*
 * Works out the font folders from the XDG variables, or returns a process-wide override in their
 * place, and lists the regular files below one folder. GetFontFolders reads the static override
 * slot first. SetFontFoldersOverride and ScopedFontFolders both write that slot; the scoped form
 * saves the value it replaces and puts it back in its destructor, so nested scopes unwind in
 * reverse order. The slot is a plain static with no locking.
 */
#include "Platform/Win32/FontFolders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Function-local static, so the slot is built on first use whatever the order of static
// initialisation; nullopt means no override.
std::optional<std::vector<std::string>>& Override() {
  static std::optional<std::vector<std::string>> folders;
  return folders;
}

// Null and "" both count as unset, so an empty variable falls back to the default.
bool IsSet(const char* value) { return value != nullptr && value[0] != 0; }

// The absolute entries of a colon-separated list, in their order.
std::vector<std::string> AbsoluteEntries(const std::string& list) {
  std::vector<std::string> entries;
  size_t start = 0;
  // The test is <= so the piece after the last colon is read too. For "/a::b:" the pieces are
  // "/a", "", "b" and ""; only "/a" is kept. The loop ends when start passes the size.
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string entry = list.substr(start, end - start);
    if (!entry.empty() && entry[0] == '/') entries.push_back(entry);
    start = end + 1;
  }
  return entries;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::vector<std::string> FontFoldersFromEnvironment(const char* dataDirs, const char* dataHome, const char* home) {
  std::vector<std::string> dataFolders = AbsoluteEntries(IsSet(dataDirs) ? dataDirs : "/usr/local/share:/usr/share");
  // Reversed so that the first entry of the list, the most important, comes last before the home
  // folder; the default gives "/usr/share" and then "/usr/local/share".
  std::reverse(dataFolders.begin(), dataFolders.end());
  // A relative $XDG_DATA_HOME is invalid and counts as unset.
  if (IsSet(dataHome) && dataHome[0] == '/') {
    dataFolders.push_back(dataHome);
  } else if (IsSet(home) && home[0] == '/') {
    // With HOME "/home/u/" this gives "/home/u/.local/share".
    dataFolders.push_back(WithoutTrailingSlashes(home) + "/.local/share");
  }
  std::vector<std::string> fontFolders;
  // With the defaults and HOME=/home/u this gives "/usr/share/fonts", "/usr/local/share/fonts" and
  // "/home/u/.local/share/fonts".
  for (const std::string& folder : dataFolders) fontFolders.push_back(WithoutTrailingSlashes(folder) + "/fonts");
  return fontFolders;
}

std::vector<std::string> GetFontFolders() {
  // A set override is answered as it stands, even when it is an empty list.
  if (Override()) return *Override();
  return FontFoldersFromEnvironment(std::getenv("XDG_DATA_DIRS"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::vector<std::string> ListFontFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code error;
  // The error_code overloads keep failures from throwing, so an unreadable folder gives an empty
  // list.
  fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
  // The walk stops at the first error; files found before it are kept.
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    std::error_code statusError;
    // is_regular_file follows a link to its target. A status error, such as a broken link, only
    // leaves that entry out.
    if (walk->is_regular_file(statusError)) files.push_back(walk->path().string());
  }
  // Sorted so the result does not depend on the directory's arbitrary order.
  std::sort(files.begin(), files.end());
  return files;
}

void SetFontFoldersOverride(const std::optional<std::vector<std::string>>& folders) { Override() = folders; }

// The current slot is copied into previous before it is overwritten; the destructor restores that
// copy.
ScopedFontFolders::ScopedFontFolders(const std::vector<std::string>& folders) : previous(Override()) {
  Override() = folders;
}

ScopedFontFolders::~ScopedFontFolders() { Override() = previous; }
