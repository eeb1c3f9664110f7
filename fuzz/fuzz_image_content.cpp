// The reader list chosen by content: every reader's probe in turn, then the reader that claims
// the file.
#include "FuzzImages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ::ReadImage("fuzz", data, size, true);
    return 0;
}
