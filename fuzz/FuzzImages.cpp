#include "FuzzImages.h"

#include <cstdlib>

#include "BitmapAndTexLIB/BitmapFileFormat.h"
#include "FuzzSupport.h"

namespace FUZZ {

void ReadImage(const std::string& name, const uint8_t* data, size_t size, bool byContent)
{
    Run([&] {
        BITMAP_STORAGE out;
        BITMAPIO::ChooseReader(name, Bytes(data, size), out, byContent);
        const uint64_t expected = out.Format != 0 ? uint64_t(out.Width) * out.Height * 4 : 0;
        if (out.Pixels.size() != expected)
            std::abort(); // a record that breaks its promise to the texture builder
    });
}

} // namespace FUZZ
