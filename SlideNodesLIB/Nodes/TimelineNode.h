// GAME::TIMELINE_NODE: a calendar ruler. A flat band, width x height in the item's x-z plane,
// spanning the whole years first .. last-1 (the last year only gives its closing year tick): an
// opaque black base bar along the lower edge and ticks rising from it at every year and month
// boundary and, from the show-days zoom on, every day boundary. Months all have a twelfth of a
// year's width, whatever their days. Scripts zoom it (SetScaleCoef, never below 1, anchored at
// the band's right end), the viewer drags it sideways, scripts place their own items on it
// with DateToScaleX, and every new layout calls the timeline's update function (event 17).
//
// Ticks are laid out once unscaled (BuildDivisions); RebuildVertexBuffer writes them at the
// current zoom. A drag only changes the scroll: the ticks written at the current zoom then stay
// in the buffer and are drawn shifted by the difference, so a drag move costs the same whatever
// the calendar's length. The base bar never scrolls.
//
// A span whose last year is not above the first, or of more than MAX_YEARS years, is refused
// with a log line: no ticks, nothing drawn, DateToScaleX 0.
//
// Only one drag runs at a time over all timelines: the drag flag and the last pointer x are
// shared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Geometry/Color.h"
#include "SlideNodesLIB/Nodes/LineMesh.h"
#include "SlideNodesLIB/Nodes/Node.h"

namespace GAME {

struct TIMELINE_TICK {
    float x;   // unscaled, relative to the item centre
    float top; // the z of the upper end: length - height/2
    float width;
    float length;
    uint32_t color; // 0xAARRGGBB
};

// Width, length and colour of one kind of tick.
struct TIMELINE_DIVISION {
    float Width;
    float Length;
    FRGBA Color;
};

class TIMELINE_NODE : public NODE {
public:
    static constexpr int64_t MAX_YEARS = 5000;
    // The script event kind of the update function.
    static constexpr int EVENT_TIMELINE_UPDATE = 17;

    // Lays out and writes the ticks at zoom 1 (no update event: no function is set yet).
    TIMELINE_NODE(const std::string& name, float width, float height, int32_t firstYear, int32_t lastYear,
                  NODE_OWNER* owner);
    // The blank timeline "temp" for CreateInstance: size 0, years 0, no ticks.
    explicit TIMELINE_NODE(NODE_OWNER* owner);
    ~TIMELINE_NODE() override;

    // 31 when month & 9 is 1 or 8, 30 otherwise; February 29 in leap years (the year taken as
    // unsigned), else 28.
    static uint32_t DaysInMonth(uint32_t month, int32_t year);
    // Year-and-month ticks 12n + 1 and day ticks (days - 1 of every month) for n = last - first
    // years; false (both 0) for a refused span.
    bool CountDivisions(uint64_t& yearAndMonthTicks, uint64_t& dayTicks) const;
    // The unscaled tick layout; a refused span is logged and leaves no ticks, and so are year and
    // month ticks beyond the vertex buffer the renderer makes (LINE_MESH::CanHold). Day ticks
    // that would take the buffer beyond it are logged and left out: days are then never shown.
    void BuildDivisions();
    // Writes the base bar and the ticks at the current zoom and scroll (anchor, clamp) and calls
    // the update function. A rebuild made by the update function itself calls it no more.
    void RebuildVertexBuffer();
    void ReleaseVertexBuffer();
    static int32_t WriteTickQuad(LINE_VERTEX* cursor, float x1, float x2, float z1, float z2, uint32_t color);

    // The local x of the middle of the day's cell under the current zoom and scroll; the month
    // is clamped to 1..12, the day is not, years outside the span extrapolate. 0 when the span
    // was refused.
    float DateToScaleX(int32_t year, int32_t month, int32_t day) const;
    // The zoom, at least 1; a change below 1e-5 does nothing.
    void SetScaleCoef(float coef);
    float GetScaleCoef() const { return ScaleCoef; }
    void SetShowDaysScaleCoef(float coef);
    void SetMouseMoveCoef(float coef) { MouseMoveCoef = coef; }
    float GetMouseMoveCoef() const { return MouseMoveCoef; }
    // A division equal to the stored one within 1e-5 in all six values does nothing; otherwise
    // it is stored and the ticks are laid out and written again.
    void SetDivisionYear(float width, float length, const FRGBA& color);
    void SetDivisionMonth(float width, float length, const FRGBA& color);
    void SetDivisionDay(float width, float length, const FRGBA& color);
    void SetUpdateTimelineFunc(const std::string& slide, const std::string& function);

