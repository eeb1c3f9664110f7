// Where the installed fonts of this machine lie, in place of the Windows fonts folder that the
// font system lists at start-up: the "fonts" folder of each XDG data folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The font folders, least important first, so that a scan that lets later files win gives the
// more important folder the last word: the folders of $XDG_DATA_DIRS (default
// "/usr/local/share:/usr/share") from the last to the first, then $XDG_DATA_HOME (default
// $HOME/.local/share), each followed by "/fonts". Empty and relative entries are ignored, as the
// XDG base-directory rules ask (a relative $XDG_DATA_HOME counts as unset). Tests replace the answer with
// SetFontFoldersOverride.
std::vector<std::string> GetFontFolders();

// The same rule over given values of the three variables (null for an unset one).
std::vector<std::string> FontFoldersFromEnvironment(const char* dataDirs, const char* dataHome, const char* home);

// Every regular file below the folder and its subfolders, full paths sorted bytewise. Links to
// files count as the files they name; links to folders are not followed, so a loop of links
// cannot trap the scan. Empty when the folder cannot be read; subfolders the process may not enter are passed over.
std::vector<std::string> ListFontFiles(const std::string& folder);

// Tests: GetFontFolders answers these folders until the override is cleared (nullopt).
void SetFontFoldersOverride(const std::optional<std::vector<std::string>>& folders);

// Puts font folders in force for a scope and restores the previous answer after it.
class ScopedFontFolders {
 public:
  explicit ScopedFontFolders(const std::vector<std::string>& folders);
  ~ScopedFontFolders();
  ScopedFontFolders(const ScopedFontFolders&) = delete;
  ScopedFontFolders& operator=(const ScopedFontFolders&) = delete;

 private:
  std::optional<std::vector<std::string>> previous;
};
