/*
 * Builds controller objects by kind when records are read, writes and sizes each kind's body, and
 * compares controllers. Write and GetSize must agree byte for byte, because the record header
 * stores the body size ahead of the body. Generic equality writes both controllers out and
 * compares the bytes; texture-animation controllers override it with a tolerance.
 */
#include "SlimLIB/XObjectController.h"

#include <cmath>

#include "Core/NewBug/NewBug.h"
#include "SlimLIB/Records.h"

namespace SLIM {

namespace {

// Differences below 4/255 count as none when materials and maps are compared.
constexpr float kCloseEnough = 4.0f / 255.0f;

// Maps a stored kind to a fresh controller that carries the record's name; an unknown kind trips
// the assertion and yields null.
REF_PTR<XOBJECTCONTROLLER> NewController(const std::string& name, uint32_t kind)
{
    switch (kind) {
    case CONTROLLER_PRSV:
        return new XPRSVCONTROLLER(name);
    case CONTROLLER_TEXA:
        return new XTEXACONTROLLER(name);
    case CONTROLLER_LA:
        return new XLACONTROLLER(name);
    case CONTROLLER_VNOISE:
        return new XVNOISECONTROLLER(name);
    case CONTROLLER_MORPH:
        return new MORPHCONTROLLER(name);
    default:
        CORE_ASSERT(0);
    }
    return nullptr;
}

std::vector<uint8_t> BodyOf(const XOBJECTCONTROLLER& controller)
{
    CORE::BYTE_WRITER out;
    controller.Write(out);
    return out.Take();
}

} // namespace

// Two controllers match when their kinds agree and their written bodies are identical byte for
// byte, so every field Write emits counts.
bool XOBJECTCONTROLLER::Equals(const XOBJECTCONTROLLER& other) const
{
    return Kind == other.Kind && BodyOf(*this) == BodyOf(other);
}

bool XTEXACONTROLLER::Equals(const XOBJECTCONTROLLER& other) const
{
    if (other.Kind != CONTROLLER_TEXA)
        return false;
    const auto& texa = static_cast<const XTEXACONTROLLER&>(other);
    // Words compare exactly and values within 4/255. For example, 0.50 and 0.51 differ by 0.01,
    // which is under about 0.0157, so they match.
    return Words[0] == texa.Words[0] && Words[1] == texa.Words[1] &&
           std::fabs(Values[0] - texa.Values[0]) < kCloseEnough && std::fabs(Values[1] - texa.Values[1]) < kCloseEnough;
}

constexpr uint32_t XPRSVCONTROLLER::KEY_SIZES[TRACK_COUNT];

uint32_t XPRSVCONTROLLER::GetSize() const
{
    // 52 is the u32 revision plus, for each of the four tracks, two modes and a key byte count (4
    // + 4 x 12). Keys add their raw bytes, so a position track of two 16-byte keys gives 84.
    uint32_t size = 52;
    for (const XPRSV_TRACK& track : Tracks)
        size += static_cast<uint32_t>(track.Keys.size());
    return size;
}

uint32_t XPRSVCONTROLLER::Write(CORE::BYTE_WRITER& out) const
{
    out.U32(0);
    // The stored count is the track's key bytes, not its number of keys.
    for (const XPRSV_TRACK& track : Tracks)
        out.U32(track.ModeBefore).U32(track.ModeAfter).U32(static_cast<uint32_t>(track.Keys.size())).Bytes(track.Keys);
    return GetSize();
}

void XPRSVCONTROLLER::Read(const uint8_t* body, uint32_t size)
{
    RECORD_READER in("XPRSVCONTROLLER", body, size);
    in.Revision(0);
    for (XPRSV_TRACK& track : Tracks) {
        track.ModeBefore = in.U32();
        track.ModeAfter = in.U32();
        const RECORD_READER::SPAN keys = in.Nested();
        track.Keys.assign(keys.pBytes, keys.pBytes + keys.Size);
    }
}

uint32_t XLACONTROLLER::Write(CORE::BYTE_WRITER& out) const
{
    // 4 + 1 + 4 + 4 bytes, the 13 that GetSize reports.
    out.U32(0).U8(RangeOn ? 1 : 0).F32(RangeStart).F32(RangeEnd);
    return GetSize();
}

void XLACONTROLLER::Read(const uint8_t* body, uint32_t size)
{
    RECORD_READER in("XLACONTROLLER", body, size);
    in.Revision(0);
    RangeOn = in.U8() != 0;
    RangeStart = in.F32();
    RangeEnd = in.F32();
}

uint32_t XVNOISECONTROLLER::Write(CORE::BYTE_WRITER& out) const
{
    out.U32(0).F32(Period).F32(Jitter);
    return GetSize();
}

void XVNOISECONTROLLER::Read(const uint8_t* body, uint32_t size)
{
    RECORD_READER in("XVNOISECONTROLLER", body, size);
    in.Revision(0);
    Period = in.F32();
    Jitter = in.F32();
}

uint32_t MORPHCONTROLLER::GetSize() const
{
    // 27 covers the revision, two mode bytes, start, duration and both list counts (22), plus the
    // 5 bytes a string takes beyond its characters. Target "smile" with 3 times and 3 weights
    // gives 27 + 5 + 12 = 44.
    return 27 + static_cast<uint32_t>(TargetName.size()) + 2 * static_cast<uint32_t>(KeyTimes.size() + Weights.size());
}

uint32_t MORPHCONTROLLER::Write(CORE::BYTE_WRITER& out) const
{
    out.U32(0).I8(static_cast<int8_t>(ModeBefore)).I8(static_cast<int8_t>(ModeAfter)).F32(Start).F32(Duration);
    WriteString(out, TargetName);
    for (const std::vector<uint16_t>* list : {&KeyTimes, &Weights}) {
        out.U32(static_cast<uint32_t>(list->size()));
        for (uint16_t value : *list)
            out.U16(value);
    }
    return GetSize();
}

void MORPHCONTROLLER::Read(const uint8_t* body, uint32_t size)
{
    RECORD_READER in("MORPHCONTROLLER", body, size);
    in.Revision(0);
    ModeBefore = in.I8();
    ModeAfter = in.I8();
    Start = in.F32();
    Duration = in.F32();
    TargetName = in.String();
    for (std::vector<uint16_t>* list : {&KeyTimes, &Weights}) {
        list->resize(in.Count(2));
        for (uint16_t& value : *list)
            value = in.U16();
    }
}

REF_PTR<XOBJECTCONTROLLER> ReadXObjectController(const uint8_t* bytes, uint32_t size)
{
    return ReadKindedRecord<XOBJECTCONTROLLER>("XOBJECTCONTROLLER", bytes, size, NewController);
}

uint32_t GetXObjectControllerRecordSize(const XOBJECTCONTROLLER& controller)
{
    return KindedRecordSize(controller);
}

uint32_t WriteXObjectController(CORE::BYTE_WRITER& out, const XOBJECTCONTROLLER& controller)
{
    return WriteKindedRecord(out, controller);
}

} // namespace SLIM
