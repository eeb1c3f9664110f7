/*
 * Keeps a container of named byte entries in two sections, each a data block followed by a VTOC of
 * name records, described by a header of 32-bit words with a CRC32 and an Adler-32 per section.
 * Open reads the whole file through the presentation's files for reading only, while
 * OpenForWriting works on a disk file through a descriptor. Sections are parsed lazily on first
 * use, and lookups search only section 0. Put rebuilds a section in memory, and Commit, also run
 * by Close on a writable file, rewrites the whole file with the header last.
 */
#include "SlimLIB/SlimDB.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Core/ByteCursor.h"
#include "Core/ByteWriter.h"
#include "Core/Compression.h"
#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/ShownName.h"
#include "SlimLIB/Records.h"
#include "SlimLIB/XObject.h"
#include "vfs/Root.h"

namespace SLIM {

namespace {

// Five u32 words precede the name in a VTOC record: the record size, the offset, the size and two
// words written as zero.
constexpr uint32_t kVtocRecordFixedBytes = 20;
const char kSceneEntry[] = "DefaultObject";

// The (offset, size) word pairs of the header, each checked against the file size.
constexpr uint32_t kHeaderPairs[6][2] = {{1, 3}, {2, 4}, {5, 7}, {6, 8}, {9, 11}, {10, 12}};

// Repeats a read or write of the bytes left until all `size` are done or the call stops
// (end of file, error); the count done.
template <class CALL> uint64_t Repeat(uint64_t size, CALL call)
{
    // EINTR is retried, while end of file or any other error stops early; callers compare the
    // count with what they asked for.
    uint64_t done = 0;
    while (done < size) {
        const ssize_t moved = call(done);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved <= 0)
            break;
        done += static_cast<uint64_t>(moved);
    }
    return done;
}

uint64_t ReadFully(int file, uint8_t* bytes, uint64_t size)
{
    return Repeat(size, [&](uint64_t done) { return ::read(file, bytes + done, size - done); });
}

uint64_t WriteFully(int file, const uint8_t* bytes, uint64_t size)
{
    return Repeat(size, [&](uint64_t done) { return ::write(file, bytes + done, size - done); });
}

} // namespace

SLIMDB::SLIMDB(const std::string& fileName) : FileName(fileName) {}

SLIMDB::~SLIMDB()
{
    // Close can raise a fatal error from a failed write; the handler only releases the descriptor.
    try {
        Close();
    } catch (const CORE::FatalError&) {
        // The failed write has been reported; a destructor can only let go of the file.
        CloseFile();
    }
}

bool SLIMDB::Open(VFS::ROOT& files)
{
    // State from any earlier open is cleared so nothing of a previous file survives.
    bReadOnly = true;
    bSection0Loaded = bSection1Loaded = false;
    std::fill(std::begin(Header), std::end(Header), 0u);
    Image.clear();
    bPreloaded = false;
    // The name comes from the presentation, so the file is read only as the presentation's files
    // are: from the package or from beside it, never by an arbitrary path on disk.
    if (!files.ReadFileBytes(FileName, Image)) {
        // The file access gives no error code, so ENOENT is reported.
        LOG_ERROR("%s: failed to open SlimDB [readonly, full preload], GLE=%d\n", ShownName(FileName), ENOENT);
        return false;
    }
    // An empty image fails the length check in CheckHeader.
    bPreloaded = !Image.empty();
    return CheckHeader(Image.size());
}

bool SLIMDB::OpenForWriting()
{
    bReadOnly = false;
    bSection0Loaded = bSection1Loaded = false;
    std::fill(std::begin(Header), std::end(Header), 0u);
    Image.clear();
    bPreloaded = false;
    hFile = ::open(FileName.c_str(), O_RDWR | O_CREAT, 0644);
    if (hFile < 0) {
        LOG_ERROR("%s: failed to open SlimDB [read/write], GLE=%d\n", FileName.c_str(), errno);
        return false;
    }
    struct stat status = {};
    if (::fstat(hFile, &status) != 0) {
        LOG_ERROR("%s: failed to open SlimDB [read/write], GLE=%d\n", FileName.c_str(), errno);
        CloseFile();
        return false;
    }
    // A new or empty file has no header, so both sections count as loaded and empty, and Put and
    // Commit never read from it.
    if (status.st_size == 0) {
        bSection0Loaded = bSection1Loaded = true;
        return true;
    }
    // The descriptor was just opened, so the header read starts at byte 0.
    return CheckHeader(static_cast<uint64_t>(status.st_size));
}

