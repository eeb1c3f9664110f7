#include "Core/ByteCursor.h"

#include <cstring>

namespace CORE {

uint64_t BYTE_CURSOR::ReadLittleEndian(unsigned byteCount)
{
    const uint8_t* p = Take(byteCount);
    if (!p)
        return 0;
    uint64_t value = 0;
    for (unsigned i = byteCount; i-- > 0;)
        value = (value << 8) | p[i];
    return value;
}

float BYTE_CURSOR::F32() { return FloatFromBits(U32()); }

double BYTE_CURSOR::F64()
{
    uint64_t bits = U64();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool BYTE_CURSOR::Skip(uint64_t count) { return Take(count) != nullptr || count == 0; }

bool BYTE_CURSOR::Seek(uint64_t newPosition)
{
    if (newPosition > size) {
        failed = true;
        return false;
    }
    position = newPosition;
    return true;
}

bool BYTE_CURSOR::Read(void* destination, uint64_t count)
{
    const uint8_t* p = Take(count);
    if (!p)
        return count == 0;
    std::memcpy(destination, p, count);
    return true;
}

const uint8_t* BYTE_CURSOR::Take(uint64_t count)
{
    if (!Has(count)) {
        failed = true;
        return nullptr;
    }
    if (count == 0)
        return nullptr;
    const uint8_t* p = pData + position;
    position += count;
    return p;
}

BYTE_CURSOR BYTE_CURSOR::Sub(uint64_t count)
{
    if (!Has(count)) {
        failed = true;
        BYTE_CURSOR empty;
        empty.failed = true;
        return empty;
    }
    BYTE_CURSOR part(pData + position, count);
    position += count;
    return part;
}

std::string BYTE_CURSOR::Text(uint64_t count)
{
    if (!Has(count)) {
        failed = true;
        return std::string();
    }
    std::string text(reinterpret_cast<const char*>(pData + position), count);
    position += count;
    return text;
}

std::string BYTE_CURSOR::FixedText(uint64_t count)
{
    std::string text = Text(count);
    size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}

std::string BYTE_CURSOR::ZeroTerminatedText()
{
    const void* zero = Remaining() ? std::memchr(pData + position, 0, Remaining()) : nullptr;
    if (!zero) {
        failed = true;
        return std::string();
    }
    uint64_t length = static_cast<const uint8_t*>(zero) - (pData + position);
    std::string text = Text(length);
    position += 1;
    return text;
}

} // namespace CORE
