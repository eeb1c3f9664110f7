// Reading a file beside the package: the disk half of VFS::ROOT's name lookup.
//
// Names come from the package's scripts and scenes, written for a system whose file names
// ignore case and use '\'. A name is therefore read with '\' taken as '/', each component
// matched without regard to case, and it must stay inside the package's folder: absolute
// names, drive names and ".." that climbs above the folder are refused, and so is a name that
// a symbolic link carries outside the folder (links that stay inside are followed). Only
// regular files are read (a folder, a FIFO or a device never is).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VFS {

enum class DISK_LOOKUP { FOUND, MISSING, REFUSED };

// Finds the regular file that `name` names below `folder` (the current folder when empty) and
// gives its path on disk with every link resolved; path changes only when the result is FOUND.
DISK_LOOKUP FindFileBelow(const std::string& folder, const std::string& name, std::string& path);
// Reads the file that `name` names below `folder` (the current folder when empty) into bytes.
// bytes changes only when the result is FOUND.
DISK_LOOKUP ReadFileBelow(const std::string& folder, const std::string& name, std::vector<uint8_t>& bytes);

} // namespace VFS
