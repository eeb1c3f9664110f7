#include "BitmapAndTexLIB/BitmapStorage.h"

void BITMAP_STORAGE::FreePixels()
{
    // clear() would keep the capacity; swapping with an empty vector hands the memory back.
    std::vector<uint8_t>().swap(Pixels);
}