bool SLIMDB::IsOpen() const
{
    return bPreloaded || hFile >= 0;
}

bool SLIMDB::CheckHeader(uint64_t fileSize)
{
    uint8_t bytes[HEADER_SIZE];
    bool valid = fileSize >= HEADER_SIZE;
    if (!valid) {
        LOG_ERROR("%s: slimdb FILE HEADER is too short\n", ShownName(FileName));
    } else if (bPreloaded) {
        std::memcpy(bytes, Image.data(), HEADER_SIZE);
    } else {
        const uint64_t got = ReadFully(hFile, bytes, HEADER_SIZE);
        if (got != HEADER_SIZE) {
            LOG_ERROR("%s: header read failed, actually read %d bytes instead of %d, GLE=%d\n", FileName.c_str(),
                      static_cast<int>(got), static_cast<int>(HEADER_SIZE), errno);
            valid = false;
        }
    }
    if (valid) {
        CORE::BYTE_CURSOR words(bytes, HEADER_SIZE);
        for (uint32_t& word : Header)
            word = words.U32();
        // Each (offset, size) pair must end within 32 bits and within the file. For example,
        // offset 100 with size 50 in a 140-byte file ends at 150 and is refused.
        valid = Header[W_MAGIC] == MAGIC;
        for (const auto& pair : kHeaderPairs) {
            const uint64_t end = static_cast<uint64_t>(Header[pair[0]]) + Header[pair[1]];
            valid = valid && end <= 0xFFFFFFFFull && end <= fileSize;
        }
        if (!valid)
            LOG_ERROR("%s: invalid header\n", ShownName(FileName));
    }
    // Only the descriptor is released here; the caller sees false.
    if (!valid)
        CloseFile();
    return valid;
}

bool SLIMDB::LoadSection0()
{
    // The flag is set first so that a failed load is not retried on every lookup.
    bSection0Loaded = true;
    if (bPreloaded) {
        if (ReadSectionFromMemory(Sections[0], 0))
            return true;
        // After the image has gone to the section, a failed parse leaves nothing to read from
        // memory.
        bPreloaded = false;
        return false;
    }
    if (ReadSectionFromFile(Sections[0], 0))
        return true;
    CloseFile();
    return false;
}

bool SLIMDB::LoadSection1()
{
    bSection1Loaded = true;
    // Put and Commit, its callers here, reach it only on files opened for writing, so a descriptor
    // is present.
    if (ReadSectionFromFile(Sections[1], 1))
        return true;
    CloseFile();
    return false;
}

bool SLIMDB::ReadSectionFromMemory(SECTION& section, uint32_t index)
{
    // A section without a VTOC stays empty and its data are ignored.
    if (Header[W_VTOC_SIZE + index] == 0)
        return true;
    // The header check keeps both ranges inside the image.
    const uint8_t* vtocBytes = Image.data() + Header[W_VTOC_OFFSET + index];
    // The VTOC must be copied before the move below, since it points into the image.
    std::vector<uint8_t> vtoc(vtocBytes, vtocBytes + Header[W_VTOC_SIZE + index]);
    const uint32_t offset = Header[W_DATA_OFFSET + index];
    const uint32_t size = Header[W_DATA_SIZE + index];
    // Only section 0 is ever read from the image, so its data take the image's storage over
    // instead of a copy of it; the container stays open as a preloaded one.
    section.Data = std::move(Image);
    // Keeps bytes [offset, offset + size). For example, offset 52 and size 1000 keep image bytes
    // 52 through 1051.
    section.Data.erase(section.Data.begin(), section.Data.begin() + offset);
    section.Data.resize(size);
    // Puts the moved-from image back into a known empty state.
    Image.clear();
    return ParseSection(section, index, vtoc);
}

