/*
 * Implements the one body that all four material kinds share. It reads and writes that body by
 * revision, compares two materials within a tolerance and clones through the derived kind's
 * NewOfKind. The kinds differ only in how GetVertexFormat picks an id from the bump and diffuse
 * maps. NewXShader maps a kind code to its class and is the factory ReadXShader passes on. GetSize
 * must match what Write appends.
 */
#include "SlimLIB/XShader.h"

#include <cmath>
#include <typeinfo>

#include "Core/Geometry/Color.h"
#include "Core/NewBug/NewBug.h"
#include "SlimLIB/Records.h"

namespace SLIM {

namespace {

// The tolerance is four steps of an 8-bit channel, about 0.0157. For example, 0.50 and 0.51 differ
// by 0.01 and count as equal.
constexpr float kCloseEnough = 4.0f / 255.0f;

bool Close(float a, float b)
{
    return std::fabs(a - b) < kCloseEnough;
}

bool CloseColors(const float a[3], const float b[3])
{
    const float dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
    // Colours compare by Euclidean distance, so small differences in several channels add up: 0.01
    // in each of three channels gives about 0.0173, which is not close.
    return std::sqrt(dr * dr + dg * dg + db * db) < kCloseEnough;
}

void ReadColor(RECORD_READER& in, float color[3])
{
    for (int i = 0; i < 3; ++i)
        color[i] = in.F32();
}

void WriteColor(CORE::BYTE_WRITER& out, const float color[3])
{
    out.F32(color[0]).F32(color[1]).F32(color[2]);
}

uint32_t PackedReservedFloats(const float values[4])
{
    // The four reserved floats compare only after packing into one 32-bit colour, so values that
    // pack to the same word count as equal.
    return PackColorARGB(FRGBA(values[0], values[1], values[2], values[3]));
}

} // namespace

REF_PTR<XSHADER> XSHADER_BASE::Clone() const
{
    // NewOfKind makes an object of the same derived class. Assigning its XSHADER_BASE part then
    // copies every field, Name and Kind included.
    REF_PTR<XSHADER> copy = NewOfKind();
    static_cast<XSHADER_BASE&>(*copy) = *this;
    return copy;
}

bool XSHADER_BASE::Equals(const XSHADER& other) const
{
    // Materials of different classes never compare equal. Name and AlphaReference take no part in
    // the comparison, and FlagA and FlagB compare only as zero or nonzero.
    if (typeid(other) != typeid(*this))
        return false;
    const auto& o = static_cast<const XSHADER_BASE&>(other);
    return CloseColors(AmbientColor, o.AmbientColor) && CloseColors(DiffuseColor, o.DiffuseColor) &&
           CloseColors(SpecularColor, o.SpecularColor) && Close(Opacity, o.Opacity) &&
           Close(SelfIllumination, o.SelfIllumination) && Close(SpecularLevel, o.SpecularLevel) &&
           Close(Glossiness, o.Glossiness) && DiffuseMap.Equals(o.DiffuseMap) &&
           ReflectionMap.Equals(o.ReflectionMap) && BumpMap.Equals(o.BumpMap) && LightMap.Equals(o.LightMap) &&
           FifthMap.Equals(o.FifthMap) && (FlagA != 0) == (o.FlagA != 0) && (FlagB != 0) == (o.FlagB != 0) &&
           AlphaFunction == o.AlphaFunction && DepthFunction == o.DepthFunction && DepthWriteMode == o.DepthWriteMode &&
           SourceBlend == o.SourceBlend && DestinationBlend == o.DestinationBlend && CullMode == o.CullMode &&
           ReservedWord == o.ReservedWord && AlphaChannelUse == o.AlphaChannelUse &&
           SecondAlphaUse == o.SecondAlphaUse && WordD == o.WordD && FlagC == o.FlagC &&
           PackedReservedFloats(ReservedFloats) == PackedReservedFloats(o.ReservedFloats);
}

uint32_t XSHADER_BASE::GetSize() const
{
    // The 128 fixed bytes are revision 4, three colours 36, four floats 16 and eighteen further
    // words 72. Each of the five maps adds its own size.
    return 128 + DiffuseMap.GetSize() + ReflectionMap.GetSize() + BumpMap.GetSize() + LightMap.GetSize() +
           FifthMap.GetSize();
}

uint32_t XSHADER_BASE::Write(CORE::BYTE_WRITER& out) const
{
    out.U32(2);
    WriteColor(out, AmbientColor);
    WriteColor(out, DiffuseColor);
    WriteColor(out, SpecularColor);
    // Glossiness is stored divided by 100 and Read multiplies it back, so 40 is written as 0.4.
    out.F32(Opacity).F32(SelfIllumination).F32(Glossiness / 100.0f).F32(SpecularLevel);
    DiffuseMap.Write(out);
    ReflectionMap.Write(out);
    BumpMap.Write(out);
    // The body order differs from the field order; Read must take exactly the same sequence.
    out.I32(AlphaReference).U32(FlagA).I32(AlphaChannelUse);
    LightMap.Write(out);
    out.U32(FlagB).I32(ReservedWord).I32(AlphaFunction).I32(DepthWriteMode).I32(DepthFunction).I32(SourceBlend);
    out.I32(DestinationBlend).I32(CullMode).I32(SecondAlphaUse).U32(FlagC);
    FifthMap.Write(out);
    out.U32(WordD);
    for (float value : ReservedFloats)
        out.F32(value);
    return GetSize();
}

void XSHADER_BASE::Read(const uint8_t* body, uint32_t size)
{
    RECORD_READER in("XSHADER_BASE", body, size);
    const uint32_t revision = in.Revision(2);
    ReadColor(in, AmbientColor);
    ReadColor(in, DiffuseColor);
    ReadColor(in, SpecularColor);
    Opacity = in.F32();
    SelfIllumination = in.F32();
    Glossiness = in.F32() * 100.0f;
    SpecularLevel = in.F32();
    DiffuseMap.Read(in);
    ReflectionMap.Read(in);
    BumpMap.Read(in);
    AlphaReference = in.I32();
    FlagA = in.U32();
    AlphaChannelUse = in.I32();
    LightMap.Read(in);
    FlagB = in.U32();
    ReservedWord = in.I32();
    AlphaFunction = in.I32();
    DepthWriteMode = in.I32();
    DepthFunction = in.I32();
    SourceBlend = in.I32();
    DestinationBlend = in.I32();
    CullMode = in.I32();
    SecondAlphaUse = in.I32();
    FlagC = in.U32();
    // Revision 0 ends after FlagC and revision 1 after WordD; whatever a revision lacks keeps its
    // current value.
    if (revision >= 1) {
        FifthMap.Read(in);
        WordD = in.U32();
    }
    if (revision >= 2)
        for (float& value : ReservedFloats)
            value = in.F32();
}

int32_t XSHADER_STANDARD::GetVertexFormat() const
{
    if (BumpMap.Key.empty() || FlagC != 0)
        return 1;
    return BumpMap.TexCoordSet == DiffuseMap.TexCoordSet ? 19 : 4;
}

int32_t XSHADER_STANDARD_SKIN::GetVertexFormat() const
{
    return BumpMap.Key.empty() ? 5 : 21;
}

int32_t XSHADER_STANDARD_MORPH::GetVertexFormat() const
{
    return BumpMap.Key.empty() ? 1 : 19;
}

int32_t XSHADER_STANDARD_MORPHSKIN::GetVertexFormat() const
{
    return BumpMap.Key.empty() ? 5 : 21;
}

REF_PTR<XSHADER> NewXShader(const std::string& name, uint32_t kind)
{
    switch (kind) {
    case SHADER_STANDARD:
        return new XSHADER_STANDARD(name);
    case SHADER_STANDARD_SKIN:
        return new XSHADER_STANDARD_SKIN(name);
    case SHADER_STANDARD_MORPH:
        return new XSHADER_STANDARD_MORPH(name);
    case SHADER_STANDARD_MORPHSKIN:
        return new XSHADER_STANDARD_MORPHSKIN(name);
    default:
        CORE_ASSERT(0);
    }
    return nullptr;
}

REF_PTR<XSHADER> ReadXShader(const uint8_t* bytes, uint32_t size)
{
    return ReadKindedRecord<XSHADER>("XSHADER", bytes, size, NewXShader);
}

uint32_t GetXShaderRecordSize(const XSHADER& material)
{
    return KindedRecordSize(material);
}

uint32_t WriteXShader(CORE::BYTE_WRITER& out, const XSHADER& material)
{
    return WriteKindedRecord(out, material);
}

} // namespace SLIM
