/*
 * Builds a ZIP archive in memory. Each Add compresses or stores one entry and at once appends its
 * local header and data to bytes, keeping a WRITTEN record of name, offset, CRC, sizes and method.
 * AddCentralDirectory then writes the directory and end record from those records, and Save writes
 * the whole buffer to disk, so entries added after the directory are not listed in it. Every size,
 * offset and count is checked against its 32- or 16-bit ZIP field, and one that does not fit
 * throws std::runtime_error instead of being written cut short.
 */
#include "vfs/PackageWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <zlib.h>

namespace VFS {

namespace {

constexpr uint32_t LOCAL_SIGNATURE = 0x04034B50;
constexpr uint32_t CENTRAL_SIGNATURE = 0x02014B50;
constexpr uint32_t END_SIGNATURE = 0x06054B50;
constexpr uint16_t VERSION = 20;

// Every failure in this file throws; nothing returns an error code. The message reads
// "PACKAGE_WRITER: <what>: <detail>".
[[noreturn]] void Fail(const char* what, const std::string& detail)
{
    throw std::runtime_error(std::string("PACKAGE_WRITER: ") + what + ": " + detail);
}

// Little-endian, keeping only the low 16 bits of value: 0x0403 becomes the bytes 03 04.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    // Low half first, so the local signature 0x04034B50 is written as 50 4B 03 04.
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

// Sizes, offsets and counts of a ZIP file without its 64-bit extension; a larger value would be
// written cut short and make a package that reads as something else.
uint32_t Field32(uint64_t value, const char* what)
{
    if (value > 0xFFFFFFFFu)
        Fail("too large for a ZIP header", what);
    return uint32_t(value);
}

uint16_t Field16(uint64_t value, const char* what)
{
    if (value > 0xFFFF)
        Fail("too large for a ZIP header", what);
    return uint16_t(value);
}

uint16_t NameLength(const std::string& name)
{
    // The name is cut to 64 characters only in the message; the check uses its full length, so a
    // 65536-byte name throws.
    return Field16(name.size(), ("entry name " + name.substr(0, 64)).c_str());
}

// windowBits 15 gives a zlib stream, -15 raw deflate.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& content, int level, int windowBits)
{
    // The returned value is unused: the call only throws for content over 4 GiB, before its size
    // is cast to uInt.
    Field32(content.size(), "entry content"); // zlib counts input in 32 bits
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        Fail("deflateInit2 failed", std::to_string(level));
    // deflateBound gives room for the whole output, so one deflate call with Z_FINISH must reach
    // Z_STREAM_END, and any other result is a failure.
    std::vector<uint8_t> out(deflateBound(&stream, content.size()));
    stream.next_in = const_cast<Bytef*>(content.data());
    stream.avail_in = uInt(content.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // The stream is ended before a failure is thrown, so zlib's state is freed on both paths.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        Fail("deflate failed", std::to_string(result));
    return out;
}

} // namespace

std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& content, int level)
{
    return Deflate(content, level, 15);
}

std::vector<uint8_t> RawDeflate(const std::vector<uint8_t>& content, int level)
{
    return Deflate(content, level, -15);
}

// Only entries added afterwards use the new level; data already in bytes is unchanged.
PACKAGE_WRITER& PACKAGE_WRITER::SetCompressionLevel(int newLevel)
{
    level = newLevel;
    return *this;
}

PACKAGE_WRITER& PACKAGE_WRITER::Add(const std::string& name, const std::string& content)
{
    return Add(name, std::vector<uint8_t>(content.begin(), content.end()));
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
    entry.content.assign(content.begin(), content.end());
    // Only the encoding is set; the method number written to the headers stays the entry's
    // default.
    entry.encoding = PACKAGE_WRITER_ENTRY::ENCODING::RAW_DEFLATE;
    return AddEntry(entry);
}

PACKAGE_WRITER& PACKAGE_WRITER::AddEntry(const PACKAGE_WRITER_ENTRY& entry)
{
    std::vector<uint8_t> data;
    switch (entry.encoding) {
    case PACKAGE_WRITER_ENTRY::ENCODING::ZLIB:
        data = ZlibCompress(entry.content, level);
        break;
    case PACKAGE_WRITER_ENTRY::ENCODING::RAW_DEFLATE:
        data = RawDeflate(entry.content, level);
        break;
    case PACKAGE_WRITER_ENTRY::ENCODING::STORED:
        data = entry.content;
        break;
    }
    WRITTEN written;
    written.name = entry.name;
    // Measured before the header is appended, so it also counts bytes added earlier by
    // AppendBytes; the central directory points here.
    written.headerOffset = bytes.size();
    // The CRC covers the uncompressed content, not the compressed data.
    written.crc = uint32_t(crc32_z(0, entry.content.data(), entry.content.size()));
    // value_or evaluates its argument first, so an oversized size throws even when the entry
    // supplies its own value.
    written.compressedSize = entry.compressedSize.value_or(Field32(data.size(), "entry data"));
    written.uncompressedSize = entry.uncompressedSize.value_or(Field32(entry.content.size(), "entry content"));
    written.method = entry.method;

    Put32(bytes, LOCAL_SIGNATURE);
    Put16(bytes, VERSION);
    Put16(bytes, 0); // flags: sizes are in this header, no data descriptor
    Put16(bytes, written.method);
    Put16(bytes, 0);    // time
    Put16(bytes, 0x21); // date: 1980-01-01
    Put32(bytes, written.crc);
    Put32(bytes, written.compressedSize);
    Put32(bytes, written.uncompressedSize);
    Put16(bytes, NameLength(entry.name));
    Put16(bytes, Field16(entry.extra.size(), "extra field"));
    PutBytes(bytes, entry.name.data(), entry.name.size());
    PutBytes(bytes, entry.extra.data(), entry.extra.size());
    // The fixed local header is 30 bytes, so an entry at offset 0 named "a.txt" with no extra
    // field has its data at 35.
    written.dataOffset = bytes.size();
    PutBytes(bytes, data.data(), data.size());
    entries.push_back(written);
    return *this;
}

PACKAGE_WRITER& PACKAGE_WRITER::AddCentralDirectory()
{
    // Entries are listed in the order they were added. Each record is 46 bytes plus the name and
    // leaves out the local extra field; the end record is 22 bytes.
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
        Put32(bytes, Field32(entry.headerOffset, "entry offset"));
        PutBytes(bytes, entry.name.data(), entry.name.size());
    }
    uint64_t size = bytes.size() - start;
    Put32(bytes, END_SIGNATURE);
    Put16(bytes, 0);
    Put16(bytes, 0);
    uint16_t count = Field16(entries.size(), "entry count");
    Put16(bytes, count);
    // Written twice: once for the entries on this disk and once for the total.
    Put16(bytes, count);
    Put32(bytes, Field32(size, "central directory"));
    Put32(bytes, Field32(start, "central directory offset"));
    Put16(bytes, 0); // comment length
    return *this;
}

// These bytes belong to no entry; appended after AddCentralDirectory, they follow the end record.
PACKAGE_WRITER& PACKAGE_WRITER::AppendBytes(const std::vector<uint8_t>& more)
{
    PutBytes(bytes, more.data(), more.size());
    return *this;
}

void PACKAGE_WRITER::Save(const std::string& path) const
{
    WriteFileBytes(path, bytes);
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        Fail("cannot create", path + ": " + std::strerror(errno));
    // An empty buffer makes an empty file without calling fwrite. fclose runs even after a short
    // write, so the handle is always released.
    bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        Fail("cannot write", path + ": " + std::strerror(errno));
}

} // namespace VFS
