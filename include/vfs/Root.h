// VFS::ROOT: the application's access to presentation data.
//
// A name is looked up in the open package first and, when the package does not hold it, as a
// file in the package's folder on disk. The disk fallback is confined to that folder: '\' is
// taken as '/', each component matches without regard to case, only regular files are read, and
// absolute names, drive names, ".." that climbs above the folder and names that a symbolic link
// carries outside it are refused (logged once, then treated as missing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vfs/Streams.h"
#include "vfs/ZipIStream.h"

namespace VFS {

class ROOT {
public:
    ROOT();
    ~ROOT();
    ROOT(const ROOT&) = delete;
    ROOT& operator=(const ROOT&) = delete;

    // Replaces the package by the one at path (a missing file gives an empty package, so every
    // name then comes from disk) and takes its folder.
    void OpenPackage(const std::string& path);

    // A stream with one reference, never null: the package entry, else the disk file, else an
    // empty stream. The stream is named `name` as given.
    DATA_ISTREAM* OpenStream(const std::string& name);
    // The package entry's bytes, else the disk file's; false (bytes unchanged) when neither exists.
    bool ReadFileBytes(const std::string& name, std::vector<uint8_t>& bytes);
    // Whether the package holds an entry of exactly this name, written with '/' and the stored
    // case. The disk is not consulted.
    bool DoesInternalFileExist(const std::string& name) const;
    // Whether the disk fallback finds a regular file of this name beside the package, under the
    // same rules as reading; the package is not consulted.
    bool DoesDiskFileExist(const std::string& name) const;
    // Appends every package entry name (with '/') that contains pattern, last entry first.
    void FindEntries(const std::string& pattern, std::vector<std::string>& names) const;
    // The package's folder without its last separator; without a package, the folder as it
    // stands (empty).
    std::string GetFolder() const;

    bool HasPackage() const { return package != nullptr; }
    ZIP_ISTREAM* GetPackage() const { return package; }

private:
    ZIP_ISTREAM* package = nullptr;
    // The package path up to and including its last separator ('/' or '\').
    std::string folder;
};

} // namespace VFS
