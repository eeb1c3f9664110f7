/*
 * Implements PENDING_FILE. Create opens a fresh random name beside the final path, Write appends
 * to it, Commit checks it and renames it into place, and Discard removes it. Each pending
 * temporary path is also kept in a process-wide set behind a mutex. A path is added in Create and
 * dropped on commit or discard, so RemovePendingFiles can unlink whatever remains when destructors
 * never run.
 */
#include "Core/Vfs/PendingFile.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace VFS {

namespace {

// Only a name clash retries. If 100 random names in a row already exist, Create returns false with
// errno EEXIST.
constexpr int CREATE_ATTEMPTS = 100;

// The temporary files of every PENDING_FILE alive, for the ends that skip destructors. Both
// outlive static destruction, so that a file released late still finds them.
std::mutex& PendingLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::set<std::string>& PendingPaths()
{
    static std::set<std::string>* paths = new std::set<std::string>;
    return *paths;
}

void Remember(const std::string& path)
{
    std::lock_guard<std::mutex> hold(PendingLock());
    PendingPaths().insert(path);
}

void Forget(const std::string& path)
{
    std::lock_guard<std::mutex> hold(PendingLock());
    PendingPaths().erase(path);
}

std::string RandomCharacters(size_t count)
{
    static const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device source;
    // sizeof counts the terminating NUL, so subtracting 2 gives 61, the index of the last of the
    // 62 characters.
    std::uniform_int_distribution<size_t> pick(0, sizeof(ALPHABET) - 2);
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += ALPHABET[pick(source)];
    return text;
}

// "folder/stem.ext" gives "folder/.stem.part-XXXXXX.ext"; a name whose only dot leads it has no
// extension.
std::string TemporaryPathFor(const std::string& finalPath)
{
    const size_t slash = finalPath.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string folder = finalPath.substr(0, nameStart);
    const std::string name = finalPath.substr(nameStart);
    const size_t dot = name.rfind('.');
    // "a/b.tar.gz" gives "a/.b.tar.part-XXXXXX.gz". ".profile" has no extension and gives
    // "..profile.part-XXXXXX".
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    return folder + "." + stem + ".part-" + RandomCharacters(6) + extension;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    // The same device and inode is the same file, whichever name leads to it.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

PENDING_FILE::~PENDING_FILE()
{
    Discard();
}

bool PENDING_FILE::Create(const std::string& finalPathOnDisk)
{
    // A PENDING_FILE reused for a second Create first removes its earlier temporary file.
    Discard();
    for (int attempt = 0; attempt < CREATE_ATTEMPTS; ++attempt) {
        const std::string candidate = TemporaryPathFor(finalPathOnDisk);
        // O_EXCL: never an existing file, nor a link of that name, even one that leads nowhere.
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            descriptor = fd;
            path = candidate;
            finalPath = finalPathOnDisk;
            Remember(path);
            return true;
        }
        // Any error other than a name clash, such as a missing folder or no permission, is final,
        // and errno is left as open set it.
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool PENDING_FILE::Write(const void* data, size_t size)
{
    if (descriptor < 0) {
        errno = EBADF;
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        // Short writes continue from where they stopped and EINTR retries. A zero-byte write is
        // reported as EIO, so false always comes with errno set.
        const ssize_t written = write(descriptor, bytes + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        done += size_t(written);
    }
    return true;
}

bool PENDING_FILE::Commit()
{
    if (descriptor < 0) {
        errno = EBADF;
        return false;
    }
    struct stat opened {
    }, named{};
    // Synced before the rename, so the final name never points at data that is still only in
    // memory.
    bool ok = fsync(descriptor) == 0 && fstat(descriptor, &opened) == 0;
    // Whoever swapped the temporary name for something else must not have that renamed into
    // place.
    if (ok && (lstat(path.c_str(), &named) != 0 || !SameFile(opened, named))) {
        errno = ESTALE;
        ok = false;
    }
    if (ok)
        ok = close(descriptor) == 0;
    else
        Close();
    descriptor = -1;
    // After success the path is cleared, so the destructor's Discard removes nothing.
    if (ok && rename(path.c_str(), finalPath.c_str()) == 0) {
        Forget(path);
        path.clear();
        return true;
    }
    // Saved because Discard's unlink may overwrite the errno that explains the failure.
    const int error = errno;
    Discard();
    errno = error;
    return false;
}

void PENDING_FILE::Discard()
{
    Close();
    if (path.empty())
        return;
    unlink(path.c_str());
    Forget(path);
    path.clear();
}

void PENDING_FILE::Close()
{
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
}

void RemovePendingFiles()
{
    // The lock is held throughout, so no Remember or Forget interleaves. Objects still alive keep
    // their paths, and a later Discard unlinks a name that is already gone.
    std::lock_guard<std::mutex> hold(PendingLock());
    for (const std::string& path : PendingPaths())
        unlink(path.c_str());
    PendingPaths().clear();
}

} // namespace VFS
