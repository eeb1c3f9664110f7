// Reading and writing a file beside the package: the disk half of VFS::ROOT's name lookup, and
// the confined writes of the files the player makes there (scenarios, screenshots).
//
// Names come from the package's scripts and scenes, written for a system whose file names
// ignore case and use '\'. A name is therefore read with '\' taken as '/', each component
// matched without regard to case, and it must stay inside the package's folder: absolute
// names, drive names and ".." that climbs above the folder are refused, and so is a name that
// a symbolic link carries outside the folder (links that stay inside are followed). Only
// regular files are read (a folder, a FIFO or a device never is).
//
// Writes are confined the same way, and more strictly: every folder on the way, once its links
// are resolved, must lie in the folder (links that stay inside still work), and the file's own
// name must not be a symbolic link at all, since writing through one would overwrite whatever it
// points at. The bytes go to a new temporary file that is renamed over the name when whole
// (PendingFile.h), so a failed write leaves the earlier file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VFS {

enum class DISK_LOOKUP { FOUND, MISSING, REFUSED };
enum class DISK_WRITE { WRITTEN, REFUSED, FAILED };

// Finds the regular file that `name` names below `folder` (the current folder when empty) and
// gives its path on disk with every link resolved; path changes only when the result is FOUND.
DISK_LOOKUP FindFileBelow(const std::string& folder, const std::string& name, std::string& path);
// Reads the file that `name` names below `folder` (the current folder when empty) into bytes.
// bytes changes only when the result is FOUND.
DISK_LOOKUP ReadFileBelow(const std::string& folder, const std::string& name, std::vector<uint8_t>& bytes);
// Writes bytes as the file that `name` names below `folder` (the current folder when empty),
// creating the missing folders on the way (each logged as "vfs: %s: directory created\n").
// Components match without regard to case, as for reading; a folder that is not there is made
// with the name's own spelling. REFUSED: the name leaves the folder, a folder on the way leads
// outside it, or the file's name is a symbolic link; the error line
// "vfs: <path>: not written: <reason>\n" is logged and nothing is written. FAILED: the disk
// refused (errno set, nothing logged; an earlier file of the name is left as it was).
DISK_WRITE WriteFileBelow(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes);

} // namespace VFS
