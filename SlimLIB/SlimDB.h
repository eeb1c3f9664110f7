// SLIM::SLIMDB, a scene database file: named byte blobs in two sections, each with its table of
// contents (VTOC) and its CRC-32 and Adler-32 checksums. A 3D model is one such file; its scene
// tree is the entry "DefaultObject" of section 0.
//
//   SLIM::SLIMDB db(path);
//   if (db.Open(root)) {                  // read-only, through the presentation's files
//       REF_PTR<SLIM::XOBJECT> scene;
//       db.LoadScene(scene);
//       db.Close();
//   }
//
// Writing (tools and test fixtures): OpenForWriting on a disk path, Put entries, Commit or Close.
//
// Layout: a 68-byte header of seventeen u32 words (magic 0xAA55FEED; per section the data offset,
// data size, VTOC offset, VTOC size, CRC-32 and Adler-32; two reserved offset/size pairs), then
// per section its data and its VTOC. A VTOC record is u32 record size (name length + 21), u32
// entry offset (into the section's data), u32 entry size, two reserved words and the name with
// its zero byte; records are sorted by name, which the lookup relies on.
//
// Errors are logged naming the file and reported as false or an empty result; failures while
// writing are fatal. GLE in the messages is the errno of the failed file call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ReferenceHelper.h"

namespace VFS {
class ROOT;
}

namespace SLIM {

class XOBJECT;

class SLIMDB {
public:
    static constexpr uint32_t MAGIC = 0xAA55FEED;
    static constexpr uint32_t HEADER_SIZE = 68;
    static constexpr uint32_t HEADER_WORDS = 17;
    // The header words of section s: data offset 1 + s, data size 3 + s, VTOC offset 9 + s,
    // VTOC size 11 + s, CRC-32 13 + s, Adler-32 15 + s.
    enum HEADER_WORD : uint32_t {
        W_MAGIC = 0,
        W_DATA_OFFSET = 1,
        W_DATA_SIZE = 3,
        W_VTOC_OFFSET = 9,
        W_VTOC_SIZE = 11,
        W_CRC32 = 13,
        W_ADLER32 = 15,
    };

    struct ENTRY {
        uint32_t Offset = 0; // into the section's data
        uint32_t Size = 0;
        uint32_t Reserved[2] = {0, 0};
        std::string Name;
    };

    struct SECTION {
        std::vector<ENTRY> Entries; // in VTOC order
        std::vector<uint8_t> Data;  // the section's whole data area
    };

    explicit SLIMDB(const std::string& fileName);
    // Closes (committing a container opened for writing).
    ~SLIMDB();
    SLIMDB(const SLIMDB&) = delete;
    SLIMDB& operator=(const SLIMDB&) = delete;

    // Reads the whole file through the presentation's files (the package entry, else the file
    // beside the package) and checks its header. Read-only; such a container stays open (without
    // a file handle) until it is destroyed.
    bool Open(VFS::ROOT& files);
    // Opens the file on disk by its name for reading and writing, creating it when missing; an
    // empty file is a new container with two empty sections.
    bool OpenForWriting();
    bool IsOpen() const;

    // The bytes of the named entry of section 0 (loaded on first use); empty when the section
    // cannot be loaded or holds no such entry.
    void Find(const std::string& name, std::vector<uint8_t>& bytes);
    // Parses the entry "DefaultObject" into `root` (what it held before is released).
    bool LoadScene(REF_PTR<XOBJECT>& root);

    // Stores the bytes under the name in section 0 or 1, replacing an entry of that name. Only
    // for a container opened for writing.
    void Put(uint32_t section, const std::string& name, const std::vector<uint8_t>& bytes);
    // Writes both sections and the header (containers opened for writing only).
    bool Commit();
    void Close();

    const uint32_t* GetHeader() const { return Header; }
    const SECTION& GetSection(uint32_t index) const { return Sections[index]; }
    const std::string& GetFileName() const { return FileName; }

private:
    bool CheckHeader(uint64_t fileSize);
    bool LoadSection0();
    bool LoadSection1();
    bool ReadSectionFromMemory(SECTION& section, uint32_t index);
    bool ReadSectionFromFile(SECTION& section, uint32_t index);
    // Checks the section's checksums and walks its VTOC into the entries.
    bool ParseSection(SECTION& section, uint32_t index, std::vector<uint8_t>& vtoc);
    // The entry of that name; null when the scan meets a greater name or the end first.
    const ENTRY* FindEntry(const SECTION& section, const std::string& name) const;
    // The same in section 0, loaded on first use.
    const ENTRY* FindInSection0(const std::string& name);
    bool WriteSection(SECTION& section, uint32_t index);
    // Reads `size` bytes at `offset` of the file; the messages name what is read ("data", "vtoc").
    bool ReadFileRange(uint32_t offset, uint32_t size, std::vector<uint8_t>& bytes, const char* what);
    bool SeekTo(uint64_t offset);
    void WriteFileBytes(const void* bytes, uint32_t size, const char* what);
    void CloseFile();

    int hFile = -1;             // POSIX descriptor; -1 when no file is open
    std::vector<uint8_t> Image; // the whole file when it was read through the presentation's files,
                                // until section 0's data take it over
    bool bPreloaded = false;    // read through the presentation's files: open without a file handle
    bool bReadOnly = false;
    bool bSection0Loaded = false;
    bool bSection1Loaded = false;
    uint32_t Header[HEADER_WORDS] = {};
    SECTION Sections[2];
    std::string FileName;
};

} // namespace SLIM
