/*
 * Builds ZIP archives in memory for the tests. Each added entry is compressed as a zlib stream or
 * raw deflate, or stored as is, and written at once as a local header followed by its data. The
 * entry is also remembered with its offsets, checksum and sizes. AddCentralDirectory then appends
 * a central record for each remembered entry and the end record that points back at them, and Save
 * writes the bytes as they stand. Any failure to compress, or to create or write the file, prints
 * a message and aborts the process.
 */
#include "support/PackageWriter.h"

#include <cstdio>
#include <cstdlib>
#include <zlib.h>

namespace TESTS {

namespace {

// These are the ZIP signatures of a local header, a central directory record and the end record.
// VERSION is written both as the version made by and as the version needed.
constexpr uint32_t LOCAL_SIGNATURE = 0x04034B50;
constexpr uint32_t CENTRAL_SIGNATURE = 0x02014B50;
constexpr uint32_t END_SIGNATURE = 0x06054B50;
constexpr uint16_t VERSION = 20;

// Prints the message to stderr and aborts, so callers rely on it never returning.
[[noreturn]] void Stop(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "PACKAGE_WRITER: %s: %s\n", what, detail.c_str());
    std::abort();
}

// ZIP fields are little-endian, so 0x1234 is stored as 0x34 then 0x12, and only the low 16 bits of
// value are kept.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// The low half goes first, so 0x04034B50 comes out as the bytes 50 4B 03 04.
void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

uint16_t NameLength(const std::string& name)
{
    // Name length fields are 16 bits wide, so a longer name aborts, and the message shows at most
    // its first 64 characters.
    if (name.size() > 0xFFFF)
        Stop("name too long for a ZIP header", name.substr(0, 64));
    return uint16_t(name.size());
}

// windowBits 15 gives a zlib stream, -15 raw deflate.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& content, int level, int windowBits)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        Stop("deflateInit2 failed", std::to_string(level));
    // deflateBound gives room for the whole compressed output, so the single Z_FINISH call below
    // must end the stream; any other result is treated as failure.
    std::vector<uint8_t> out(deflateBound(&stream, content.size()));
    stream.next_in = const_cast<Bytef*>(content.data());
    stream.avail_in = uInt(content.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    int result = deflate(&stream, Z_FINISH);
    // Trims the buffer to the bytes actually produced, before the stream's state is freed.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        Stop("deflate failed", std::to_string(result));
    return out;
}

} // namespace

std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& content, int level) { return Deflate(content, level, 15); }

std::vector<uint8_t> RawDeflate(const std::vector<uint8_t>& content, int level) { return Deflate(content, level, -15); }

std::vector<uint8_t> BytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

PACKAGE_WRITER& PACKAGE_WRITER::SetCompressionLevel(int newLevel)
{
    level = newLevel;
    return *this;
}

PACKAGE_WRITER& PACKAGE_WRITER::Add(const std::string& name, const std::string& content)
{
    return Add(name, BytesOf(content));
}

PACKAGE_WRITER& PACKAGE_WRITER::Add(const std::string& name, const std::vector<uint8_t>& content)
{
    PACKAGE_WRITER_ENTRY entry;
    entry.name = name;
    entry.content = content;
    return AddEntry(entry);
}

PACKAGE_WRITER& PACKAGE_WRITER::AddRawDeflate(const std::string& name, const std::string& content)
{
    PACKAGE_WRITER_ENTRY entry;
    entry.name = name;
    entry.content = BytesOf(content);
    entry.encoding = PACKAGE_WRITER_ENTRY::ENCODING::RAW_DEFLATE;
    return AddEntry(entry);
}

