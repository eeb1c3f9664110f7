// The PNG reader, chosen by the name's ending.
#include "FuzzImages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ::ReadImage("fuzz.png", data, size, false);
    return 0;
}
