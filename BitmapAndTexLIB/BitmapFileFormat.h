// The image-reader interface and the reader list. Each reader registers itself when it is
// created and leaves the list when it is destroyed; the list is searched in registration order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "Core/NewBug/NewBug.h"

namespace BITMAPIO {

class BITMAP_FILE_FORMAT {
public:
    virtual ~BITMAP_FILE_FORMAT();
    // Only the readers answer these; the interface itself is never asked (its answers stop
    // the program as a failed assertion).
    virtual bool Probe(const std::string&, const std::vector<uint8_t>&) { CORE_ASSERT(0); return false; }
    virtual bool Read(const std::string&, const std::vector<uint8_t>&, BITMAP_STORAGE&) { CORE_ASSERT(0); return false; }

    char Extension[5];           // the file-name ending with its dot, ".gif"
    char AlternateExtension[7];  // a second ending (".jpeg"), empty when there is none

protected:
    // Copies the endings (cut to the fields' size) and appends the reader to the reader list.
    BITMAP_FILE_FORMAT(const char* extension, const char* alternateExtension);
};

// Every reader alive, in registration order.
std::vector<BITMAP_FILE_FORMAT*>& ReaderList();

// Whether the name ends with one of the reader's endings, compared byte for byte.
bool MatchesExtension(const BITMAP_FILE_FORMAT& reader, const std::string& name);

// The bytes of a file from an offset on; 0 when the offset lies at or beyond its end.
inline uint64_t BytesFrom(const std::vector<uint8_t>& bytes, uint64_t offset)
{
    return bytes.size() > offset ? bytes.size() - offset : 0;
}

// Whether `available` bytes can stand for uncompressed pixel data of `needed` bytes. A damaged
// copy that lacks up to half of its rows still shows what it holds; fewer bytes cannot be the
// picture the header announces, and a reader allocates nothing for it.
inline bool HoldsUncompressedImage(uint64_t available, uint64_t needed)
{
    return available >= needed - needed / 2;
}

// Hands a file already in memory to the first reader that claims it, by content (each reader's
// Probe) or by the name's ending, and returns that reader's result. False, with the error
// "<name>: unknown file format", when no reader claims it (an empty name shows as
// "(no file name given)").
bool ChooseReader(const std::string& name, const std::vector<uint8_t>& bytes, BITMAP_STORAGE& out, bool byContent);

} // namespace BITMAPIO