PACKAGE_WRITER& PACKAGE_WRITER::AddEntry(const PACKAGE_WRITER_ENTRY& entry)
{
    std::vector<uint8_t> data;
    // The encoding decides only how the data bytes are produced; the method number written in both
    // headers comes from entry.method alone.
    switch (entry.encoding) {
    case PACKAGE_WRITER_ENTRY::ENCODING::ZLIB: data = ZlibCompress(entry.content, level); break;
    case PACKAGE_WRITER_ENTRY::ENCODING::RAW_DEFLATE: data = RawDeflate(entry.content, level); break;
    case PACKAGE_WRITER_ENTRY::ENCODING::STORED: data = entry.content; break;
    }
    WRITTEN written;
    written.name = entry.name;
    // headerOffset is where this local header starts, and it is later stored in the entry's
    // central record.
    written.headerOffset = bytes.size();
    // The checksum always covers the uncompressed content, whatever the encoding.
    written.crc = uint32_t(crc32_z(0, entry.content.data(), entry.content.size()));
    // Sizes given in the entry replace the real ones in both headers, while the data written stays
    // as it was produced.
    written.compressedSize = entry.compressedSize.value_or(uint32_t(data.size()));
    written.uncompressedSize = entry.uncompressedSize.value_or(uint32_t(entry.content.size()));
    written.method = entry.method;

    Put32(bytes, LOCAL_SIGNATURE);
    Put16(bytes, VERSION);
    Put16(bytes, 0); // flags: sizes are in this header, no data descriptor
    Put16(bytes, written.method);
    Put16(bytes, 0); // time
    Put16(bytes, 0x21); // date: 1980-01-01
    Put32(bytes, written.crc);
    Put32(bytes, written.compressedSize);
    Put32(bytes, written.uncompressedSize);
    Put16(bytes, NameLength(entry.name));
    Put16(bytes, uint16_t(entry.extra.size()));
    PutBytes(bytes, entry.name.data(), entry.name.size());
    PutBytes(bytes, entry.extra.data(), entry.extra.size());
    // The data follows the name and extra field directly, and dataOffset marks its first byte.
    written.dataOffset = bytes.size();
    PutBytes(bytes, data.data(), data.size());
    entries.push_back(written);
    return *this;
}

PACKAGE_WRITER& PACKAGE_WRITER::AddCentralDirectory()
{
    // The directory lists only the entries added before this call, in the order they were added.
    // For one stored entry "a" of 3 bytes, the local header takes 30 + 1 bytes and the data 3, so
    // start is 34. The central record takes 46 + 1 bytes, so size is 47, and the end record begins
    // at 81.
    uint64_t start = bytes.size();
    for (const WRITTEN& entry : entries) {
        Put32(bytes, CENTRAL_SIGNATURE);
        Put16(bytes, VERSION); // made by
        Put16(bytes, VERSION); // needed
        Put16(bytes, 0);
        Put16(bytes, entry.method);
        Put16(bytes, 0);
        Put16(bytes, 0x21);
        Put32(bytes, entry.crc);
        Put32(bytes, entry.compressedSize);
        Put32(bytes, entry.uncompressedSize);
        Put16(bytes, NameLength(entry.name));
        Put16(bytes, 0); // extra
        Put16(bytes, 0); // comment
        Put16(bytes, 0); // disk
        Put16(bytes, 0); // internal attributes
        Put32(bytes, 0); // external attributes
        Put32(bytes, uint32_t(entry.headerOffset));
        PutBytes(bytes, entry.name.data(), entry.name.size());
    }
    uint64_t size = bytes.size() - start;
    Put32(bytes, END_SIGNATURE);
    Put16(bytes, 0);
    Put16(bytes, 0);
    // These are the entry counts on this disk and in total, each kept to its low 16 bits.
    Put16(bytes, uint16_t(entries.size()));
    Put16(bytes, uint16_t(entries.size()));
    Put32(bytes, uint32_t(size));
    Put32(bytes, uint32_t(start));
    Put16(bytes, 0); // comment length
    return *this;
}

// Appends raw bytes after whatever is already written; they belong to no entry and no directory
// record.
PACKAGE_WRITER& PACKAGE_WRITER::AppendBytes(const std::vector<uint8_t>& more)
{
    PutBytes(bytes, more.data(), more.size());
    return *this;
}

// Writes the bytes exactly as built; no central directory is added here.
void PACKAGE_WRITER::Save(const std::string& path) const { WriteFileBytes(path, bytes); }

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        Stop("cannot create", path);
    // An empty buffer gives an empty file. The file is closed even after a short write, and a
    // failure of either aborts.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        Stop("cannot write", path);
}

} // namespace TESTS
