// The TGA image reader: paletted, grey, 16-, 24- and 32-bit images, raw or run-length encoded.
// The only reader of the three simple formats that keeps the file's alpha (32-bit images).
#pragma once

#include "BitmapAndTexLIB/BitmapFileFormat.h"

namespace BITMAPIO {

class TGA_BITMAP_FILE_FORMAT : public BITMAP_FILE_FORMAT {
public:
    TGA_BITMAP_FILE_FORMAT();
    bool Probe(const std::string& name, const std::vector<uint8_t>& bytes) override;
    bool Read(const std::string& name, const std::vector<uint8_t>& bytes, BITMAP_STORAGE& out) override;
};

} // namespace BITMAPIO
