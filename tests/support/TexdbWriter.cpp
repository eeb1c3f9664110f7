/*
 * Serialises texture-cache records into a byte index and keeps each texture's bytes keyed by their
 * CRC-32, then adds the index and the data files to a package.
 */
#include "support/TexdbWriter.h"

#include <zlib.h>

#include "support/PackageWriter.h"

namespace TESTS {

namespace {

void PutU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    // Values are written little-endian: 0x01020304 becomes the bytes 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

} // namespace

uint32_t TEXDB_WRITER::Add(const std::string& key, const TEXTURE_IMAGE& image)
{
    // This is zlib's CRC-32 of the image data. Images with identical bytes share one data file,
    // because the map is keyed by CRC.
    const uint32_t crc = static_cast<uint32_t>(crc32(0L, image.Data.data(), static_cast<uInt>(image.Data.size())));
    AddRecord(key, image, crc);
    dataFiles[crc] = image.Data;
    return crc;
}

TEXDB_WRITER& TEXDB_WRITER::AddRecord(const std::string& key, const TEXTURE_IMAGE& header, uint32_t crc)
{
    // Each record holds a 32-bit key length, the key bytes, then nine 32-bit header words ending
    // with the CRC. A 5-byte key therefore makes a 45-byte record.
    PutU32(records, static_cast<uint32_t>(key.size()));
    records.insert(records.end(), key.begin(), key.end());
    for (uint32_t word : {header.Width, header.Height, header.SourceWidth, header.SourceHeight, header.Depth,
                          header.Levels, header.Type, header.Format, crc})
        PutU32(records, word);
    ++count;
    return *this;
}

std::vector<uint8_t> TEXDB_WRITER::IndexBytes() const
{
    return IndexBytes(count);
}

std::vector<uint8_t> TEXDB_WRITER::IndexBytes(int32_t recordCount) const
{
    std::vector<uint8_t> bytes;
    // The count is prepended exactly as given, whatever the number of records.
    PutU32(bytes, static_cast<uint32_t>(recordCount));
    bytes.insert(bytes.end(), records.begin(), records.end());
    return bytes;
}

void TEXDB_WRITER::AddTo(PACKAGE_WRITER& package) const
{
    package.Add("texdb\\texdb.htc", IndexBytes());
    // Data files come in ascending CRC order, as the map sorts them, and each name carries the CRC
    // in decimal.
    for (const auto& [crc, data] : dataFiles)
        package.Add("texdb\\" + std::to_string(crc) + ".tex", data);
}

} // namespace TESTS
