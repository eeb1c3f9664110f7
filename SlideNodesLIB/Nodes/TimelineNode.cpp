/*
 * Builds and draws a zoomable, draggable calendar ruler. BuildDivisions lays out the year, month
 * and day ticks once at zoom 1, after checking their vertex count with LINE_MESH::CanHold.
 * RebuildVertexBuffer then picks the scroll for the current zoom and has WriteLayout write the
 * base bar and the ticks into one mesh buffer, but only when the zoom or the day choice changed or
 * no buffer is held. The mesh's own requests draw the bar, and two tick requests share its buffer
 * and shader blocks but draw through TickMatrix, which adds the scroll made since writing. Each
 * rebuild fires the script update function, guarded against re-entry.
 */
#include "SlideNodesLIB/Nodes/TimelineNode.h"

#include <algorithm>
#include <cmath>

#include "Core/FlagScope.h"
#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/ShownName.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"
#include "SlideNodesLIB/Script/ScriptCalls.h"

namespace GAME {
namespace {

constexpr int32_t ADDRESS_CLAMP = 3;
constexpr uint32_t QUAD_VERTICES = 6;
constexpr float BASE_BAR_HEIGHT = 0.1f;

bool IsLeapYear(int32_t year)
{
    // A negative year wraps to 2^32 plus the year before the leap rules are applied.
    const uint32_t y = static_cast<uint32_t>(year);
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

// The base bar and every tick written: a quad (two triangles) each.
int64_t LayoutVertices(uint64_t ticks)
{
    // Six vertices per quad, so two years with 25 year and month ticks take 6 * 26 = 156 vertices.
    return int64_t(QUAD_VERTICES) * int64_t(1 + ticks);
}

bool SameWithin(float a, float b)
{
    return std::fabs(a - b) < NODE::EPSILON;
}

TIMELINE_TICK MakeTick(float x, float height, const TIMELINE_DIVISION& division)
{
    // A tick's foot is top - length = -height/2, the band's lower edge. With Height 1 and a year
    // length of 4, it rises from -0.5 to 3.5.
    return {x, division.Length - height / 2, division.Width, division.Length, PackColorARGB(division.Color)};
}

void WriteTicks(LINE_VERTEX*& cursor, const std::vector<TIMELINE_TICK>& ticks, float scale, float offset)
{
    for (const TIMELINE_TICK& tick : ticks) {
        // Ticks are stored unscaled and placed here at the zoom and scroll of the write.
        const float x = scale * tick.x + offset;
        cursor += TIMELINE_NODE::WriteTickQuad(cursor, x - tick.width / 2, x + tick.width / 2, tick.top,
                                               tick.top - tick.length, tick.color);
    }
}

// The ticks' requests share the bar's blocks and buffer.
void ShareRequest(RENDER::DRAW_ITEM& tick, const RENDER::DRAW_ITEM& bar, const GEOMETRY::MATRIX* matrix)
{
    tick.pShaderData = bar.pShaderData;
    tick.pMatrix = matrix;
    tick.Ranges = bar.Ranges;
    tick.Flag = bar.Flag;
}

} // namespace

TIMELINE_NODE::TIMELINE_NODE(const std::string& name, float width, float height, int32_t firstYear, int32_t lastYear,
                             NODE_OWNER* owner)
    : NODE(NODE_TYPE_TIMELINE, name, owner), Mesh(&WorldMatrix), Width(width), Height(height), FirstYear(firstYear),
      LastYear(lastYear)
{
    // Both tick requests copy the bar's shader data, ranges and flag but use TickMatrix.
    // WriteLayout later fills in their buffer and vertex range.
    ShareRequest(TickDrawRequest, Mesh.DrawRequest, &TickMatrix);
    ShareRequest(TickPickRequest, Mesh.PickRequest, &TickMatrix);
    BuildDivisions();
    RebuildVertexBuffer();
    UpdateShaderData();
}

TIMELINE_NODE::TIMELINE_NODE(NODE_OWNER* owner)
    : NODE(NODE_TYPE_TIMELINE, "temp", owner), Mesh(&WorldMatrix), Width(0.0f), Height(0.0f), FirstYear(0), LastYear(0)
{
    ShareRequest(TickDrawRequest, Mesh.DrawRequest, &TickMatrix);
    ShareRequest(TickPickRequest, Mesh.PickRequest, &TickMatrix);
    UpdateShaderData();
}

TIMELINE_NODE::~TIMELINE_NODE() = default;

uint32_t TIMELINE_NODE::DaysInMonth(uint32_t month, int32_t year)
{
    if (month == 2)
        return IsLeapYear(year) ? 29 : 28;
    // Bit 0 and bit 3 select the 31-day months. 1, 3, 5 and 7 give 1, and 8, 10 and 12 give 8. 4
    // and 6 give 0, and 9 and 11 give 9, so they have 30 days.
    const uint32_t bits = month & 9;
    return bits == 1 || bits == 8 ? 31 : 30;
}

bool TIMELINE_NODE::IsSpanValid() const
{
    const int64_t years = int64_t(LastYear) - FirstYear;
    return years > 0 && years <= MAX_YEARS;
}

bool TIMELINE_NODE::CountDivisions(uint64_t& yearAndMonthTicks, uint64_t& dayTicks) const
{
    yearAndMonthTicks = dayTicks = 0;
    if (!IsSpanValid())
        return false;
    const int64_t years = int64_t(LastYear) - FirstYear;
    // There is one tick per month boundary plus the closing year tick. For 2000..2002 that is 12 *
    // 2 + 1 = 25.
    yearAndMonthTicks = uint64_t(12 * years + 1);
    // Every year has 12 months without a day tick on their first day.
    for (int64_t year = FirstYear; year < LastYear; ++year)
        dayTicks += IsLeapYear(int32_t(year)) ? 366 - 12 : 365 - 12;
    return true;
}

void TIMELINE_NODE::BuildDivisions()
{
    // Any new layout makes the written buffer stale, so the next rebuild writes it again.
    bWrittenLayoutValid = false;
    YearMonthTicks.clear();
    DayTicks.clear();
    uint64_t yearAndMonthTicks = 0, dayTicks = 0;
    if (!CountDivisions(yearAndMonthTicks, dayTicks)) {
        LOG_ERROR("timeline %s: the years %d to %d are no span of 1 to %d years; it shows nothing\n",
                  ShownItemName(Name), FirstYear, LastYear, int(MAX_YEARS));
        return;
    }
    // Without room even for the year and month ticks, both tick lists stay empty, and
    // RebuildVertexBuffer then releases the buffer.
    if (!LINE_MESH::CanHold(pOwner, LayoutVertices(yearAndMonthTicks))) {
        LOG_ERROR("timeline %s: its %llu year and month ticks need more vertices than the renderer makes; it shows "
                  "nothing\n",
                  ShownItemName(Name), static_cast<unsigned long long>(yearAndMonthTicks));
        return;
    }
    const bool withDays = LINE_MESH::CanHold(pOwner, LayoutVertices(yearAndMonthTicks + dayTicks));
    if (!withDays)
        LOG_ERROR("timeline %s: its %llu day ticks need more vertices than the renderer makes; days are not shown\n",
                  ShownItemName(Name), static_cast<unsigned long long>(dayTicks));
    YearMonthTicks.reserve(yearAndMonthTicks);
    DayTicks.reserve(withDays ? dayTicks : 0);
    const int32_t years = LastYear - FirstYear;
    const float yearWidth = Width / float(years);
    const float monthWidth = yearWidth / 12;
    // The loop runs years + 1 times. With Width 10 and two years, the year ticks fall at -5, 0 and
    // 5, and the last one has no months after it.
    for (int32_t i = 0; i <= years; ++i) {
        const float yearX = float(i) * yearWidth - Width / 2;
        YearMonthTicks.push_back(MakeTick(yearX, Height, YearDivision));
        if (i == years)
            break;
        for (uint32_t month = 1; month <= 12; ++month) {
            const float monthX = float(month - 1) * monthWidth + yearX;
            // Each month's first boundary is the year tick or the previous month's end, so months
            // 2..12 get their own tick.
            if (month > 1)
                YearMonthTicks.push_back(MakeTick(monthX, Height, MonthDivision));
            // When days are left out, days is 0 and the day loop below runs no times.
            const uint32_t days = withDays ? DaysInMonth(month, FirstYear + i) : 0;
            const float dayWidth = monthWidth / float(days);
            for (uint32_t day = 1; day < days; ++day)
                DayTicks.push_back(MakeTick(monthX + float(day) * dayWidth, Height, DayDivision));
        }
    }
}

bool TIMELINE_NODE::DaysTakePart() const
{
    // Day ticks are written once the zoom reaches ShowDaysScaleCoef (2 by default) and only if the
    // layout kept any.
    return !(ShowDaysScaleCoef > ScaleCoef) && !DayTicks.empty();
}

float TIMELINE_NODE::AnchoredOffset() const
{
    // This keeps the point drawn at x = Width/2 fixed across a zoom change. With Width 10, offset
    // 0 and a zoom going from 1 to 2, the candidate is 5 - 5 * 2 = -5, which puts the last tick
    // (unscaled 5) at 2 * 5 - 5 = 5.
    float candidate = Width / 2 - (Width / 2 - OffsetX) * ScaleCoef / PreviousScaleCoef;
    const TIMELINE_TICK& first = YearMonthTicks.front();
    const TIMELINE_TICK& last = YearMonthTicks.back();
    // A gap at either end is closed by pinning that end tick to the band's edge. This also ends
    // any running drag. At equal zooms the candidate is just OffsetX, so this clamps drags too.
    if (ScaleCoef * first.x + candidate > -Width / 2) {
        candidate = -Width / 2 - ScaleCoef * first.x;
        bDragActive = false;
    } else if (ScaleCoef * last.x + candidate < Width / 2) {
        candidate = Width / 2 - ScaleCoef * last.x;
        bDragActive = false;
    }
    return candidate;
}

void TIMELINE_NODE::RebuildVertexBuffer()
{
    // AnchoredOffset reads the first and last ticks, so a layout without ticks must stop here.
    if (YearMonthTicks.empty()) {
        ReleaseVertexBuffer();
        return;
    }
    const bool withDays = DaysTakePart();
    const float offset = AnchoredOffset();
    // A drag alone leaves the zoom and the day choice unchanged, so the written ticks are kept and
    // UpdateTickMatrix shifts them by OffsetX - WrittenOffset.
    const bool keepWritten =
        bWrittenLayoutValid && Mesh.GetBuffer() && WrittenScale == ScaleCoef && bWrittenWithDays == withDays;
    if (!keepWritten)
        WriteLayout(offset, withDays);
    PreviousScaleCoef = ScaleCoef;
    OffsetX = offset;
    FireUpdateFunction();
}

void TIMELINE_NODE::WriteLayout(float offset, bool withDays)
{
    ReleaseVertexBuffer();
    const uint64_t ticks = YearMonthTicks.size() + (withDays ? DayTicks.size() : 0);
    // There are two triangles for the bar and two per tick, and vertices is then the same 6 * (1 +
    // ticks) that BuildDivisions checked.
    TriangleCount = uint32_t(2 * (1 + ticks));
    const uint32_t vertices = 3 * TriangleCount;
    if (!Mesh.Create(pOwner, vertices)) {
        LOG_ERROR("timeline %s: no buffer for its %u vertices; it is not drawn\n", Name.c_str(), vertices);
        // A zero triangle count makes Update mark the item not ready to draw.
        TriangleCount = 0;
        return;
    }
    LINE_VERTEX* cursor = Mesh.Lock(vertices);
    // The bar is written unscaled across the nominal band and is drawn with the plain world
    // matrix, so it never scrolls or zooms.
    cursor += WriteTickQuad(cursor, -Width / 2, Width / 2, -Height / 2 + BASE_BAR_HEIGHT, -Height / 2,
                            PackColor255(0, 0, 0, 255));
    WriteTicks(cursor, YearMonthTicks, ScaleCoef, offset);
    if (withDays)
        WriteTicks(cursor, DayTicks, ScaleCoef, offset);
    Mesh.Unlock();
    // The bar's requests draw only the first quad, and the tick requests draw every vertex after
    // it.
    Mesh.SetDrawnVertices(0, QUAD_VERTICES);
    for (RENDER::DRAW_ITEM* request : {&TickDrawRequest, &TickPickRequest}) {
        request->pVB = Mesh.GetBuffer();
        request->Ranges[0].Start = QUAD_VERTICES;
        request->Ranges[0].Count = vertices - QUAD_VERTICES;
    }
    bWrittenLayoutValid = true;
    WrittenScale = ScaleCoef;
    WrittenOffset = offset;
    bWrittenWithDays = withDays;
}

void TIMELINE_NODE::FireUpdateFunction()
{
    if (!UpdateFunction.IsSet() || bFiringUpdate)
        return;
    const REF_PTR<NODE> hold = HoldForScripts();
    const CORE::FLAG_SCOPE firing(bFiringUpdate);
    const NODE_ACTION function = UpdateFunction; // the script may set another one
    pOwner->GetScriptCalls().FireSlideEvent(function.Slide, function.Function, EVENT_TIMELINE_UPDATE, ItemId);
}

void TIMELINE_NODE::ReleaseVertexBuffer()
{
    Mesh.Unload(pOwner);
    // The tick requests share the buffer, so they are cleared with it rather than left pointing at
    // an unloaded buffer.
    TickDrawRequest.pVB = TickPickRequest.pVB = nullptr;
    bWrittenLayoutValid = false;
}

int32_t TIMELINE_NODE::WriteTickQuad(LINE_VERTEX* cursor, float x1, float x2, float z1, float z2, uint32_t color)
{
    return WriteQuadVertices(cursor, x1, x2, z1, z2, color);
}

float TIMELINE_NODE::DateToScaleX(int32_t year, int32_t month, int32_t day) const
{
    if (!IsSpanValid())
        return 0.0f;
    const int32_t m = std::clamp(month, 1, 12);
    const float yearWidth = Width / float(LastYear - FirstYear);
    const float monthWidth = yearWidth / 12;
    const float dayWidth = monthWidth / float(DaysInMonth(uint32_t(m), year));
    // This is the cell's middle. With Width 10, years 2000..2002, zoom 1 and scroll 0, 2001-01-01
    // gives 5 - 5 + 0 + 0 + (5/12/31)/2 ≈ 0.0067.
    const float x = float(int64_t(year) - FirstYear) * yearWidth - Width / 2 + float(m - 1) * monthWidth +
                    float(int64_t(day) - 1) * dayWidth + dayWidth / 2;
    return x * ScaleCoef + OffsetX;
}

void TIMELINE_NODE::SetScaleCoef(float coef)
{
    // A request of 0.5 becomes 1, so the band can never be drawn narrower than its nominal width.
    const float c = std::max(coef, 1.0f);
    if (std::fabs(ScaleCoef - c) >= EPSILON) {
        ScaleCoef = c;
        RebuildVertexBuffer();
    }
}

void TIMELINE_NODE::SetShowDaysScaleCoef(float coef)
{
    if (std::fabs(ShowDaysScaleCoef - coef) >= EPSILON) {
        ShowDaysScaleCoef = coef;
        RebuildVertexBuffer();
    }
}

void TIMELINE_NODE::SetDivision(TIMELINE_DIVISION& division, float width, float length, const FRGBA& color)
{
    if (SameWithin(division.Width, width) && SameWithin(division.Length, length) &&
        SameWithin(division.Color.r, color.r) && SameWithin(division.Color.g, color.g) &&
        SameWithin(division.Color.b, color.b) && SameWithin(division.Color.a, color.a))
        return;
    // Tick tops, widths and colours are baked into the stored ticks, so a changed division needs a
    // full new layout.
    division = {width, length, color};
    BuildDivisions();
    RebuildVertexBuffer();
}

void TIMELINE_NODE::SetDivisionYear(float width, float length, const FRGBA& color)
{
    SetDivision(YearDivision, width, length, color);
}

void TIMELINE_NODE::SetDivisionMonth(float width, float length, const FRGBA& color)
{
    SetDivision(MonthDivision, width, length, color);
}

void TIMELINE_NODE::SetDivisionDay(float width, float length, const FRGBA& color)
{
    SetDivision(DayDivision, width, length, color);
}

void TIMELINE_NODE::SetUpdateTimelineFunc(const std::string& slide, const std::string& function)
{
    UpdateFunction = {slide, function};
}

void TIMELINE_NODE::UpdateTickMatrix()
{
    GEOMETRY::MATRIX shift;
    shift.Translation(GEOMETRY::V3(OffsetX - WrittenOffset, 0.0f, 0.0f));
    // The shift is applied in local x before the world, so the ticks move along the band by the
    // scroll made since they were written.
    TickMatrix = shift * WorldMatrix;
}

void TIMELINE_NODE::DrawSelf()
{
    UpdateTickMatrix();
    // The ticks are drawn only when the bar was drawn.
    if (DrawHudSelf(Mesh.DrawBlock(), Mesh.DrawRequest))
        pOwner->GetRenderInterface()->Draw(&TickDrawRequest);
}

void TIMELINE_NODE::DrawPickSelf()
{
    UpdateTickMatrix();
    if (DrawHudPickSelf(Mesh.PickRequest))
        pOwner->GetRenderInterface()->Draw(&TickPickRequest);
}

void TIMELINE_NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    if (bFrozen)
        return;
    // This is only set when the buffer was written.
    SetReadyToDraw(Mesh.GetBuffer() != nullptr && TriangleCount != 0);
    NODE::Update(parentWorld, step, time);
}

bool TIMELINE_NODE::HitTest(float x, float y)
{
    return HitTestProjectedCorners(x, y);
}

void TIMELINE_NODE::OnMouseDown(int32_t layer, float x, float y, bool& handled)
{
    if (bFrozen)
        return;
    // A press already taken by another item, or on another layer, starts no drag, but it still
    // reaches HandleMouseDown.
    if (bActive && layer == DrawLayer && !handled && HitTest(x, y)) {
        bDragActive = true;
        LastDragX = x;
    }
    HandleMouseDown(layer, x, y, handled);
}

void TIMELINE_NODE::OnMouseUp(int32_t layer, float x, float y, bool& handled)
{
    // The drag flag is shared by all timelines, so any release on any layer ends it.
    bDragActive = false;
    HandleMouseUp(layer, x, y, handled);
}

void TIMELINE_NODE::OnMouseMove(int32_t layer, float x, float y, bool& handled)
{
    if (bFrozen)
        return;
    if (bActive && layer == DrawLayer) {
        if (HitTest(x, y)) {
            bPointerOver = true;
            if (bDragActive) {
                // With the default coefficient of 10, a pointer move of 0.01 scrolls by 0.1 before
                // the rebuild clamps it.
                OffsetX += (x - LastDragX) * MouseMoveCoef;
                LastDragX = x;
                RebuildVertexBuffer();
            }
        } else {
            bPointerOver = false;
            bDragActive = false;
        }
    }
    HandleMouseMove(layer, x, y, handled);
}

void TIMELINE_NODE::UpdateShaderData()
{
    FillColourShaderData(Mesh.DrawBlock());
    FillPickShaderData(Mesh.PickBlock());
    Mesh.FinishShaderData(ADDRESS_CLAMP);
}

void TIMELINE_NODE::ReleaseResources()
{
    ReleaseVertexBuffer();
    NODE::ReleaseResources();
}

void TIMELINE_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName,
                             const std::string& copySlideName)
{
    SetName(source->GetName());
    NODE::CopyFrom(source, newParent, newName, copySlideName);
    const auto* from = static_cast<const TIMELINE_NODE*>(source);
    Width = from->Width;
    Height = from->Height;
    // The stored ticks are copied as laid out, so no BuildDivisions is needed. The stale flag
    // below forces the rebuild to write a new buffer for the copy.
    YearMonthTicks = from->YearMonthTicks;
    DayTicks = from->DayTicks;
    MouseMoveCoef = from->MouseMoveCoef;
    TriangleCount = from->TriangleCount;
    YearDivision = from->YearDivision;
    MonthDivision = from->MonthDivision;
    DayDivision = from->DayDivision;
    FirstYear = from->FirstYear;
    LastYear = from->LastYear;
    ScaleCoef = from->ScaleCoef;
    OffsetX = from->OffsetX;
    ShowDaysScaleCoef = from->ShowDaysScaleCoef;
    PreviousScaleCoef = from->PreviousScaleCoef;
    UpdateFunction = from->UpdateFunction;
    bWrittenLayoutValid = false;
    RebuildVertexBuffer();
    UpdateShaderData();
}

void TIMELINE_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    // This creates the blank timeline that CopyFrom fills.
    out.reset(new TIMELINE_NODE(pOwner));
}

void TIMELINE_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitTimeline(this);
}

} // namespace GAME