    void DrawSelf() override;
    void DrawPickSelf() override;
    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    // The pick colour with polygon selection, else the nominal band's four projected corners.
    bool HitTest(float x, float y) override;
    // A press on the band starts the shared drag; a move over it scrolls; leaving it or releasing
    // the button ends the drag. No enter or leave action fires.
    void OnMouseDown(int32_t layer, float x, float y, bool& handled) override;
    void OnMouseUp(int32_t layer, float x, float y, bool& handled) override;
    void OnMouseMove(int32_t layer, float x, float y, bool& handled) override;
    float GetWidth() const override { return Width; }
    float GetHeight() const override { return Height; }
    void ReleaseResources() override;
    // Everything but the buffer, which the copy writes anew (calling its update function).
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
    void UpdateShaderData() override;

    static bool IsDragActive() { return bDragActive; }
    static void EndDrag() { bDragActive = false; }

    const std::vector<TIMELINE_TICK>& GetYearMonthTicks() const { return YearMonthTicks; }
    const std::vector<TIMELINE_TICK>& GetDayTicks() const { return DayTicks; }
    float GetOffsetX() const { return OffsetX; }
    uint32_t GetTriangleCount() const { return TriangleCount; }
    RENDER::VERTEXBUFFER* GetVertexBuffer() const { return Mesh.GetBuffer(); }

private:
    bool IsSpanValid() const;
    bool DaysTakePart() const;
    void SetDivision(TIMELINE_DIVISION& division, float width, float length, const FRGBA& color);
    // The scroll for the current zoom: anchored at the right end, clamped to the ticks' ends.
    float AnchoredOffset() const;
    void WriteLayout(float offset, bool withDays);
    void FireUpdateFunction();
    // The ticks' world matrix: the scroll since they were written, then the item's world.
    void UpdateTickMatrix();

    LINE_MESH Mesh;                    // the bar's requests draw with the world matrix
    RENDER::DRAW_ITEM TickDrawRequest; // the ticks, with TickMatrix
    RENDER::DRAW_ITEM TickPickRequest;
    GEOMETRY::MATRIX TickMatrix = GEOMETRY::MATRIX::Identity;
    uint32_t TriangleCount = 0;
    float Width;
    float Height;
    NODE_ACTION UpdateFunction;
    TIMELINE_DIVISION YearDivision{0.01f, 4.0f, FRGBA(0, 0, 0, 1)};
    TIMELINE_DIVISION MonthDivision{0.01f, 2.0f, FRGBA(0, 0, 0, 1)};
    TIMELINE_DIVISION DayDivision{0.01f, 1.0f, FRGBA(0, 0, 0, 1)};
    int32_t FirstYear;
    int32_t LastYear;
    float ScaleCoef = 1.0f;
    float PreviousScaleCoef = 1.0f;
    float OffsetX = 0.0f;
    float ShowDaysScaleCoef = 2.0f;
    float MouseMoveCoef = 10.0f;
    std::vector<TIMELINE_TICK> YearMonthTicks;
    std::vector<TIMELINE_TICK> DayTicks;

    // What the buffer holds: the ticks written at this zoom with this scroll, days or not. A new
    // layout (BuildDivisions, a copy) makes it stale.
    bool bWrittenLayoutValid = false;
    float WrittenScale = 0.0f;
    float WrittenOffset = 0.0f;
    bool bWrittenWithDays = false;
    bool bFiringUpdate = false;

    static inline bool bDragActive = false;
    static inline float LastDragX = 0.0f;
};

} // namespace GAME
