// The JPEG image reader over libjpeg. It decodes from memory and keeps the current input in
// globals for the duration of one call: not re-entrant.
#pragma once

#include "BitmapAndTexLIB/BitmapFileFormat.h"

namespace BITMAPIO {

class JPEG_BITMAP_FILE_FORMAT : public BITMAP_FILE_FORMAT {
public:
    JPEG_BITMAP_FILE_FORMAT();
    bool Probe(const std::string& name, const std::vector<uint8_t>& bytes) override;
    bool Read(const std::string& name, const std::vector<uint8_t>& bytes, BITMAP_STORAGE& out) override;
};

} // namespace BITMAPIO
