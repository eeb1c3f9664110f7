/*
 * Implements the checked reading and the plain writing of scene records. Every typed read of
 * RECORD_READER first asks Need whether the cursor still holds the bytes. A shortfall goes through
 * Fail and BrokenRecord to a fatal report that names the innermost open SCENE_FILE_SCOPE. The
 * Write helpers emit the same layouts in the same field order that the reader expects.
 */
#include "SlimLIB/Records.h"

#include <cstring>

#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/ShownName.h"
#include "Core/Strings.h"

namespace SLIM {

namespace {

// Per thread, it points at the name of the innermost open scope, so loads on different threads
// report their own files.
thread_local const std::string* pCurrentFile = nullptr;

const std::string kNoFile;

} // namespace

// The scope keeps its own copy of the name, so the pointer stays valid even if the caller's string
// dies. The previous pointer is restored on exit, which requires scopes to end in reverse order of
// opening.
SCENE_FILE_SCOPE::SCENE_FILE_SCOPE(const std::string& fileName) : pPrevious(pCurrentFile), name(fileName)
{
    pCurrentFile = &name;
}

SCENE_FILE_SCOPE::~SCENE_FILE_SCOPE()
{
    pCurrentFile = pPrevious;
}

const std::string& SCENE_FILE_SCOPE::Current()
{
    // The reference lives only as long as the scope that owns it.
    return pCurrentFile ? *pCurrentFile : kNoFile;
}

void UnknownRevision(const char* className, uint32_t revision)
{
    FATAL("slim: %s: unknown rev %d\n", className, static_cast<int>(revision));
}

void BrokenRecord(const char* className, const std::string& what)
{
    FATAL("slim: %s: %s: %s\n", ShownName(SCENE_FILE_SCOPE::Current()), className, what.c_str());
}

std::string ReadSizedString(const uint8_t* record, uint32_t& offset, uint32_t size)
{
    // The reader spans the whole record, so skipping to `offset` is itself checked. For example,
    // offset 8 with a stored length of 6 reads 10 bytes, yields 5 characters and leaves offset at
    // 18.
    RECORD_READER reader("string", record, size);
    reader.Skip(offset);
    std::string text = reader.String();
    offset = static_cast<uint32_t>(reader.Tell());
    return text;
}

RECORD_READER::RECORD_READER(const char* className, const uint8_t* bytes, uint64_t size)
    : cursor(bytes, size), pClassName(className)
{
}

void RECORD_READER::Fail(const std::string& what) const
{
    BrokenRecord(pClassName, what);
}

void RECORD_READER::Need(uint64_t count)
{
    // Runs before every cursor read, so the cursor is never asked for bytes it lacks.
    if (!cursor.Has(count))
        Fail(STRING::Format("%llu bytes needed at offset %llu, %llu left", static_cast<unsigned long long>(count),
                            static_cast<unsigned long long>(cursor.Tell()),
                            static_cast<unsigned long long>(cursor.Remaining())));
}

uint8_t RECORD_READER::U8()
{
    Need(1);
    return cursor.U8();
}

uint16_t RECORD_READER::U16()
{
    Need(2);
    return cursor.U16();
}

uint32_t RECORD_READER::U32()
{
    Need(4);
    return cursor.U32();
}

float RECORD_READER::F32()
{
    Need(4);
    return cursor.F32();
}

GEOMETRY::V3 RECORD_READER::V3()
{
    // One check covers all three floats, so the reads below go straight to the cursor.
    Need(12);
    GEOMETRY::V3 v;
    v.x = cursor.F32();
    v.y = cursor.F32();
    v.z = cursor.F32();
    return v;
}

GEOMETRY::MATRIX RECORD_READER::Matrix()
{
    // 16 floats of 4 bytes, read row by row.
    Need(64);
    GEOMETRY::MATRIX m;
    for (auto& row : m.m)
        for (float& element : row)
            element = cursor.F32();
    return m;
}

AABB RECORD_READER::Box()
{
    AABB box;
    box.Min = V3();
    box.Max = V3();
    return box;
}

std::string RECORD_READER::String()
{
    const uint32_t length = U32();
    // The length counts the terminating byte: a length of 6 takes 6 bytes and gives 5 characters,
    // and a length of 0 takes none.
    Need(length);
    const uint8_t* bytes = cursor.Take(length);
    return length > 1 ? std::string(reinterpret_cast<const char*>(bytes), length - 1) : std::string();
}

const uint8_t* RECORD_READER::Take(uint64_t count)
{
    Need(count);
    // Returns a pointer into the record's own bytes, valid only while those bytes are.
    return cursor.Take(count);
}

std::vector<uint8_t> RECORD_READER::Bytes(uint64_t count)
{
    const uint8_t* bytes = Take(count);
    // A zero count gives an empty vector without forming a range from the pointer.
    return count ? std::vector<uint8_t>(bytes, bytes + count) : std::vector<uint8_t>();
}

uint32_t RECORD_READER::Count(uint64_t elementBytes)
{
    const uint64_t at = cursor.Tell();
    const uint32_t count = U32();
    // The product is taken in 64 bits. For example, a count of 1000 with 12-byte elements needs
    // 12000 bytes left after the count word, and the report gives the offset of that word.
    if (static_cast<uint64_t>(count) * elementBytes > cursor.Remaining())
        Fail(STRING::Format("a count of %u at offset %llu runs past the record's %llu bytes", count,
                            static_cast<unsigned long long>(at), static_cast<unsigned long long>(cursor.Size())));
    return count;
}

RECORD_READER::SPAN RECORD_READER::Nested()
{
    // With one byte per element the count is simply the span's size, so the Take below cannot
    // fail.
    const uint32_t size = Count(1);
    return SPAN{Take(size), size};
}

uint32_t RECORD_READER::Revision(uint32_t newest)
{
    const uint32_t revision = U32();
    // Every revision from 0 up to `newest` is returned for the caller to dispatch on.
    if (revision > newest)
        UnknownRevision(pClassName, revision);
    return revision;
}

void WriteString(CORE::BYTE_WRITER& out, const std::string& text)
{
    // For "abc" this writes the length 4, the three characters and a zero byte, 8 bytes in all,
    // which matches StringSize.
    out.U32(static_cast<uint32_t>(text.size()) + 1).Text(text).U8(0);
}

void WriteV3(CORE::BYTE_WRITER& out, const GEOMETRY::V3& v)
{
    out.F32(v.x).F32(v.y).F32(v.z);
}

void WriteMatrix(CORE::BYTE_WRITER& out, const GEOMETRY::MATRIX& m)
{
    for (const auto& row : m.m)
        for (float element : row)
            out.F32(element);
}

void WriteBox(CORE::BYTE_WRITER& out, const AABB& box)
{
    WriteV3(out, box.Min);
    WriteV3(out, box.Max);
}

} // namespace SLIM
