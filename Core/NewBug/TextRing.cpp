/*
 * Stores zero-terminated texts back to back in a power-of-two byte buffer, overwriting the oldest
 * bytes first.
 */
#include "Core/NewBug/TextRing.h"

#include <cstring>

namespace CORE {

TEXT_RING::TEXT_RING(unsigned sizeBits)
    : buffer(size_t(1) << sizeBits, 0)
    , mask((uint32_t(1) << sizeBits) - 1)
{
}

void TEXT_RING::Append(const char* text)
{
    const uint64_t length = std::strlen(text);
    // A 4096-byte ring takes at most 4094 characters.
    if (length + 1 > GetSize() - 1)
        return;
    for (uint64_t i = 0; i <= length; ++i)
        buffer[(position + i) & mask] = text[i];
    position = uint32_t((position + length + 1) & mask);
}

} // namespace CORE
