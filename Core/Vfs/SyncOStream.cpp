#include "vfs/SyncOStream.h"

#include "Core/NewBug/NewBug.h"
#include "Core/Strings.h"
#include "Platform/Win32/FileApi.h"
#include "Platform/Win32/Files.h"

namespace VFS {

namespace {

// The folder part of a path, up to and including its last separator; empty when it has none.
std::string ParentFolderOf(const std::string& path)
{
    size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

// Creates folderWithSeparator (which ends in a separator) and every missing folder above it,
// outermost first. '\' separates folders as '/' does. A folder that cannot be created, usually
// because it exists, is passed over silently: creating the file reports what really went wrong.
void CreateFolders(const std::string& folderWithSeparator)
{
    if (folderWithSeparator.empty())
        return;
    std::string folder = folderWithSeparator.substr(0, folderWithSeparator.size() - 1);
    bool isDrive = folder.size() == 2 && folder[1] == ':';
    if (folder.empty() || isDrive)
        return;
    CreateFolders(ParentFolderOf(folder));
    if (CreateDirectoryA(WithForwardSlashes(folder).c_str(), nullptr))
        LOG_INFO("vfs: %s: directory created\n", folder.c_str());
}

} // namespace

SYNC_OSTREAM::SYNC_OSTREAM(const std::string& path) : handle(INVALID_HANDLE_VALUE), name(path) {}

SYNC_OSTREAM::~SYNC_OSTREAM()
{
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
}

std::string SYNC_OSTREAM::GetName() const { return name; }

void SYNC_OSTREAM::Write(const void* data, uint32_t size)
{
    if (handle == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    BOOL ok = WriteFile(handle, data, size, &written, nullptr);
    if (!ok || written != size) {
        DWORD error = GetLastError();
        LOG_ERROR("%s: WriteFile() failed, actually written %d bytes instead of %d, GLE=%d\n", name.c_str(),
                  static_cast<int>(written), static_cast<int>(size), static_cast<int>(error));
    }
    bytesWritten += written;
}

uint32_t SYNC_OSTREAM::Tell() const { return bytesWritten; }

void SYNC_OSTREAM::Flush(bool /*wait*/) {}

SYNC_OSTREAM* OpenSyncOStream(const std::string& path, bool createFolders)
{
    SYNC_OSTREAM* stream = new SYNC_OSTREAM(path);
    if (createFolders)
        CreateFolders(ParentFolderOf(path));
    // The system's paths separate folders with '\' as well; on this file system only '/' does.
    std::string diskPath = WithForwardSlashes(path);
    stream->handle = CreateFileA(diskPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (stream->handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        LOG_ERROR("%s: CreateFile() failed, GLE=%d\n", path.c_str(), static_cast<int>(error));
        delete stream;
        return nullptr;
    }
    stream->AddRef();
    return stream;
}

} // namespace VFS