bool SLIMDB::ReadSectionFromFile(SECTION& section, uint32_t index)
{
    if (Header[W_VTOC_SIZE + index] == 0)
        return true;
    std::vector<uint8_t> vtoc;
    // The data are read before the VTOC, and the parse runs only if both reads succeed.
    return ReadFileRange(Header[W_DATA_OFFSET + index], Header[W_DATA_SIZE + index], section.Data, "data") &&
           ReadFileRange(Header[W_VTOC_OFFSET + index], Header[W_VTOC_SIZE + index], vtoc, "vtoc") &&
           ParseSection(section, index, vtoc);
}

bool SLIMDB::ReadFileRange(uint32_t offset, uint32_t size, std::vector<uint8_t>& bytes, const char* what)
{
    if (!SeekTo(offset))
        return false;
    bytes.resize(size);
    const uint64_t got = ReadFully(hFile, bytes.data(), size);
    if (got != size) {
        LOG_ERROR("%s: %s read failed, actually read %d bytes instead of %d, GLE=%d\n", FileName.c_str(), what,
                  static_cast<int>(got), static_cast<int>(size), errno);
        // A short read leaves no partial bytes behind.
        bytes.clear();
        return false;
    }
    return true;
}

bool SLIMDB::SeekTo(uint64_t offset)
{
    if (::lseek(hFile, static_cast<off_t>(offset), SEEK_SET) < 0) {
        LOG_ERROR("%s: failed to seek (offset=%d), GLE=%d\n", FileName.c_str(), static_cast<int>(offset), errno);
        return false;
    }
    return true;
}

bool SLIMDB::ParseSection(SECTION& section, uint32_t index, std::vector<uint8_t>& vtoc)
{
    const uint32_t dataSize = static_cast<uint32_t>(section.Data.size());
    const uint32_t crc =
        ComputeCrc32(ComputeCrc32(CRC32_INITIAL, section.Data.data(), dataSize), vtoc.data(), vtoc.size());
    const uint32_t adler =
        ComputeAdler32(ComputeAdler32(ADLER32_INITIAL, section.Data.data(), dataSize), vtoc.data(), vtoc.size());
    const int totalBytes = static_cast<int>(dataSize + vtoc.size());
    if (crc != Header[W_CRC32 + index] || adler != Header[W_ADLER32 + index]) {
        LOG_ERROR("%s: slimdb VTOC is corrupted; expected CRC32=0x%08X Adler=0x%08X; actual CRC32=0x%08X "
                  "Adler=0x%08X; %d bytes\n",
                  ShownName(FileName), crc, adler, Header[W_CRC32 + index], Header[W_ADLER32 + index], totalBytes);
        // On failure the section is reset to empty so no partial entries stay.
        section = SECTION();
        return false;
    }
    for (uint64_t at = 0; at < vtoc.size();) {
        CORE::BYTE_CURSOR record(vtoc.data() + at, vtoc.size() - at);
        const uint32_t recordSize = record.U32();
        const uint64_t offset = record.U32();
        const uint64_t size = record.U32();
        // recordSize ≥ 20 guarantees progress through the loop, and the 64-bit sum keeps offset +
        // size from wrapping before it is compared with the data size.
        if (!record.Ok() || recordSize < kVtocRecordFixedBytes || at + recordSize > vtoc.size() ||
            offset + size > dataSize) {
            LOG_ERROR("%s: slimdb VTOC is corrupted; %d bytes\n", ShownName(FileName), totalBytes);
            section = SECTION();
            return false;
        }
        // Forces a zero as the record's last byte. For the name "abc", the record is 24 bytes and
        // byte 23 is zeroed.
        vtoc[at + recordSize - 1] = 0;
        ENTRY entry;
        entry.Offset = static_cast<uint32_t>(offset);
        entry.Size = static_cast<uint32_t>(size);
        // The name ends at its zero byte and never runs past its record (one of exactly 20 bytes
        // has none).
        const char* name = reinterpret_cast<const char*>(vtoc.data() + at + kVtocRecordFixedBytes);
        entry.Name.assign(name, ::strnlen(name, recordSize - kVtocRecordFixedBytes));
        section.Entries.push_back(std::move(entry));
        at += recordSize;
    }
    return true;
}

const SLIMDB::ENTRY* SLIMDB::FindEntry(const SECTION& section, const std::string& name) const
{
    for (const ENTRY& entry : section.Entries) {
        // The early exit relies on the ascending order in which WriteSection writes the VTOC.
        const int order = entry.Name.compare(name);
        if (order == 0)
            return &entry;
        // The VTOC is sorted: nothing further on can match.
        if (order > 0)
            return nullptr;
    }
    return nullptr;
}

