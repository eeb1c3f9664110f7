// VFS::PENDING_FILE: a file written under a temporary name in the folder of its final name, and
// renamed over that name only once it is complete.
//
// The final name may already be taken by an earlier file, or by a symbolic link that a package
// or an unpacked archive brought along. Opening that name for writing would truncate the earlier
// file before the new one exists, and would follow the link to wherever it points. Instead the
// bytes go to a new hidden file, created exclusively (a name that exists, a link included, is
// never opened), and rename replaces the directory entry of the final name: a link there is
// replaced, never followed, and whatever stood there stays untouched until the new file is whole.
// A file that is never committed is removed, also when the process ends through a fatal report
// (RemovePendingFiles).
//
//   VFS::PENDING_FILE file;
//   if (file.Create("out/show.wmv"))         // out/.show.part-Xy12Ab.wmv
//       ... write file.GetPath() or file.Write(...) ...
//   file.Commit();                           // renamed to out/show.wmv, or removed on failure
#pragma once

#include <cstddef>
#include <string>

namespace VFS {

class PENDING_FILE {
public:
    PENDING_FILE() = default;
    // Removes the temporary file unless it was committed.
    ~PENDING_FILE();
    PENDING_FILE(const PENDING_FILE&) = delete;
    PENDING_FILE& operator=(const PENDING_FILE&) = delete;

    // Creates the temporary file beside finalPath (a UTF-8 disk path, '/' separated): in the
    // same folder, so that the rename is atomic, named "." + stem + ".part-" + six random
    // characters + the final name's extension (kept, since a writer may choose its format by
    // it). False, with errno set, when no file could be created. A file created before is
    // discarded first.
    bool Create(const std::string& finalPath);
    // Appends bytes to the temporary file; false (errno set) when they were not all written.
    bool Write(const void* data, size_t size);
    // Flushes the file to disk and renames it over the final name. False (errno set, the
    // temporary file removed) when it cannot be, or when the temporary name no longer names the
    // file that Create made.
    bool Commit();
    // Removes the temporary file; nothing when there is none.
    void Discard();

    bool IsOpen() const { return descriptor >= 0; }
    // The temporary file's path while one is pending, else empty.
    const std::string& GetPath() const { return path; }
    const std::string& GetFinalPath() const { return finalPath; }

private:
    void Close();

    int descriptor = -1;
    std::string path;
    std::string finalPath;
};

// Removes every temporary file that is still pending. For ends of the process that run no
// destructors (a fatal report inside a script function, an interpreter panic).
void RemovePendingFiles();

} // namespace VFS
