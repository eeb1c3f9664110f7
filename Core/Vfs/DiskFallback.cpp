#include "Core/Vfs/DiskFallback.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "Core/NewBug/NewBug.h"
#include "Core/Strings.h"
#include "Core/Vfs/PendingFile.h"

namespace VFS {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Splits a name into the components of a path below the folder. False when the name is
// absolute, carries a drive prefix or climbs above the folder; "." and empty components drop out
// and a ".." that stays inside removes the component before it.
bool SplitConfinedName(const std::string& name, std::vector<std::string>& components)
{
    // Package names are in the system's code page; file names on this disk are UTF-8.
    std::string path = WithForwardSlashes(STRING::ToUtf8(name));
    if (path.find('\0') != std::string::npos)
        return false;
    if (!path.empty() && path[0] == '/')
        return false;
    if (path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0]))
        return false;
    size_t begin = 0;
    while (begin <= path.size()) {
        size_t end = std::min(path.find('/', begin), path.size());
        std::string component = path.substr(begin, end - begin);
        if (component == "..") {
            if (components.empty())
                return false;
            components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.push_back(std::move(component));
        }
        begin = end + 1;
    }
    return true;
}

std::string Join(const std::string& folder, const std::string& component)
{
    if (folder.empty() || folder.back() == '/')
        return folder + component;
    return folder + '/' + component;
}

bool HasKind(const std::string& path, bool wantFolder)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return false;
    return wantFolder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
}

// Names in `folder` equal to `component` without regard to case, in a fixed order so that a
// folder holding several case variants always gives the same answer.
std::vector<std::string> CaseVariantsIn(const std::string& folder, const std::string& component)
{
    std::vector<std::string> variants;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return variants;
    while (const dirent* item = readdir(dir)) {
        if (EqualNoCase(item->d_name, component))
            variants.emplace_back(item->d_name);
    }
    closedir(dir);
    std::sort(variants.begin(), variants.end());
    return variants;
}

// Finds the component in folder, exact spelling first, as a folder or a regular file.
bool FindComponent(const std::string& folder, const std::string& component, bool wantFolder, std::string& path)
{
    path = Join(folder, component);
    if (HasKind(path, wantFolder))
        return true;
    for (const std::string& variant : CaseVariantsIn(folder, component)) {
        path = Join(folder, variant);
        if (HasKind(path, wantFolder))
            return true;
    }
    return false;
}

