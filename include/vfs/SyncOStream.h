// An output stream that writes straight into a disk file at a path its caller chose and trusts.
// The files the player makes beside a presentation (scenarios, screenshots) do not come through
// here: VFS::WriteFileBelow keeps them inside the folder and never writes through a link.
#pragma once

#include "Platform/Win32/Win32Types.h"
#include "vfs/Streams.h"

namespace VFS {

class SYNC_OSTREAM : public OSTREAM {
public:
    ~SYNC_OSTREAM() override;
    SYNC_OSTREAM(const SYNC_OSTREAM&) = delete;
    SYNC_OSTREAM& operator=(const SYNC_OSTREAM&) = delete;

    std::string GetName() const override;
    // Writes through at once; a failed or short write is logged as an error line.
    void Write(const void* data, uint32_t size) override;
    uint32_t Tell() const override;
    void Flush(bool wait) override;

private:
    friend SYNC_OSTREAM* OpenSyncOStream(const std::string& path, bool createFolders);
    explicit SYNC_OSTREAM(const std::string& path);

    HANDLE handle;
    std::string name;
    uint32_t bytesWritten = 0;
};

// Creates (or truncates) the file at path and returns a stream with one reference, or nullptr
// after the error line "%s: CreateFile() failed, GLE=%d\n". With createFolders, the missing
// folders of the path are created first, each one logged as "vfs: %s: directory created\n".
// '/' and '\' both separate folders.
SYNC_OSTREAM* OpenSyncOStream(const std::string& path, bool createFolders);

} // namespace VFS