const SLIMDB::ENTRY* SLIMDB::FindInSection0(const std::string& name)
{
    // The lookup triggers the first load; a failed load gives "not found".
    if (!bSection0Loaded && !LoadSection0())
        return nullptr;
    return FindEntry(Sections[0], name);
}

void SLIMDB::Find(const std::string& name, std::vector<uint8_t>& bytes)
{
    // A missing name leaves `bytes` empty; a found one is copied out of section 0.
    bytes.clear();
    if (const ENTRY* entry = FindInSection0(name)) {
        const auto first = Sections[0].Data.begin() + entry->Offset;
        bytes.assign(first, first + entry->Size);
    }
}

bool SLIMDB::LoadScene(REF_PTR<XOBJECT>& root)
{
    // Parsed where it lies in the section: a scene's entry is most of the file.
    const ENTRY* entry = FindInSection0(kSceneEntry);
    // An entry of size 0 is treated the same as an absent one.
    if (!entry || entry->Size == 0) {
        LOG_ERROR("%s: scene not found\n", ShownName(FileName));
        return false;
    }
    // Scene reports raised while parsing name this file.
    const SCENE_FILE_SCOPE scope(FileName);
    REF_PTR<XOBJECT> scene = ReadXObject(Sections[0].Data.data() + entry->Offset, entry->Size);
    if (!scene) {
        LOG_ERROR("%s: some unknown error occured\n", ShownName(FileName));
        return false;
    }
    root = scene;
    return true;
}

void SLIMDB::Put(uint32_t index, const std::string& name, const std::vector<uint8_t>& bytes)
{
    CORE_ASSERT(!bReadOnly && IsOpen() && index < 2);
    // Loading first keeps the existing entries in the rebuilt section.
    if (index == 0 && !bSection0Loaded)
        LoadSection0();
    if (index == 1 && !bSection1Loaded)
        LoadSection1();
    // The section is laid out again without the entry it replaces, so no dead bytes are kept.
    SECTION& section = Sections[index];
    SECTION rebuilt;
    for (const ENTRY& entry : section.Entries) {
        // Every entry with this name is dropped, so a name appears only once after Put.
        if (entry.Name == name)
            continue;
        ENTRY moved = entry;
        // Surviving entries are packed in their old order. For example, A(0,10) and B(10,5) with B
        // put again at 8 bytes become A(0,10) and B(10,8).
        moved.Offset = static_cast<uint32_t>(rebuilt.Data.size());
        rebuilt.Data.insert(rebuilt.Data.end(), section.Data.begin() + entry.Offset,
                            section.Data.begin() + entry.Offset + entry.Size);
        rebuilt.Entries.push_back(std::move(moved));
    }
    // Keeps every offset and the file end within 32 bits once the header is added.
    CORE_ASSERT(rebuilt.Data.size() + bytes.size() <= 0xFFFFFFFFull - HEADER_SIZE);
    ENTRY added;
    added.Offset = static_cast<uint32_t>(rebuilt.Data.size());
    added.Size = static_cast<uint32_t>(bytes.size());
    added.Name = name;
    rebuilt.Data.insert(rebuilt.Data.end(), bytes.begin(), bytes.end());
    rebuilt.Entries.push_back(std::move(added));
    section = std::move(rebuilt);
}

