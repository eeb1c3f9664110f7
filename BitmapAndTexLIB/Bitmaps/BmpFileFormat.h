// The BMP image reader: uncompressed 8-bit paletted, 16-bit (5-5-5 and 5-6-5), 24- and 32-bit
// Windows bitmaps with the 40-byte info header. Creating it logs its start-up line.
#pragma once

#include "BitmapAndTexLIB/BitmapFileFormat.h"

namespace BITMAPIO {

class BMP_BITMAP_FILE_FORMAT : public BITMAP_FILE_FORMAT {
public:
    BMP_BITMAP_FILE_FORMAT();
    bool Probe(const std::string& name, const std::vector<uint8_t>& bytes) override;
    bool Read(const std::string& name, const std::vector<uint8_t>& bytes, BITMAP_STORAGE& out) override;
};

} // namespace BITMAPIO
