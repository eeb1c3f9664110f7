// The writing twin of BYTE_CURSOR: little-endian numbers, bytes and texts appended to a byte
// vector, for the writers of binary formats (scene records and containers, test fixtures).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace CORE {

class BYTE_WRITER {
public:
    BYTE_WRITER() = default;
    explicit BYTE_WRITER(std::vector<uint8_t>& target) : pBytes(&target) {}
    BYTE_WRITER(const BYTE_WRITER&) = delete;
    BYTE_WRITER& operator=(const BYTE_WRITER&) = delete;

    BYTE_WRITER& U8(uint8_t value) { return LittleEndian(value, 1); }
    BYTE_WRITER& U16(uint16_t value) { return LittleEndian(value, 2); }
    BYTE_WRITER& U32(uint32_t value) { return LittleEndian(value, 4); }
    BYTE_WRITER& I8(int8_t value) { return U8(static_cast<uint8_t>(value)); }
    BYTE_WRITER& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    BYTE_WRITER& F32(float value);
    BYTE_WRITER& Bytes(const void* data, size_t count);
    BYTE_WRITER& Bytes(const std::vector<uint8_t>& bytes) { return Bytes(bytes.data(), bytes.size()); }
    // The text's bytes without a terminator.
    BYTE_WRITER& Text(const std::string& text) { return Bytes(text.data(), text.size()); }

    // Writes `value` over the four bytes at `offset` (a size known only once its record is written).
    void PatchU32(size_t offset, uint32_t value);

    size_t Size() const { return Target().size(); }
    const std::vector<uint8_t>& Data() const { return Target(); }
    // The bytes written, moved out of a writer that owns them.
    std::vector<uint8_t> Take() { return std::move(Target()); }

private:
    BYTE_WRITER& LittleEndian(uint32_t value, unsigned byteCount);
    std::vector<uint8_t>& Target() { return pBytes ? *pBytes : own; }
    const std::vector<uint8_t>& Target() const { return pBytes ? *pBytes : own; }

    std::vector<uint8_t> own;
    std::vector<uint8_t>* pBytes = nullptr;
};

} // namespace CORE
