// The texture cache's index: its records read, then the texture of a key it may hold loaded
// from a data file of a few levels.
#include "FuzzSupport.h"
#include "FuzzTexdb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ::Run(
        [&] { FUZZ::LoadFromTexdb(FUZZ::Bytes(data, size), 1, std::vector<uint8_t>(4096, 0x11), "2XPERDN|wood.png"); });
    return 0;
}
