// Reference-counted byte streams of the virtual file system.
//
// Input streams hand out bytes that are already in memory: VFS::ROOT and VFS::ZIP_ISTREAM only
// ever give out VFS::DATA_ISTREAM, which owns its bytes; an empty one stands for a file found
// nowhere. Output streams write to disk (VFS::SYNC_OSTREAM, SyncOStream.h).
//
// A function that returns a stream pointer hands the caller one reference, which the caller
// drops with Release() (or ReleaseRef()).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ReferenceHelper.h"

namespace VFS {

class ISTREAM : public REFERENCEABLE {
public:
    ~ISTREAM() override;

    virtual uint32_t GetSize() const = 0;
    virtual uint32_t Tell() const = 0;
    // Advances by n bytes; advancing beyond the end is a fatal report.
    virtual void Skip(uint32_t n) = 0;
    virtual void Rewind() = 0;
    // Copies up to n bytes and returns how many were copied (fewer at the end of the stream).
    virtual uint32_t Read(void* buffer, uint32_t n) = 0;
    virtual std::string GetName() const = 0;
};

// A stream over a byte range in memory that someone else keeps alive; the base of DATA_ISTREAM.
class CHAR_ISTREAM : public ISTREAM {
public:
    ~CHAR_ISTREAM() override;

    uint32_t GetSize() const override;
    uint32_t Tell() const override;
    void Skip(uint32_t n) override;
    void Rewind() override;
    uint32_t Read(void* buffer, uint32_t n) override;
    std::string GetName() const override;

    // The whole byte range, for readers that parse the bytes in place.
    const uint8_t* GetBegin() const { return pBegin; }
    const uint8_t* GetEnd() const { return pEnd; }

protected:
    CHAR_ISTREAM(const std::string& name, const uint8_t* begin, const uint8_t* end);
    void SetRange(const uint8_t* begin, const uint8_t* end);

private:
    uint32_t position = 0;
    std::string name;
    const uint8_t* pBegin = nullptr;
    const uint8_t* pEnd = nullptr;
};

// A stream that owns its bytes. Streams larger than 4 GiB cannot exist: sizes are 32-bit.
class DATA_ISTREAM : public CHAR_ISTREAM {
public:
    explicit DATA_ISTREAM(const std::string& name, std::vector<uint8_t> bytes = {});
    ~DATA_ISTREAM() override;
    // The range points into this object's own bytes; a copy would point into the original's.
    DATA_ISTREAM(const DATA_ISTREAM&) = delete;
    DATA_ISTREAM& operator=(const DATA_ISTREAM&) = delete;

    const std::vector<uint8_t>& GetBytes() const { return bytes; }

private:
    std::vector<uint8_t> bytes;
};

// Reads exactly n bytes or stops the program with a fatal report.
void ReadExact(ISTREAM& stream, void* buffer, uint32_t n);

class OSTREAM : public REFERENCEABLE {
public:
    ~OSTREAM() override;

    virtual std::string GetName() const = 0;
    virtual void Write(const void* data, uint32_t size) = 0;
    // Bytes written so far.
    virtual uint32_t Tell() const = 0;
    // Pushes buffered data out; a stream that writes through at once has nothing to do.
    virtual void Flush(bool wait) = 0;
};

} // namespace VFS
