/*
 * Reads, writes and sizes the attribute records. ReadXAttribute reads the type id, builds
 * parameter attributes itself and hands any other body to the first registered factory with that
 * id. The six ATTRIBUTE_FACTORY objects below register themselves during static initialisation and
 * run their body reader on a fresh attribute. Each Write appends the type id and then the body,
 * and returns GetSize rather than counting, so each constant in GetSize must match what Write
 * appends. Lists are stored as a u32 count followed by their elements.
 */
#include "SlimLIB/XAttribute.h"

namespace SLIM {

namespace {

// The head of the factory list; constant-initialised, so factories of any translation unit may
// link themselves in during static initialisation.
XATTRIBUTE::FACTORY* pFirstFactory = nullptr;

std::vector<std::string> ReadStrings(RECORD_READER& in)
{
    std::vector<std::string> texts(in.Count(4));
    for (std::string& text : texts)
        text = in.String();
    return texts;
}

void WriteStrings(CORE::BYTE_WRITER& out, const std::vector<std::string>& texts)
{
    out.U32(static_cast<uint32_t>(texts.size()));
    for (const std::string& text : texts)
        WriteString(out, text);
}

uint32_t StringsSize(const std::vector<std::string>& texts)
{
    // The 4 bytes of the count, then each string's own stored size.
    uint32_t size = 4;
    for (const std::string& text : texts)
        size += StringSize(text);
    return size;
}

std::vector<uint32_t> ReadWords(RECORD_READER& in)
{
    std::vector<uint32_t> words(in.Count(4));
    for (uint32_t& word : words)
        word = in.U32();
    return words;
}

void WriteWords(CORE::BYTE_WRITER& out, const std::vector<uint32_t>& words)
{
    out.U32(static_cast<uint32_t>(words.size()));
    for (uint32_t word : words)
        out.U32(word);
}

std::vector<GEOMETRY::V3> ReadPoints(RECORD_READER& in)
{
    std::vector<GEOMETRY::V3> points(in.Count(12));
    for (GEOMETRY::V3& point : points)
        point = in.V3();
    return points;
}

void WritePoints(CORE::BYTE_WRITER& out, const std::vector<GEOMETRY::V3>& points)
{
    out.U32(static_cast<uint32_t>(points.size()));
    for (const GEOMETRY::V3& point : points)
        WriteV3(out, point);
}

uint32_t Bytes(size_t count, uint32_t each)
{
    // The count is narrowed to 32 bits before the product is taken.
    return static_cast<uint32_t>(count) * each;
}

// A factory of one attribute class, whose body reader is given.
template <class ATTRIBUTE, uint32_t TYPE, void (*READ)(RECORD_READER&, ATTRIBUTE&)>
class ATTRIBUTE_FACTORY : public XATTRIBUTE::FACTORY {
public:
    // The base constructor links this factory into the list under TYPE.
    explicit ATTRIBUTE_FACTORY(const char* className) : FACTORY(TYPE), pClassName(className) {}
    REF_PTR<XATTRIBUTE> Create(const uint8_t* body, uint32_t size) const override
    {
        REF_PTR<ATTRIBUTE> attribute = new ATTRIBUTE();
        RECORD_READER in(pClassName, body, size);
        READ(in, *attribute);
        return attribute;
    }

private:
    const char* pClassName;
};

void ReadAnimatedABB(RECORD_READER& in, XANIMATEDABB& box)
{
    box.Boxes[0] = in.Box();
    box.Boxes[1] = in.Box();
    box.Words = ReadWords(in);
    box.Names = ReadStrings(in);
}

void ReadCollisionABB(RECORD_READER& in, XCOLLISIONABB& box)
{
    box.Box = in.Box();
    // Only a body longer than the box carries a name; a shorter record leaves Name empty.
    if (in.Remaining() != 0)
        box.Name = in.String();
}

void ReadCollisionMesh(RECORD_READER& in, XCOLLISIONMESH& mesh)
{
    mesh.Points = ReadPoints(in);
    mesh.Words = ReadWords(in);
}

void ReadCollisionOBB(RECORD_READER& in, XCOLLISIONOBB& box)
{
    // Name, vector and frame, in the order XCOLLISIONOBB::Write stores them.
    box.Name = in.String();
    box.Vector = in.V3();
    box.Frame = in.Matrix();
}

void ReadCompositeABB(RECORD_READER& in, XCOMPOSITEABB& box)
{
    box.Boxes[0] = in.Box();
    box.Boxes[1] = in.Box();
    box.Names = ReadStrings(in);
}

void ReadIntersectionMesh(RECORD_READER& in, XINTERSECTIONMESH& mesh)
{
    mesh.FirstList = ReadWords(in);
    mesh.SecondList = ReadWords(in);
    mesh.Points = ReadPoints(in);
}

} // namespace

using XANIMATEDABBFACTRORY = ATTRIBUTE_FACTORY<XANIMATEDABB, ATTRIBUTE_ANIMATED_ABB, ReadAnimatedABB>;
using XCOLLISIONABBFACTRORY = ATTRIBUTE_FACTORY<XCOLLISIONABB, ATTRIBUTE_COLLISION_ABB, ReadCollisionABB>;
using XCOLLISIONMESHFACTORY = ATTRIBUTE_FACTORY<XCOLLISIONMESH, ATTRIBUTE_COLLISION_MESH, ReadCollisionMesh>;
using XCOLLISIONOBBFACTRORY = ATTRIBUTE_FACTORY<XCOLLISIONOBB, ATTRIBUTE_COLLISION_OBB, ReadCollisionOBB>;
using XCOMPOSITEABBFACTORY = ATTRIBUTE_FACTORY<XCOMPOSITEABB, ATTRIBUTE_COMPOSITE_ABB, ReadCompositeABB>;
using XINTERSECTIONMESHFACTRORY =
    ATTRIBUTE_FACTORY<XINTERSECTIONMESH, ATTRIBUTE_INTERSECTION_MESH, ReadIntersectionMesh>;

// The six factories, in the order of their construction; each leaves the list at exit.
static const XANIMATEDABBFACTRORY animatedAbbFactory("XANIMATEDABB");
static const XCOLLISIONABBFACTRORY collisionAbbFactory("XCOLLISIONABB");
static const XCOLLISIONMESHFACTORY collisionMeshFactory("XCOLLISIONMESH");
static const XCOLLISIONOBBFACTRORY collisionObbFactory("XCOLLISIONOBB");
static const XCOMPOSITEABBFACTORY compositeAbbFactory("XCOMPOSITEABB");
static const XINTERSECTIONMESHFACTRORY intersectionMeshFactory("XINTERSECTIONMESH");

// Prepends: the old head becomes the next link and this factory the head, so of the six factories
// in this file the intersection-mesh factory, constructed last, sits nearest the head.
XATTRIBUTE::FACTORY::FACTORY(uint32_t typeId) : pNext(pFirstFactory), nTypeId(typeId)
{
    pFirstFactory = this;
}

XATTRIBUTE::FACTORY::~FACTORY()
{
    // Walks the links by address so that the head and inner links are unhooked the same way; a
    // factory not in the list changes nothing.
    for (FACTORY** link = &pFirstFactory; *link; link = &(*link)->pNext)
        if (*link == this) {
            *link = pNext;
            break;
        }
}

const XATTRIBUTE::FACTORY* XATTRIBUTE::FACTORY::First()
{
    return pFirstFactory;
}

uint32_t XOBJECTPARAM::GetSize() const
{
    // 14 is the type id plus the overhead of the two strings; name "a" and value "bc" give 14 + 1
    // + 2 = 17.
    return 14 + static_cast<uint32_t>(Name.size() + Value.size());
}

uint32_t XOBJECTPARAM::Write(CORE::BYTE_WRITER& out) const
{
    out.U32(ATTRIBUTE_PARAM);
    WriteString(out, Name);
    WriteString(out, Value);
    return GetSize();
}

uint32_t XCOLLISIONABB::GetSize() const
{
    // 33 is the type id, the box and the name's string overhead.
    return 33 + static_cast<uint32_t>(Name.size());
}

uint32_t XCOLLISIONABB::Write(CORE::BYTE_WRITER& out) const
{
    out.U32(ATTRIBUTE_COLLISION_ABB);
    WriteBox(out, Box);
    WriteString(out, Name);
    return GetSize();
}

uint32_t XINTERSECTIONMESH::GetSize() const
{
    // 16 is the type id and the three list counts; each u32 adds 4 and each point 12.
    return 16 + Bytes(FirstList.size(), 4) + Bytes(SecondList.size(), 4) + Bytes(Points.size(), 12);
}

uint32_t XINTERSECTIONMESH::Write(CORE::BYTE_WRITER& out) const
{
    out.U32(ATTRIBUTE_INTERSECTION_MESH);
    WriteWords(out, FirstList);
    WriteWords(out, SecondList);
    WritePoints(out, Points);
    return GetSize();
}

uint32_t XANIMATEDABB::GetSize() const
{
    // 56 covers the type id, both boxes and the word count; StringsSize adds the name count
    // itself.
    return 56 + Bytes(Words.size(), 4) + StringsSize(Names);
}

uint32_t XANIMATEDABB::Write(CORE::BYTE_WRITER& out) const
{
    out.U32(ATTRIBUTE_ANIMATED_ABB);
    WriteBox(out, Boxes[0]);
    WriteBox(out, Boxes[1]);
    WriteWords(out, Words);
    WriteStrings(out, Names);
    return GetSize();
}

uint32_t XCOMPOSITEABB::GetSize() const
{
    return 52 + StringsSize(Names);
}

uint32_t XCOMPOSITEABB::Write(CORE::BYTE_WRITER& out) const
{
    out.U32(ATTRIBUTE_COMPOSITE_ABB);
    WriteBox(out, Boxes[0]);
    WriteBox(out, Boxes[1]);
    WriteStrings(out, Names);
    return GetSize();
}

uint32_t XCOLLISIONMESH::GetSize() const
{
    // 12 is the type id and the two list counts.
    return 12 + Bytes(Points.size(), 12) + Bytes(Words.size(), 4);
}

uint32_t XCOLLISIONMESH::Write(CORE::BYTE_WRITER& out) const
{
    out.U32(ATTRIBUTE_COLLISION_MESH);
    WritePoints(out, Points);
    WriteWords(out, Words);
    return GetSize();
}

uint32_t XCOLLISIONOBB::GetSize() const
{
    // 85 covers the type id, the name's string overhead, the vector and the matrix.
    return 85 + static_cast<uint32_t>(Name.size());
}

uint32_t XCOLLISIONOBB::Write(CORE::BYTE_WRITER& out) const
{
    out.U32(ATTRIBUTE_COLLISION_OBB);
    WriteString(out, Name);
    WriteV3(out, Vector);
    WriteMatrix(out, Frame);
    return GetSize();
}

REF_PTR<XATTRIBUTE> ReadXAttribute(const uint8_t* bytes, uint32_t size)
{
    RECORD_READER in("XATTRIBUTE", bytes, size);
    const uint32_t type = in.U32();
    if (type == ATTRIBUTE_PARAM) {
        // The name is read in its own statement because the order in which constructor arguments
        // are evaluated is unspecified; reading both in one call could swap name and value.
        const std::string name = in.String();
        return new XOBJECTPARAM(name, in.String());
    }
    // The first factory with a matching id wins, scanning from the newest; an id no factory knows
    // yields null.
    for (const XATTRIBUTE::FACTORY* factory = XATTRIBUTE::FACTORY::First(); factory; factory = factory->Next())
        if (factory->TypeId() == type)
            return factory->Create(bytes + 4, size - 4);
    return nullptr;
}

} // namespace SLIM
