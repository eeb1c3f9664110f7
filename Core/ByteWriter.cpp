#include "Core/ByteWriter.h"

#include <cstring>

namespace CORE {

BYTE_WRITER& BYTE_WRITER::LittleEndian(uint32_t value, unsigned byteCount)
{
    for (unsigned i = 0; i < byteCount; ++i)
        Target().push_back(static_cast<uint8_t>(value >> (8 * i)));
    return *this;
}

BYTE_WRITER& BYTE_WRITER::F32(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return U32(bits);
}

BYTE_WRITER& BYTE_WRITER::Bytes(const void* data, size_t count)
{
    if (count)
        Target().insert(Target().end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + count);
    return *this;
}

void BYTE_WRITER::PatchU32(size_t offset, uint32_t value)
{
    std::vector<uint8_t>& bytes = Target();
    for (unsigned i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace CORE
