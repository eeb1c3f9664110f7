// The rules every scene record follows, the reader all record readers share and the helpers of
// the record writers.
//
// Records are little-endian with no padding; a record that evolves starts with a u32 revision; a
// nested record is a u32 byte count and that many bytes; a string is a u32 length that counts its
// terminating zero byte, then that many bytes; a list is a u32 count and the elements.
//
// Scene files are outside input. Every read is checked against the bytes left in the record that
// holds it, and every count against the smallest size its elements can take, before anything is
// allocated; a record that breaks these rules stops the load with a fatal scene report naming the
// file ("slim: <file>: <record>: <what>"), never with a read past its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/ByteCursor.h"
#include "Core/ByteWriter.h"
#include "Core/Geometry/Matrix.h"
#include "ReferenceHelper.h"

namespace SLIM {

// An axis-aligned box: two corners, the minimum first (24 bytes in a record).
struct AABB {
    GEOMETRY::V3 Min;
    GEOMETRY::V3 Max;
};

// The text of one string at `offset` of a record of `size` bytes; the offset moves past it (4 +
// the stored length). A stored length of 0 or 1 is the empty text. A string that runs past the
// record is a fatal scene report.
std::string ReadSizedString(const uint8_t* record, uint32_t& offset, uint32_t size);

// The fatal report of a revision outside a reader's range: "slim: %s: unknown rev %d\n".
[[noreturn]] void UnknownRevision(const char* className, uint32_t revision);

// Names the file whose records are read during its scope, in every scene report (an empty name
// when no scope is open). Scopes nest.
class SCENE_FILE_SCOPE {
public:
    explicit SCENE_FILE_SCOPE(const std::string& fileName);
    ~SCENE_FILE_SCOPE();
    SCENE_FILE_SCOPE(const SCENE_FILE_SCOPE&) = delete;
    SCENE_FILE_SCOPE& operator=(const SCENE_FILE_SCOPE&) = delete;

    static const std::string& Current();

private:
    const std::string* pPrevious;
    std::string name;
};

// A fatal scene report about a record of class `className`: "slim: <file>: <class>: <what>\n";
// a file without a name (or no scope at all) shows as "(no file name given)".
[[noreturn]] void BrokenRecord(const char* className, const std::string& what);

// The checked reader of one record's bytes. Every shortfall is a fatal scene report naming the
// record's class and the offset.
class RECORD_READER {
public:
    RECORD_READER(const char* className, const uint8_t* bytes, uint64_t size);

    uint8_t U8();
    int8_t I8() { return static_cast<int8_t>(U8()); }
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32();
    GEOMETRY::V3 V3();
    GEOMETRY::MATRIX Matrix();
    AABB Box();
    std::string String();
    // The next count bytes, in place.
    const uint8_t* Take(uint64_t count);
    std::vector<uint8_t> Bytes(uint64_t count);
    void Skip(uint64_t count) { Take(count); }

    // A list count whose elements take at least `elementBytes` each: a count that the bytes left
    // cannot hold is refused before anything is sized by it.
    uint32_t Count(uint64_t elementBytes);
    // A nested record: its u32 byte count, checked against what is left; the reader moves past it.
    struct SPAN {
        const uint8_t* pBytes;
        uint32_t Size;
    };
    SPAN Nested();
    // The u32 revision; above `newest` is the fatal unknown-revision report.
    uint32_t Revision(uint32_t newest);

    uint64_t Tell() const { return cursor.Tell(); }
    uint64_t Remaining() const { return cursor.Remaining(); }
    const char* ClassName() const { return pClassName; }

    // A fatal scene report about this record.
    [[noreturn]] void Fail(const std::string& what) const;

private:
    // Stops when the cursor could not read `count` bytes at the position before the read.
    void Need(uint64_t count);

    CORE::BYTE_CURSOR cursor;
    const char* pClassName;
};

// The records of the three families with kinds (render objects, controllers, materials): u32
// revision 0, string name, u32 kind, u32 body size, body. The object of the kind is made by
// `create` (name, kind) and reads its body.
template <class OBJECT>
REF_PTR<OBJECT> ReadKindedRecord(const char* className, const uint8_t* bytes, uint32_t size,
                                 REF_PTR<OBJECT> (*create)(const std::string& name, uint32_t kind))
{
    RECORD_READER in(className, bytes, size);
    in.Revision(0);
    const std::string name = in.String();
    REF_PTR<OBJECT> object = create(name, in.U32());
    const RECORD_READER::SPAN body = in.Nested();
    object->Read(body.pBytes, body.Size);
    return object;
}

// The writing side of the same rules.
// Bytes a string takes: its length word, the text and the zero byte.
inline uint32_t StringSize(const std::string& text)
{
    return static_cast<uint32_t>(text.size()) + 5;
}
void WriteString(CORE::BYTE_WRITER& out, const std::string& text);
void WriteV3(CORE::BYTE_WRITER& out, const GEOMETRY::V3& v);
void WriteMatrix(CORE::BYTE_WRITER& out, const GEOMETRY::MATRIX& m);
void WriteBox(CORE::BYTE_WRITER& out, const AABB& box);

// Bytes of a record with a kind: body + name length + 17.
template <class OBJECT> uint32_t KindedRecordSize(const OBJECT& object)
{
    return object.GetSize() + static_cast<uint32_t>(object.Name.size()) + 17;
}

// Appends the whole record and returns its size.
template <class OBJECT> uint32_t WriteKindedRecord(CORE::BYTE_WRITER& out, const OBJECT& object)
{
    out.U32(0);
    WriteString(out, object.Name);
    out.U32(object.Kind).U32(object.GetSize());
    object.Write(out);
    return KindedRecordSize(object);
}

} // namespace SLIM
