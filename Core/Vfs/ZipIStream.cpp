#include "vfs/ZipIStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "Core/ByteCursor.h"
#include "Core/Compression.h"
#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/ShownName.h"
#include "Core/Strings.h"

namespace VFS {

namespace {

constexpr uint32_t LOCAL_HEADER_SIGNATURE = 0x04034B50;
constexpr uint64_t LOCAL_HEADER_SIZE = 30;
// Names this long or longer are not listed.
constexpr uint32_t MAX_NAME_LENGTH = 2048;
// Deflate turns at most two bits into 258 bytes; a declared size beyond this ratio cannot come
// out of the entry's data, so it is refused before anything is allocated.
constexpr uint64_t MAX_DEFLATE_RATIO = 1032;
// Most names fit in the first read together with the header.
constexpr uint64_t HEADER_READ_SIZE = LOCAL_HEADER_SIZE + 226;

struct LOCAL_HEADER {
    uint32_t signature = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint16_t nameLength = 0;
    uint16_t extraLength = 0;
};

LOCAL_HEADER ReadLocalHeader(CORE::BYTE_CURSOR& cursor)
{
    LOCAL_HEADER header;
    header.signature = cursor.U32();
    cursor.Skip(14); // version, flags, method, time, date, CRC-32: the data are always a zlib stream
    header.compressedSize = cursor.U32();
    header.uncompressedSize = cursor.U32();
    header.nameLength = cursor.U16();
    header.extraLength = cursor.U16();
    return header;
}

// Whether the bytes could be the start of a local header: they begin as its signature does.
bool StartsLikeHeader(const uint8_t* bytes, uint64_t count)
{
    static const uint8_t signature[] = {0x50, 0x4B, 0x03, 0x04};
    return std::memcmp(bytes, signature, std::min<uint64_t>(count, sizeof signature)) == 0;
}

// Reads up to count bytes at offset; returns how many arrived.
uint64_t ReadAt(int file, uint64_t offset, void* buffer, uint64_t count)
{
    uint64_t done = 0;
    while (done < count) {
        ssize_t n = pread(file, static_cast<char*>(buffer) + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<uint64_t>(n);
    }
    return done;
}

// Entry names compare as EqualNoCase does: ASCII letters without regard to case, every other
// byte exactly. The index is keyed by this folded form.
std::string FoldedName(const std::string& name)
{
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// An entry whose content cannot be produced at its declared size stops the program.
[[noreturn]] void FailEntrySize()
{
    SetAssertPosition(__FILE__, __LINE__, __TIMESTAMP__);
    FatalError("Assertion failed (%s)", "fheader.uncompsz==sz");
}

// The same for damage found before zlib runs, with a line that says what is wrong. An entry
// stored without a name is found by a request for "" and is named as such.
[[noreturn]] void FailDamagedEntry(const PACKAGE_ENTRY& entry, const char* why)
{
    LOG_ERROR("vfs: %s: damaged package entry: %s\n", ShownName(entry.name, "(entry without a name)"), why);
    FailEntrySize();
}

} // namespace

ZIP_ISTREAM::ZIP_ISTREAM() = default;

ZIP_ISTREAM::~ZIP_ISTREAM() { Close(); }

void ZIP_ISTREAM::Close()
{
    if (file >= 0)
        close(file);
    file = -1;
    fileSize = 0;
    scanEnd = SCAN_END::END_OF_FILE;
    scanEndOffset = 0;
    entries.clear();
    byFoldedName.clear();
    slashNames.clear();
}

bool ZIP_ISTREAM::ScanPackage(const std::string& path)
{
    Close();
    file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat info {};
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        Close();
        return false;
    }
    fileSize = static_cast<uint64_t>(info.st_size);

    uint8_t buffer[HEADER_READ_SIZE];
    uint64_t position = 0;
    // Where the scan stops is kept, so that a caller can tell a whole package from a cut one.
    auto stop = [&](SCAN_END end) {
        scanEnd = end;
        scanEndOffset = position;
        return true;
    };
    for (;;) {
        uint64_t got = ReadAt(file, position, buffer, HEADER_READ_SIZE);
        if (got == 0)
            return stop(SCAN_END::END_OF_FILE);
        if (got < LOCAL_HEADER_SIZE)
            return stop(StartsLikeHeader(buffer, got) ? SCAN_END::CUT_SHORT : SCAN_END::OTHER_RECORD);
        CORE::BYTE_CURSOR cursor(buffer, got);
        LOCAL_HEADER header = ReadLocalHeader(cursor);
        if (header.signature != LOCAL_HEADER_SIGNATURE)
            return stop(SCAN_END::OTHER_RECORD);
        uint64_t dataOffset = position + LOCAL_HEADER_SIZE + header.nameLength + header.extraLength;
        if (header.nameLength < MAX_NAME_LENGTH && header.uncompressedSize != 0) {
            std::string name;
            if (cursor.Has(header.nameLength)) {
                name = cursor.FixedText(header.nameLength);
            } else {
                std::string stored(header.nameLength, '\0');
                if (ReadAt(file, position + LOCAL_HEADER_SIZE, &stored[0], header.nameLength) != header.nameLength)
                    return stop(SCAN_END::CUT_SHORT); // the file ends inside the name
                name = CORE::BYTE_CURSOR(stored.data(), stored.size()).FixedText(stored.size());
            }
            AddEntry({std::move(name), dataOffset, header.uncompressedSize, header.compressedSize});
        }
        // Offsets are 64-bit, so the next header always lies beyond this one; the scan ends when
        // it would lie past the end of the file.
        uint64_t next = dataOffset + header.compressedSize;
        if (next <= position || next > fileSize)
            return stop(SCAN_END::CUT_SHORT);
        position = next;
    }
}

void ZIP_ISTREAM::AddEntry(PACKAGE_ENTRY entry)
{
    // The first entry of a name, in file order, is the one found; later ones stay listed.
    byFoldedName.emplace(FoldedName(entry.name), static_cast<uint32_t>(entries.size()));
    slashNames.insert(WithForwardSlashes(entry.name));
    entries.push_back(std::move(entry));
}

const PACKAGE_ENTRY* ZIP_ISTREAM::FindEntry(const std::string& name) const
{
    auto found = byFoldedName.find(FoldedName(name));
    return found == byFoldedName.end() ? nullptr : &entries[found->second];
}

bool ZIP_ISTREAM::HasEntryWithSlashName(const std::string& name) const { return slashNames.count(name) != 0; }

void ZIP_ISTREAM::ReadEntryContent(const PACKAGE_ENTRY& entry, std::vector<uint8_t>& content)
{
    if (entry.dataOffset + entry.compressedSize > fileSize)
        FailDamagedEntry(entry, "data runs past the end of the package");
    if (entry.uncompressedSize > uint64_t(entry.compressedSize) * MAX_DEFLATE_RATIO)
        FailDamagedEntry(entry, "size larger than its data can hold");
    std::unique_ptr<uint8_t[]> compressed(new uint8_t[entry.compressedSize ? entry.compressedSize : 1]);
    if (ReadAt(file, entry.dataOffset, compressed.get(), entry.compressedSize) != entry.compressedSize)
        FailDamagedEntry(entry, "short read");
    content.assign(entry.uncompressedSize, 0);
    uint32_t size = Decompress(content.data(), entry.uncompressedSize, compressed.get(), entry.compressedSize);
    if (size == 0)
        FailEntrySize(); // zlib's lines say what went wrong
    if (size != entry.uncompressedSize)
        FailDamagedEntry(entry, "content shorter than its stated size");
}

bool ZIP_ISTREAM::ReadEntry(const std::string& name, std::vector<uint8_t>& bytes)
{
    const PACKAGE_ENTRY* entry = FindEntry(name);
    if (!entry)
        return false;
    std::vector<uint8_t> content;
    ReadEntryContent(*entry, content);
    bytes.swap(content);
    return true;
}

DATA_ISTREAM* ZIP_ISTREAM::OpenEntry(const std::string& name)
{
    const PACKAGE_ENTRY* entry = FindEntry(name);
    if (!entry)
        return nullptr;
    std::vector<uint8_t> content;
    ReadEntryContent(*entry, content);
    return TakeRef(new DATA_ISTREAM(entry->name, std::move(content)));
}

} // namespace VFS
