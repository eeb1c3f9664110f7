/*
 * Builds, reads and writes the per-kind bodies of render-object records. NewXRObject turns a kind
 * code into an object with its defaults, and ReadXRObject passes it as the factory to
 * ReadKindedRecord, which pairs the kind with the object's Read. The byte count Write appends must
 * equal GetSize. Lights, sounds and cameras can still read older body revisions; fields an older
 * revision lacks keep the values the object already had.
 */
#include "SlimLIB/XRObject.h"

#include "Core/ByteCursor.h"
#include "Core/NewBug/NewBug.h"
#include "SlimLIB/XRMesh.h"

namespace SLIM {

void XROBJECT::GetBounds(AABB&, const GEOMETRY::MATRIX&, XOBJECT*) const {}

uint32_t XRLIGHT::Write(CORE::BYTE_WRITER& out) const
{
    // Revision 3 goes first. The fixed words add up to 60 bytes: revision, type, three colour
    // channels, intensity, range, five further floats, the factor and two trailing words. The
    // map's own size comes on top, as GetSize reports.
    out.U32(3).U32(LightType).F32(Color[0]).F32(Color[1]).F32(Color[2]).F32(Intensity).F32(Range);
    out.F32(FurtherValues[0]).F32(FurtherValues[1]).F32(FurtherValue).F32(InnerCone).F32(OuterCone);
    ProjectorMap.Write(out);
    out.F32(ExtraFactor).U32(TrailingWords[0]).U32(TrailingWords[1]);
    return GetSize();
}

void XRLIGHT::Read(const uint8_t* body, uint32_t size)
{
    RECORD_READER in("XRLIGHT", body, size);
    const uint32_t revision = in.Revision(3);
    LightType = in.U32();
    for (float& channel : Color)
        channel = in.F32();
    Intensity = in.F32();
    Range = in.F32();
    FurtherValues[0] = in.F32();
    FurtherValues[1] = in.F32();
    FurtherValue = in.F32();
    InnerCone = in.F32();
    OuterCone = in.F32();
    // Revision 0 holds a u32 where the projector map would be and ends there, so ExtraFactor and
    // TrailingWords keep their prior values.
    if (revision == 0) {
        const uint32_t sh_sz = in.U32();
        // The expression is the report's text, as written.
        // clang-format off
        CORE_ASSERT(sh_sz==0);
        // clang-format on
        return;
    }
    ProjectorMap.Read(in);
    // Revision 1 has no factor and takes 1; revisions 2 and 3 read it, and only revision 3 carries
    // the two trailing words.
    ExtraFactor = revision == 1 ? 1.0f : in.F32();
    if (revision == 3) {
        TrailingWords[0] = in.U32();
        TrailingWords[1] = in.U32();
    }
}

uint32_t XRSOUND::Write(CORE::BYTE_WRITER& out) const
{
    out.U32(1);
    for (uint32_t value : Values)
        out.U32(value);
    // The body is 33 bytes: revision 4, five words 20, the flag as a single byte, the signed word
    // 4 and the factor 4.
    out.U8(Flag ? 1 : 0).I32(Word).F32(Factor);
    return GetSize();
}

void XRSOUND::Read(const uint8_t* body, uint32_t size)
{
    RECORD_READER in("XRSOUND", body, size);
    const uint32_t revision = in.Revision(1);
    for (uint32_t& value : Values)
        value = in.U32();
    Flag = in.U8() != 0;
    Word = in.I32();
    // Revision 0 ends before the factor, which keeps its prior value.
    if (revision == 1)
        Factor = in.F32();
}

XRCAMERA::XRCAMERA(const std::string& name) : XROBJECT(name, XR_CAMERA), Aspect(CORE::FloatFromBits(0x3FAAAA8F)) {}

uint32_t XRCAMERA::Write(CORE::BYTE_WRITER& out) const
{
    out.U32(1).F32(FieldOfView).F32(Near).F32(Far).F32(Aspect).I32(Word);
    return GetSize();
}

void XRCAMERA::Read(const uint8_t* body, uint32_t size)
{
    RECORD_READER in("XRCAMERA", body, size);
    const uint32_t revision = in.Revision(1);
    FieldOfView = in.F32();
    Near = in.F32();
    Far = in.F32();
    // Revision 0 stops after the three distances, so Aspect and Word stay as constructed.
    if (revision == 1) {
        Aspect = in.F32();
        Word = in.I32();
    }
}

REF_PTR<XROBJECT> NewXRObject(const std::string& name, uint32_t kind)
{
    switch (kind) {
    case XR_DUMMY:
    // The older placeholder code builds an XRDUMMY, whose Kind is 0, so writing the object back
    // records kind 0.
    case XR_OLD_DUMMY:
        return new XRDUMMY(name);
    case XR_MESH:
        return new XRMESH(name);
    case XR_SKINMESH:
        return new XRSKINMESH(name);
    case XR_MORPHMESH:
        return new XRMORPHMESH(name);
    case XR_MORPHSKINMESH:
        return new XRMORPHSKINMESH(name);
    case XR_LIGHT:
        return new XRLIGHT(name);
    case XR_SOUND:
        return new XRSOUND(name);
    case XR_CAMERA:
        return new XRCAMERA(name);
    default:
        CORE_ASSERT(0);
    }
    return nullptr;
}

// A placeholder's Read passes its body over, whatever it holds.
REF_PTR<XROBJECT> ReadXRObject(const uint8_t* bytes, uint32_t size)
{
    return ReadKindedRecord<XROBJECT>("XROBJECT", bytes, size, NewXRObject);
}

uint32_t GetXRObjectRecordSize(const XROBJECT& object)
{
    return KindedRecordSize(object);
}

uint32_t WriteXRObject(CORE::BYTE_WRITER& out, const XROBJECT& object)
{
    return WriteKindedRecord(out, object);
}

} // namespace SLIM
