/*
 * CHAR_ISTREAM reads a byte range it does not own, counting position from pBegin. DATA_ISTREAM
 * owns a vector and points that range at it. Read returns short counts at the end, while Skip and
 * ReadExact treat running past the end as fatal.
 */
#include "vfs/Streams.h"

#include <algorithm>
#include <cstring>

#include "Core/NewBug/NewBug.h"

namespace VFS {

ISTREAM::~ISTREAM() = default;

CHAR_ISTREAM::CHAR_ISTREAM(const std::string& streamName, const uint8_t* begin, const uint8_t* end)
    : name(streamName), pBegin(begin), pEnd(end)
{
}

CHAR_ISTREAM::~CHAR_ISTREAM() = default;

void CHAR_ISTREAM::SetRange(const uint8_t* begin, const uint8_t* end)
{
    pBegin = begin;
    pEnd = end;
    position = 0;
}

uint32_t CHAR_ISTREAM::GetSize() const { return static_cast<uint32_t>(pEnd - pBegin); }

uint32_t CHAR_ISTREAM::Tell() const { return position; }

void CHAR_ISTREAM::Skip(uint32_t n)
{
    if (n == 0)
        return;
    // Position never passes the size, because Read and Skip only advance it by what is left. With
    // size 10 and position 8, Skip(3) is fatal and reports 2.
    uint32_t left = GetSize() - position;
    if (n > left)
        FATAL("%s: cant skip %d bytes (actually can skip %d bytes)", name.c_str(), static_cast<int>(n),
              static_cast<int>(left));
    position += n;
}

void CHAR_ISTREAM::Rewind() { position = 0; }

uint32_t CHAR_ISTREAM::Read(void* buffer, uint32_t n)
{
    // Clamped to what is left: with size 10 and position 8, Read of 5 copies 2 and returns 2. At
    // the end it returns 0 without touching buffer.
    uint32_t count = std::min(n, GetSize() - position);
    if (count != 0)
        std::memcpy(buffer, pBegin + position, count);
    position += count;
    return count;
}

std::string CHAR_ISTREAM::GetName() const { return name; }

DATA_ISTREAM::DATA_ISTREAM(const std::string& streamName, std::vector<uint8_t> content)
    : CHAR_ISTREAM(streamName, nullptr, nullptr), bytes(std::move(content))
{
    CORE_ASSERT(bytes.size() <= UINT32_MAX);
    // The base is built before bytes exists, so the range is set only now. It points into the
    // vector, which must not be resized afterwards.
    SetRange(bytes.data(), bytes.data() + bytes.size());
}

DATA_ISTREAM::~DATA_ISTREAM() = default;

void ReadExact(ISTREAM& stream, void* buffer, uint32_t n)
{
    // Any short count is fatal, so callers of ReadExact never see a partial read.
    uint32_t count = stream.Read(buffer, n);
    if (count != n)
        FATAL("%s: cant read %d bytes (actually can read %d bytes)\n", stream.GetName().c_str(),
              static_cast<int>(n), static_cast<int>(count));
}

OSTREAM::~OSTREAM() = default;

} // namespace VFS
