// The PNG image reader over libpng. It decodes from memory and keeps the current input in
// globals for the duration of one call: not re-entrant.
#pragma once

#include "BitmapAndTexLIB/BitmapFileFormat.h"

namespace BITMAPIO {

class PNG_BITMAP_FILE_FORMAT : public BITMAP_FILE_FORMAT {
public:
    PNG_BITMAP_FILE_FORMAT();
    bool Probe(const std::string& name, const std::vector<uint8_t>& bytes) override;
    bool Read(const std::string& name, const std::vector<uint8_t>& bytes, BITMAP_STORAGE& out) override;
};

} // namespace BITMAPIO
