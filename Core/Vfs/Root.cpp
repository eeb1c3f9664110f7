/*
 * ROOT looks a file up first in the opened package and then on disk, confined to folder.
 * OpenPackage swaps in a newly scanned ZIP_ISTREAM and records the package's folder, with its
 * trailing separator. Lookups of package entries use '\' names, while disk lookups go through
 * DiskFallback with the name as given.
 */
#include "vfs/Root.h"

#include "Core/NewBug/NewBug.h"
#include "Core/Strings.h"
#include "Core/Vfs/DiskFallback.h"

namespace VFS {

ROOT::ROOT() = default;

ROOT::~ROOT() { ReleaseRef(package); }

void ROOT::OpenPackage(const std::string& path)
{
    ZIP_ISTREAM* opened = TakeRef(new ZIP_ISTREAM());
    opened->ScanPackage(path);
    ReleaseRef(package);
    package = opened;
    // A package named without any folder lies in the current folder.
    size_t last = path.find_last_of("/\\");
    // "data/game.pak" gives "data/" and "game.pak" gives "./".
    folder = last == std::string::npos ? std::string("./") : path.substr(0, last + 1);
}

namespace {

// A refused name is worth a line: a package that names files outside its folder is broken.
bool Report(DISK_LOOKUP lookup, const std::string& name)
{
    // Only REFUSED is logged; MISSING is an ordinary false.
    if (lookup == DISK_LOOKUP::REFUSED)
        LOG_ERROR("vfs: %s: refused: the name leaves the package folder\n", name.c_str());
    return lookup == DISK_LOOKUP::FOUND;
}

} // namespace

bool ROOT::ReadFileBytes(const std::string& name, std::vector<uint8_t>& bytes)
{
    if (package) {
        // Package entries are named with '\', so "scripts/a.txt" is looked up as "scripts\a.txt".
        // On a miss, disk is searched with the original name.
        std::string entryName(name);
        for (char& c : entryName)
            if (c == '/')
                c = '\\';
        if (package->ReadEntry(entryName, bytes))
            return true;
    }
    return Report(ReadFileBelow(folder, name, bytes), name);
}

bool ROOT::DoesDiskFileExist(const std::string& name) const
{
    std::string path;
    return Report(FindFileBelow(folder, name, path), name);
}

DATA_ISTREAM* ROOT::OpenStream(const std::string& name)
{
    std::vector<uint8_t> bytes;
    // The result is ignored: a name found nowhere still gives a stream, never null.
    ReadFileBytes(name, bytes);
    return TakeRef(new DATA_ISTREAM(name, std::move(bytes)));
}

bool ROOT::DoesInternalFileExist(const std::string& name) const
{
    return package && package->HasEntryWithSlashName(name);
}

void ROOT::FindEntries(const std::string& pattern, std::vector<std::string>& names) const
{
    if (!package)
        return;
    // Counts down, so names come out from the last entry to the first. The form i-- > 0 stops at
    // zero without unsigned wrap.
    for (size_t i = package->GetEntryCount(); i-- > 0;) {
        std::string entryName = WithForwardSlashes(package->GetEntryName(i));
        if (entryName.find(pattern) != std::string::npos)
            names.push_back(std::move(entryName));
    }
}

std::string ROOT::GetFolder() const
{
    if (!package)
        return folder;
    // With a package the trailing separator is dropped: "data/" gives "data" and "./" gives ".".
    // Without a package folder is returned as it stands.
    size_t last = folder.find_last_of("/\\");
    return last == std::string::npos ? folder : folder.substr(0, last);
}

} // namespace VFS