bool SLIMDB::Commit()
{
    if (bReadOnly)
        return false;
    if (!bSection0Loaded && !LoadSection0())
        return false;
    if (!bSection1Loaded && !LoadSection1())
        return false;
    // The header is rebuilt from scratch; each section's data offset must be set before
    // WriteSection places it.
    std::fill(std::begin(Header), std::end(Header), 0u);
    Header[W_MAGIC] = MAGIC;
    Header[W_DATA_OFFSET] = HEADER_SIZE;
    if (!WriteSection(Sections[0], 0))
        return false;
    // Section 1 starts right after section 0's VTOC. For example, 100 data bytes and a 30-byte
    // VTOC put it at HEADER_SIZE + 130.
    Header[W_DATA_OFFSET + 1] = Header[W_VTOC_OFFSET] + Header[W_VTOC_SIZE];
    if (!WriteSection(Sections[1], 1))
        return false;

    const uint64_t end = static_cast<uint64_t>(Header[W_VTOC_OFFSET + 1]) + Header[W_VTOC_SIZE + 1];
    // Cuts off whatever an older, longer layout left past the new end.
    if (::ftruncate(hFile, static_cast<off_t>(end)) != 0) {
        LOG_ERROR("%s: failed to SetEndOfFile GLE=%d\n", FileName.c_str(), errno);
        CloseFile();
        return false;
    }
    // The header goes last, so its offsets and checksums describe bytes already written.
    if (::lseek(hFile, 0, SEEK_SET) < 0) {
        LOG_ERROR("%s: failed to seek (offset=0), GLE=%d\n", FileName.c_str(), errno);
        CloseFile();
        return false;
    }
    CORE::BYTE_WRITER header;
    for (uint32_t word : Header)
        header.U32(word);
    const uint64_t written = WriteFully(hFile, header.Data().data(), HEADER_SIZE);
    if (written != HEADER_SIZE)
        FATAL("%s: header write failed, actually written %d bytes instead of %d, GLE=%d\n", FileName.c_str(),
              static_cast<int>(written), static_cast<int>(HEADER_SIZE), errno);
    return true;
}

bool SLIMDB::WriteSection(SECTION& section, uint32_t index)
{
    if (!SeekTo(Header[W_DATA_OFFSET + index])) {
        CloseFile();
        return false;
    }
    const uint32_t dataSize = static_cast<uint32_t>(section.Data.size());
    Header[W_DATA_SIZE + index] = dataSize;
    // The data checksums are taken before sorting, which reorders only the VTOC records and leaves
    // the data alone.
    uint32_t crc = ComputeCrc32(CRC32_INITIAL, section.Data.data(), dataSize);
    uint32_t adler = ComputeAdler32(ADLER32_INITIAL, section.Data.data(), dataSize);
    WriteFileBytes(section.Data.data(), dataSize, "data");

    std::sort(section.Entries.begin(), section.Entries.end(),
              [](const ENTRY& a, const ENTRY& b) { return a.Name.compare(b.Name) < 0; });
    CORE::BYTE_WRITER vtoc;
    for (const ENTRY& entry : section.Entries) {
        // The record size is name + 21: the 20 fixed bytes, the name and its zero. This matches
        // the bounds ParseSection checks.
        vtoc.U32(static_cast<uint32_t>(entry.Name.size()) + kVtocRecordFixedBytes + 1)
            .U32(entry.Offset)
            .U32(entry.Size)
            .U32(0)
            .U32(0)
            .Text(entry.Name)
            .U8(0);
    }
    const uint32_t vtocSize = static_cast<uint32_t>(vtoc.Size());
    Header[W_VTOC_OFFSET + index] = Header[W_DATA_OFFSET + index] + dataSize;
    Header[W_VTOC_SIZE + index] = vtocSize;
    // The running checksums continue over the VTOC, which matches the order ParseSection checks.
    Header[W_CRC32 + index] = ComputeCrc32(crc, vtoc.Data().data(), vtocSize);
    Header[W_ADLER32 + index] = ComputeAdler32(adler, vtoc.Data().data(), vtocSize);
    WriteFileBytes(vtoc.Data().data(), vtocSize, "vtoc");
    return true;
}

void SLIMDB::WriteFileBytes(const void* bytes, uint32_t size, const char* what)
{
    const uint64_t written = WriteFully(hFile, static_cast<const uint8_t*>(bytes), size);
    // A short write is fatal rather than a false return, so Commit's callers never see a partly
    // written file as success.
    if (written != size)
        FATAL("%s: %s write failed, actually written %d bytes instead of %d, GLE=%d\n", FileName.c_str(), what,
              static_cast<int>(written), static_cast<int>(size), errno);
}

void SLIMDB::Close()
{
    if (!IsOpen())
        return;
    // Every Close of a writable file rewrites it, whether or not Put was called.
    if (!bReadOnly)
        Commit();
    if (!bPreloaded)
        CloseFile();
}

void SLIMDB::CloseFile()
{
    // Safe to call repeatedly: the descriptor is closed once and then marked absent.
    if (hFile >= 0)
        ::close(hFile);
    hFile = -1;
}

} // namespace SLIM
