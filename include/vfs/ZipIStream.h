// The presentation package (.qsx): a run of ZIP local file entries whose data are zlib streams.
//
// Only the local headers are read, in file order from offset 0, into a table that is indexed once
// when the package is opened; the central directory and anything after the last entry are never
// looked at. Opening an entry reads and inflates its data into a VFS::DATA_ISTREAM of its own,
// which may outlive the package.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ReferenceHelper.h"
#include "vfs/Streams.h"

namespace VFS {

struct PACKAGE_ENTRY {
    std::string name;         // as stored: bytes up to the first zero, folders written with '\'
    uint64_t dataOffset = 0;  // absolute file offset of the entry data
    uint32_t uncompressedSize = 0;
    uint32_t compressedSize = 0;
};

// Where the last scan of a package stopped.
enum class SCAN_END {
    END_OF_FILE,  // at the end of the file, after whole entries (or none: an empty file)
    OTHER_RECORD, // at bytes that are no local entry header: a central directory, or no ZIP at all
    CUT_SHORT,    // inside a header, a name or an entry's data: the file ends before it does
};

class ZIP_ISTREAM : public REFERENCEABLE {
public:
    ZIP_ISTREAM();
    ~ZIP_ISTREAM() override;
    ZIP_ISTREAM(const ZIP_ISTREAM&) = delete;
    ZIP_ISTREAM& operator=(const ZIP_ISTREAM&) = delete;

    // Opens the file and lists its entries; false when the file cannot be opened (the table is
    // then empty). A damaged header ends the scan there; the entries before it stay usable.
    bool ScanPackage(const std::string& path);

    // The first entry in file order whose name equals `name` without regard to ASCII case
    // (the caller has turned '/' into '\'); nullptr when none does.
    const PACKAGE_ENTRY* FindEntry(const std::string& name) const;
    // A new stream named with the stored name, with one reference; nullptr when no entry has the
    // name. A damaged entry (data past the end of the file, a short read, sizes zlib cannot
    // produce, data that is not a zlib stream) is a fatal report.
    DATA_ISTREAM* OpenEntry(const std::string& name);
    // The entry's content into `bytes`; false (bytes unchanged) when no entry has the name.
    // Damaged entries are fatal as for OpenEntry.
    bool ReadEntry(const std::string& name, std::vector<uint8_t>& bytes);
    // Whether an entry's stored name, with '\' turned into '/', is exactly `name`.
    bool HasEntryWithSlashName(const std::string& name) const;

    // How and at which file offset the last scan stopped; the file's size.
    SCAN_END GetScanEnd() const { return scanEnd; }
    uint64_t GetScanEndOffset() const { return scanEndOffset; }
    uint64_t GetFileSize() const { return fileSize; }

    size_t GetEntryCount() const { return entries.size(); }
    const std::string& GetEntryName(size_t index) const { return entries[index].name; }
    const PACKAGE_ENTRY& GetEntry(size_t index) const { return entries[index]; }

private:
    void Close();
    void AddEntry(PACKAGE_ENTRY entry);
    void ReadEntryContent(const PACKAGE_ENTRY& entry, std::vector<uint8_t>& content);

    int file = -1;
    uint64_t fileSize = 0;
    SCAN_END scanEnd = SCAN_END::END_OF_FILE;
    uint64_t scanEndOffset = 0;
    std::vector<PACKAGE_ENTRY> entries;
    // Case-folded name -> index of the first entry in file order with that name.
    std::unordered_map<std::string, uint32_t> byFoldedName;
    // Stored names with '/' separators, for the exact queries of VFS::ROOT.
    std::unordered_set<std::string> slashNames;
};

} // namespace VFS
