// A bounds-checked read cursor over bytes in memory, shared by every reader of a binary format
// (the package headers, image files, scene records, the texture cache).
//
// Every read checks what is left before it touches memory. A read that does not fit reads
// nothing, returns zero (or an empty result), leaves the position where it was and marks the
// cursor failed; the mark stays. A reader can therefore read a whole record and check Ok()
// once at the end, or test each call's result where the next step depends on it. Sizes and
// positions are 64-bit, so no count read from a file can wrap the arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace CORE {

// The f32 whose IEEE bits are `bits`: constants of binary formats are given by their bits, so that
// they are exactly the values the data were made with.
inline float FloatFromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

class BYTE_CURSOR {
public:
    BYTE_CURSOR() = default;
    BYTE_CURSOR(const void* data, uint64_t size) : pData(static_cast<const uint8_t*>(data)), size(data ? size : 0) {}
    explicit BYTE_CURSOR(const std::vector<uint8_t>& bytes) : BYTE_CURSOR(bytes.data(), bytes.size()) {}

    uint64_t Size() const { return size; }
    uint64_t Tell() const { return position; }
    uint64_t Remaining() const { return size - position; }
    bool Has(uint64_t count) const { return count <= Remaining(); }
    bool AtEnd() const { return position == size; }
    // No read has failed so far.
    bool Ok() const { return !failed; }
    // Marks the cursor failed, for checks of values the cursor cannot know (a bad signature).
    void Fail() { failed = true; }

    // Little-endian numbers.
    uint8_t U8() { return static_cast<uint8_t>(ReadLittleEndian(1)); }
    uint16_t U16() { return static_cast<uint16_t>(ReadLittleEndian(2)); }
    uint32_t U32() { return static_cast<uint32_t>(ReadLittleEndian(4)); }
    uint64_t U64() { return ReadLittleEndian(8); }
    int8_t I8() { return static_cast<int8_t>(U8()); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    int64_t I64() { return static_cast<int64_t>(U64()); }
    float F32();
    double F64();

    // Moves by count bytes / to an absolute position; false (and failed) when that leaves the data.
    bool Skip(uint64_t count);
    bool Seek(uint64_t newPosition);
    // Copies count bytes out.
    bool Read(void* destination, uint64_t count);
    // Points at the next count bytes and moves past them; nullptr when they are not all there.
    const uint8_t* Take(uint64_t count);
    // The next count bytes as a cursor of their own (a record with a stated size); the parent
    // moves past them. When they are not all there, the result is empty and both are failed.
    BYTE_CURSOR Sub(uint64_t count);

    // Text of exactly count bytes.
    std::string Text(uint64_t count);
    // A fixed field of count bytes whose text ends at the first zero byte, if any; the cursor
    // moves past the whole field.
    std::string FixedText(uint64_t count);
    // Text up to the next zero byte, which is consumed; fails when no zero byte follows.
    std::string ZeroTerminatedText();

    const uint8_t* Data() const { return pData; }
    const uint8_t* Current() const { return pData + position; }

private:
    uint64_t ReadLittleEndian(unsigned byteCount);

    const uint8_t* pData = nullptr;
    uint64_t size = 0;
    uint64_t position = 0;
    bool failed = false;
};

} // namespace CORE
