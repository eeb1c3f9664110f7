/*
 * Reads, writes, sizes and compares the texture map record laid out in the header. Read and Write
 * walk the fields in the same order, the controller behind its byte count and the frames behind
 * their count. Write does not count what it appends but returns GetSize, so the two must stay in
 * step. Equals compares float fields within a tolerance.
 */
#include "SlimLIB/TextureMap.h"

#include <cmath>

#include "SlimLIB/Records.h"

namespace {

// True when the values differ by strictly less than 4/255 (about 0.0157); 0.50 and 0.51 count as
// close, 0.50 and 0.52 do not.
bool Close(float a, float b)
{
    return std::fabs(a - b) < 4.0f / 255.0f;
}

} // namespace

void XTEXTUREMAP::Read(SLIM::RECORD_READER& in)
{
    if (const uint32_t revision = in.U32())
        SLIM::UnknownRevision("XTEXTUREMAP", revision);
    Key = in.String();
    Amount = in.F32();
    AddressU = in.I32();
    AddressV = in.I32();
    Filter = in.I32();
    TexCoordSet = in.I32();
    SecondText = in.String();
    Words[0] = in.U32();
    Words[1] = in.U32();
    Rate = in.F32();
    Start = in.F32();
    const SLIM::RECORD_READER::SPAN controller = in.Nested();
    // A zero byte count gives an empty controller, which is what Write stores for a map without
    // one.
    Controller = controller.Size ? SLIM::ReadXObjectController(controller.pBytes, controller.Size)
                                 : REF_PTR<SLIM::XOBJECTCONTROLLER>();
    Frames.resize(in.Count(4));
    for (uint32_t& frame : Frames)
        frame = in.U32();
}

uint32_t XTEXTUREMAP::Write(CORE::BYTE_WRITER& out) const
{
    out.U32(0);
    SLIM::WriteString(out, Key);
    out.F32(Amount).I32(AddressU).I32(AddressV).I32(Filter).I32(TexCoordSet);
    SLIM::WriteString(out, SecondText);
    out.U32(Words[0]).U32(Words[1]).F32(Rate).F32(Start);
    if (Controller) {
        out.U32(SLIM::GetXObjectControllerRecordSize(*Controller));
        SLIM::WriteXObjectController(out, *Controller);
    } else {
        out.U32(0);
    }
    out.U32(static_cast<uint32_t>(Frames.size()));
    for (uint32_t frame : Frames)
        out.U32(frame);
    return GetSize();
}

uint32_t XTEXTUREMAP::GetSize() const
{
    const uint32_t controller = Controller ? SLIM::GetXObjectControllerRecordSize(*Controller) : 0;
    // 58 is the fixed part of the record, string overheads and the two counts included; key "ab",
    // empty second text, no controller and 3 frames give 58 + 2 + 0 + 0 + 12 = 72.
    return 58 + static_cast<uint32_t>(Key.size() + SecondText.size()) + controller +
           4 * static_cast<uint32_t>(Frames.size());
}

bool XTEXTUREMAP::Equals(const XTEXTUREMAP& other) const
{
    if (Key != other.Key || !Close(Amount, other.Amount))
        return false;
    // Address modes and filter only matter for a map that names a texture.
    if (!Key.empty() && (AddressU != other.AddressU || AddressV != other.AddressV || Filter != other.Filter))
        return false;
    if (!Close(Rate, other.Rate) || !Close(Start, other.Start) || Words[0] != other.Words[0] ||
        Words[1] != other.Words[1])
        return false;
    // A map with a controller never equals one without; two maps without controllers are equal
    // here.
    if (!Controller || !other.Controller)
        return !Controller && !other.Controller;
    return Controller->Equals(*other.Controller);
}
