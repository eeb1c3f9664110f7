// Texture-build keys come from scenes and scripts: read one back, and make a key of its fields
// again (the paths are canonified on the way).
#include <string>

#include "BitmapAndTexLIB/TextureKey.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ::Run([&] {
        const TEXTURE_KEY_FIELDS fields = ParseTextureKey(std::string(reinterpret_cast<const char*>(data), size));
        MakeTextureKey(fields);
    });
    return 0;
}
