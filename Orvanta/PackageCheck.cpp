/*
 * Decides whether a path names a playable package and, if not, builds the reason. PackageProblem
 * asks the file system first through FileProblem. Only a regular file is then scanned with a
 * ZIP_ISTREAM. ScanProblem turns how that scan ended into a phrase. PackageRefusal puts the path
 * in front of it. Every problem reads as the rest of a sentence that begins with the path, and ""
 * means the package can be played.
 */
#include "Orvanta/PackageCheck.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "ReferenceHelper.h"
#include "vfs/ZipIStream.h"

const char PackageRefusalCaption[] = "Cannot open the presentation";

namespace {

// Why the file cannot be read at all; "" when it is a regular file.
std::string FileProblem(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? "does not exist" : std::string("cannot be read: ") + std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return "is a folder, not a package";
    if (!S_ISREG(info.st_mode))
        return "is not a regular file";
    return "";
}

// The entry that the end of the file cuts, when the scan listed it; null otherwise.
const VFS::PACKAGE_ENTRY* CutEntry(const VFS::ZIP_ISTREAM& package)
{
    // An empty entry list gives null here, so the count minus one below never wraps around.
    if (package.GetEntryCount() == 0)
        return nullptr;
    const VFS::PACKAGE_ENTRY& last = package.GetEntry(package.GetEntryCount() - 1);
    // Only the last listed entry can run past the end. For example, dataOffset 100 plus
    // compressedSize 50 is more than a file size of 120, so that entry is the cut one.
    return last.dataOffset + last.compressedSize > package.GetFileSize() ? &last : nullptr;
}

std::string ScanProblem(const VFS::ZIP_ISTREAM& package)
{
    const uint64_t size = package.GetFileSize();
    switch (package.GetScanEnd()) {
    case VFS::SCAN_END::END_OF_FILE:
        return size == 0 ? "is empty, not a package" : "";
    case VFS::SCAN_END::OTHER_RECORD:
        // Another kind of record at offset 0 means the file does not start with an entry. Anywhere
        // later it is where the entry list ends, which is normal.
        return package.GetScanEndOffset() == 0 ? "is not a package (no ZIP entry at its start)" : "";
    case VFS::SCAN_END::CUT_SHORT:
        break;
    }
    const std::string ends = "is truncated: the file ends after " + std::to_string(size) + " bytes, inside ";
    const VFS::PACKAGE_ENTRY* entry = CutEntry(package);
    // No listed entry was cut, so the file ended inside a header the scan never finished. Its
    // offset is the place to name.
    if (entry == nullptr)
        return ends + "the entry header at byte " + std::to_string(package.GetScanEndOffset());
    if (entry->name.empty())
        return ends + "an entry stored without a name";
    return ends + "the entry \"" + entry->name + "\"";
}

} // namespace

std::string PackageProblem(const std::string& path)
{
    const std::string fileProblem = FileProblem(path);
    if (!fileProblem.empty())
        return fileProblem;
    const REF_PTR<VFS::ZIP_ISTREAM> package(new VFS::ZIP_ISTREAM());
    // A scan that fails outright is reported as a read error, with its reason taken from errno.
    if (!package->ScanPackage(path))
        return std::string("cannot be read: ") + std::strerror(errno);
    return ScanProblem(*package);
}

std::string PackageRefusal(const std::string& path, const std::string& problem)
{
    return path + ": " + problem;
}