// The path with every symbolic link resolved; empty when it cannot be resolved.
std::string ResolvedPath(const std::string& path)
{
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

// Whether the resolved path lies in the resolved folder. A presentation unpacked from an
// archive can carry symbolic links, to "../../secret" or to "/etc": what counts is the file a
// name reaches, not how the name is spelled. Links that stay inside keep working.
bool LiesInside(const std::string& resolvedFolder, const std::string& resolvedPath)
{
    if (resolvedFolder.empty() || resolvedPath.empty())
        return false;
    if (resolvedFolder == "/")
        return true;
    return resolvedPath.size() > resolvedFolder.size() &&
           resolvedPath.compare(0, resolvedFolder.size(), resolvedFolder) == 0 &&
           resolvedPath[resolvedFolder.size()] == '/';
}

// A folder on the way of a write may be the folder itself (a link "scenarios" to "."), which
// is as harmless as a folder inside it.
bool IsOrLiesInside(const std::string& resolvedFolder, const std::string& resolvedPath)
{
    return (!resolvedFolder.empty() && resolvedPath == resolvedFolder) || LiesInside(resolvedFolder, resolvedPath);
}

bool IsSymbolicLink(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

DISK_WRITE RefuseWrite(const std::string& path, const char* reason)
{
    LOG_ERROR("vfs: %s: not written: %s\n", path.c_str(), reason);
    return DISK_WRITE::REFUSED;
}

// The folder `component` names in `folder` (already resolved), made when missing, with its
// links resolved into `resolved`. REFUSED when that leads outside resolvedBase.
DISK_WRITE EnterFolder(const std::string& resolvedBase, const std::string& folder, const std::string& component,
                       const std::string& shownPath, std::string& resolved)
{
    std::string next;
    if (!FindComponent(folder, component, true, next)) {
        next = Join(folder, component);
        // mkdir never follows a link of that name: one leading nowhere stays as it is.
        if (mkdir(next.c_str(), 0777) == 0)
            LOG_INFO("vfs: %s: directory created\n", next.c_str());
        else if (errno != EEXIST)
            return DISK_WRITE::FAILED;
    }
    resolved = ResolvedPath(next);
    if (resolved.empty())
        return IsSymbolicLink(next) ? RefuseWrite(shownPath, "a link on the way leads nowhere") : DISK_WRITE::FAILED;
    if (!IsOrLiesInside(resolvedBase, resolved))
        return RefuseWrite(shownPath, "a folder on the way lies outside the presentation's folder");
    if (!HasKind(resolved, true)) {
        errno = ENOTDIR;
        return DISK_WRITE::FAILED;
    }
    return DISK_WRITE::WRITTEN;
}

bool ReadRegularFile(const std::string& path, const std::string& name, std::vector<uint8_t>& bytes)
{
    // O_NONBLOCK: a FIFO swapped in after the lookup must not stall the open; O_NOFOLLOW: the
    // path is already resolved, a link put in its place is not followed.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    if (static_cast<uint64_t>(info.st_size) > UINT32_MAX) {
        LOG_ERROR("vfs: %s: file too large\n", name.c_str());
        close(fd);
        return false;
    }
    std::vector<uint8_t> content(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = read(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    content.resize(done); // a file that shrank while being read gives what it holds now
    bytes.swap(content);
    return true;
}

} // namespace

DISK_LOOKUP FindFileBelow(const std::string& folder, const std::string& name, std::string& path)
{
    std::vector<std::string> components;
    if (!SplitConfinedName(name, components))
        return DISK_LOOKUP::REFUSED;
    // A name that ends in a separator names a folder.
    if (components.empty() || name.back() == '/' || name.back() == '\\')
        return DISK_LOOKUP::MISSING;
    const std::string base = folder.empty() ? std::string(".") : WithForwardSlashes(folder);
    std::string found = base;
    for (size_t i = 0; i < components.size(); ++i) {
        bool last = i + 1 == components.size();
        std::string next;
        if (!FindComponent(found, components[i], !last, next))
            return DISK_LOOKUP::MISSING;
        found = std::move(next);
    }
    std::string resolved = ResolvedPath(found);
    if (!LiesInside(ResolvedPath(base), resolved))
        return DISK_LOOKUP::REFUSED;
    path = std::move(resolved);
    return DISK_LOOKUP::FOUND;
}

DISK_LOOKUP ReadFileBelow(const std::string& folder, const std::string& name, std::vector<uint8_t>& bytes)
{
    std::string path;
    const DISK_LOOKUP lookup = FindFileBelow(folder, name, path);
    if (lookup != DISK_LOOKUP::FOUND)
        return lookup;
    return ReadRegularFile(path, name, bytes) ? DISK_LOOKUP::FOUND : DISK_LOOKUP::MISSING;
}

DISK_WRITE WriteFileBelow(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string base = folder.empty() ? std::string(".") : WithForwardSlashes(folder);
    const std::string shownPath = Join(base, WithForwardSlashes(name));
    std::vector<std::string> components;
    if (!SplitConfinedName(name, components))
        return RefuseWrite(shownPath, "the name leaves the presentation's folder");
    if (components.empty() || name.back() == '/' || name.back() == '\\') {
        errno = EISDIR;
        return DISK_WRITE::FAILED;
    }
    const std::string resolvedBase = ResolvedPath(base);
    if (resolvedBase.empty())
        return DISK_WRITE::FAILED;
    std::string current = resolvedBase;
    for (size_t i = 0; i + 1 < components.size(); ++i) {
        std::string resolved;
        const DISK_WRITE entered = EnterFolder(resolvedBase, current, components[i], shownPath, resolved);
        if (entered != DISK_WRITE::WRITTEN)
            return entered;
        current = std::move(resolved);
    }
    const std::string target = Join(current, components.back());
    if (IsSymbolicLink(target))
        return RefuseWrite(shownPath, "the name is a symbolic link");
    PENDING_FILE file;
    if (!file.Create(target) || !file.Write(bytes.data(), bytes.size()) || !file.Commit())
        return DISK_WRITE::FAILED;
    return DISK_WRITE::WRITTEN;
}

} // namespace VFS
