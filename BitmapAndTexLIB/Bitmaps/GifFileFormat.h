// The GIF image reader: the first image of the file, through its own LZW decoder, interlaced
// or not.
#pragma once

#include "BitmapAndTexLIB/BitmapFileFormat.h"

namespace BITMAPIO {

class GIF_BITMAP_FILE_FORMAT : public BITMAP_FILE_FORMAT {
public:
    GIF_BITMAP_FILE_FORMAT();
    bool Probe(const std::string& name, const std::vector<uint8_t>& bytes) override;
    bool Read(const std::string& name, const std::vector<uint8_t>& bytes, BITMAP_STORAGE& out) override;
};

} // namespace BITMAPIO
