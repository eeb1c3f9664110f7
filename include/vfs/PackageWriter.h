// VFS::PACKAGE_WRITER, the writing counterpart of VFS::ZIP_ISTREAM: presentation packages (.qsx)
// as runs of ZIP local file entries whose data are zlib streams, with the sizes in the local
// headers and '\' between folders. The build packs the demo presentation with it, and the tests
// write their fixture packages with it.
//
//   VFS::PACKAGE_WRITER package;
//   package.Add("scripts\\init.lua", "print(1)")
//          .Add("textures\\a.png", pngBytes)
//          .AddCentralDirectory();              // as ordinary ZIP tools end a file
//   package.Save(path);
//
// Damaged packages for the reader's error paths: an entry with raw deflate data (AddRawDeflate),
// an entry whose header lies about its sizes or carries odd fields (AddEntry with a
// PACKAGE_WRITER_ENTRY), bytes after the entries (AppendBytes) and truncation (Bytes, resize,
// WriteFileBytes).
//
// Failures (a name too long for a ZIP header, a file that cannot be written) throw
// std::runtime_error naming what failed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VFS {

struct PACKAGE_WRITER_ENTRY {
    enum class ENCODING {
        ZLIB,        // RFC 1950 stream, what the player reads
        RAW_DEFLATE, // RFC 1951 data as ordinary ZIP tools store it
        STORED,      // the content as it is
    };

    std::string name; // written as given: bytes, '\' between folders, may hold zero bytes
    std::vector<uint8_t> content;
    ENCODING encoding = ENCODING::ZLIB;
    // Header fields; unset ones are the true values (method 8, sizes of the data written).
    std::optional<uint32_t> compressedSize;
    std::optional<uint32_t> uncompressedSize;
    uint16_t method = 8;
    std::vector<uint8_t> extra;
};

class PACKAGE_WRITER {
public:
    // zlib's level for the entries that follow (Z_DEFAULT_COMPRESSION at first).
    PACKAGE_WRITER& SetCompressionLevel(int level);

    // An entry whose data is the zlib stream of content.
    PACKAGE_WRITER& Add(const std::string& name, const std::string& content);
    PACKAGE_WRITER& Add(const std::string& name, const std::vector<uint8_t>& content);
    // An entry whose data is raw deflate, as ordinary ZIP tools write it.
    PACKAGE_WRITER& AddRawDeflate(const std::string& name, const std::string& content);
    PACKAGE_WRITER& AddEntry(const PACKAGE_WRITER_ENTRY& entry);
    // A central directory of every entry added so far, then the end record.
    PACKAGE_WRITER& AddCentralDirectory();
    // Bytes written as they are after what has been added so far.
    PACKAGE_WRITER& AppendBytes(const std::vector<uint8_t>& bytes);

    // The package file as built so far.
    const std::vector<uint8_t>& Bytes() const { return bytes; }
    // File offset of an entry's local header, and of its data.
    uint64_t GetHeaderOffset(size_t entry) const { return entries.at(entry).headerOffset; }
    uint64_t GetDataOffset(size_t entry) const { return entries.at(entry).dataOffset; }
    size_t GetEntryCount() const { return entries.size(); }

    // Writes the package file.
    void Save(const std::string& path) const;

private:
    struct WRITTEN {
        std::string name;
        uint64_t headerOffset;
        uint64_t dataOffset;
        uint32_t crc;
        uint32_t compressedSize;
        uint32_t uncompressedSize;
        uint16_t method;
    };

    std::vector<uint8_t> bytes;
    std::vector<WRITTEN> entries;
    int level = -1;
};

// zlib and raw-deflate encodings of content.
std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& content, int level = -1);
std::vector<uint8_t> RawDeflate(const std::vector<uint8_t>& content, int level = -1);

// Writes bytes to a file, replacing it.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace VFS
