// Writes a package's texture cache for tests and benchmarks: the index "texdb\texdb.htc" and
// one data file "texdb\<crc>.tex" per texture, named by the CRC-32 of its bytes.
//
//   TESTS::TEXDB_WRITER texdb;
//   texdb.Add("2XCLKDS||a.png", image);      // image: a TEXTURE_IMAGE with its levels
//   texdb.AddTo(package);                    // a PACKAGE_WRITER
//
// Damaged caches for the error paths: records without a data file (AddRecord), an index with a
// count other than its records (IndexBytes(count)) and cut or padded bytes (edit IndexBytes()).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "BitmapAndTexLIB/TexBuildHelpers/TextureImage.h"
#include "support/PackageWriter.h"

namespace TESTS {

class TEXDB_WRITER {
public:
    // A record for the image's header, and its Data as the data file; returns the CRC.
    uint32_t Add(const std::string& key, const TEXTURE_IMAGE& image);
    // A record of the image's header naming the data file `crc`, which is not written.
    TEXDB_WRITER& AddRecord(const std::string& key, const TEXTURE_IMAGE& header, uint32_t crc);

    // The index with the true record count, or with the given one.
    std::vector<uint8_t> IndexBytes() const;
    std::vector<uint8_t> IndexBytes(int32_t count) const;
    // Data files by CRC.
    const std::map<uint32_t, std::vector<uint8_t>>& DataFiles() const { return dataFiles; }

    // Adds the index and every data file to the package (names with '\').
    void AddTo(PACKAGE_WRITER& package) const;

private:
    std::vector<uint8_t> records;
    int32_t count = 0;
    std::map<uint32_t, std::vector<uint8_t>> dataFiles;
};

} // namespace TESTS
