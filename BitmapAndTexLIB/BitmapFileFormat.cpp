/*
 * Keeps one list of image readers and hands a file already in memory to the first of them that
 * claims it. Each reader joins the list in the base constructor and leaves it in the destructor.
 * ChooseReader asks each reader's Probe, or compares the name's ending, and returns the chosen
 * reader's Read result.
 */
#include "BitmapAndTexLIB/BitmapFileFormat.h"

#include <algorithm>
#include <cstring>

#include "Core/NewBug/ShownName.h"

namespace BITMAPIO {

namespace {

void CopyEnding(char* field, size_t fieldSize, const char* ending)
{
    // The last byte is always set to NUL, so a longer ending is cut: ".jpeg" in the five-byte
    // Extension keeps ".jpe". A null ending is stored as an empty string.
    std::strncpy(field, ending ? ending : "", fieldSize - 1);
    field[fieldSize - 1] = '\0';
}

bool EndsWith(const std::string& name, const char* ending)
{
    size_t length = std::strlen(ending);
    // An empty ending matches nothing, so an empty AlternateExtension never claims a file.
    return length > 0 && name.size() >= length && name.compare(name.size() - length, length, ending) == 0;
}

} // namespace

std::vector<BITMAP_FILE_FORMAT*>& ReaderList()
{
    // Made on first use, so it exists before the first reader and outlives the last one.
    static std::vector<BITMAP_FILE_FORMAT*> readers;
    return readers;
}

BITMAP_FILE_FORMAT::BITMAP_FILE_FORMAT(const char* extension, const char* alternateExtension)
{
    CopyEnding(Extension, sizeof Extension, extension);
    CopyEnding(AlternateExtension, sizeof AlternateExtension, alternateExtension);
    ReaderList().push_back(this);
}

BITMAP_FILE_FORMAT::~BITMAP_FILE_FORMAT()
{
    std::vector<BITMAP_FILE_FORMAT*>& readers = ReaderList();
    readers.erase(std::remove(readers.begin(), readers.end(), this), readers.end());
}

bool MatchesExtension(const BITMAP_FILE_FORMAT& reader, const std::string& name)
{
    return EndsWith(name, reader.Extension) || EndsWith(name, reader.AlternateExtension);
}

bool ChooseReader(const std::string& name, const std::vector<uint8_t>& bytes, BITMAP_STORAGE& out, bool byContent)
{
    for (BITMAP_FILE_FORMAT* reader : ReaderList()) {
        bool claimed = byContent ? reader->Probe(name, bytes) : MatchesExtension(*reader, name);
        // Only the first claiming reader is tried; a failing Read is not followed by a later
        // reader.
        if (claimed)
            return reader->Read(name, bytes, out);
    }
    LOG_ERROR("%s: unknown file format\n", ShownName(name));
    return false;
}

} // namespace BITMAPIO
