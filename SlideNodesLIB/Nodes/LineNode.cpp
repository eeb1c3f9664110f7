/*
 * Keeps a LINE_NODE's points in step with its sources and turns them into a LINE_MESH triangle
 * list. AddLinePointSource grows Sources and Points together and flags the buffer for resizing.
 * Update reads each source's world position and calls RebuildLine when any source moved.
 * RebuildLine first remakes the buffer if it is flagged, then rewrites every segment. Drawing and
 * picking go through the mesh's requests and blocks, and ReleaseResources unloads the buffer and
 * lets the sources go.
 */
#include "SlideNodesLIB/Nodes/LineNode.h"

#include <cmath>

#include "Core/Geometry/Color.h"
#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/ShownName.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {
namespace {

constexpr float PI = 3.14159265358979323846f;
constexpr int32_t VERTICES_PER_SEGMENT = 6;
constexpr int32_t ADDRESS_WRAP = 1;

// The test is per axis, not by distance: a move of 1e-5 on any single axis counts.
bool Moved(const GEOMETRY::V3& from, const GEOMETRY::V3& to, float epsilon)
{
    return std::fabs(to.x - from.x) >= epsilon || std::fabs(to.y - from.y) >= epsilon ||
           std::fabs(to.z - from.z) >= epsilon;
}

// Half the width across the segment p0-p1 in the x-z plane: (0, 0, w/2) turned about y by the
// segment's angle. An upright segment (|dx| < 1e-5) takes -pi/2; one pointing towards -x is
// turned half a turn more, so both directions give the same band.
GEOMETRY::V3 HalfWidthOffset(const GEOMETRY::V3& p0, const GEOMETRY::V3& p1, float width)
{
    const float dx = p1.x - p0.x;
    // Example: p0 (0,0,0) and p1 (1,0,0) give dx 1 and angle -atan(0) = 0, so the offset is (0, 0,
    // w/2) and the band spans z from -w/2 to w/2. Reversed, dx is -1 and the angle becomes pi,
    // giving (0, 0, -w/2): a and its negative swap places, so the band is the same.
    float angle = std::fabs(dx) >= 1e-5f ? -std::atan((p1.z - p0.z) / dx) : -PI / 2;
    if (dx < 0)
        angle += PI;
    GEOMETRY::MATRIX rotation;
    rotation.RotationY(angle);
    return rotation.TransformVector(GEOMETRY::V3(0.0f, 0.0f, width / 2));
}

} // namespace

LINE_NODE::LINE_NODE(const std::string& name, float width, const GEOMETRY::V3& color, NODE_OWNER* owner)
    : NODE(NODE_TYPE_LINE, name, owner), Mesh(&GEOMETRY::MATRIX::Identity), LineWidth(width), Color(color)
{
    UpdateShaderData();
}

LINE_NODE::LINE_NODE(NODE_OWNER* owner) : LINE_NODE("temp", 0.0f, GEOMETRY::V3(1.0f, 1.0f, 1.0f), owner) {}

LINE_NODE::~LINE_NODE() = default;

void LINE_NODE::AddLinePointSource(NODE* source)
{
    if (!source) {
        LOG_ERROR("line %s: a point source that does not exist is not added\n", ShownItemName(Name));
        return;
    }
    // One more point is one more segment: Points.size() of them.
    const int64_t vertices = int64_t(VERTICES_PER_SEGMENT) * int64_t(Points.size());
    // The vertices > 0 test skips the check for the first source. Example: with 2 points, a third
    // makes 2 segments, which is 12 vertices, and that is the size checked here.
    if (vertices > 0 && !LINE_MESH::CanHold(pOwner, vertices)) {
        LOG_ERROR("line %s: a point source more needs %lld vertices, more than the renderer makes; it is not added\n",
                  ShownItemName(Name), static_cast<long long>(vertices));
        return;
    }
    // A point and its source share an index, and the HELD_REF records this line as a holder of the
    // source.
    Points.emplace_back(0.0f, 0.0f, 0.0f);
    Sources.emplace_back(*this, source);
    bNeedsNewBuffer = true;
    RebuildLine();
}

uint32_t LINE_NODE::SegmentVertices() const
{
    // n points make n-1 segments of 6 vertices each, so 3 points give 12, and fewer than 2 points
    // give 0.
    return Points.size() < 2 ? 0 : static_cast<uint32_t>(VERTICES_PER_SEGMENT * (Points.size() - 1));
}

void LINE_NODE::RebuildLine()
{
    const uint32_t vertices = SegmentVertices();
    // The flag is cleared even when Create fails, so a line without a buffer stays undrawn until
    // another source is added; without a buffer the rewrite below returns early.
    if (bNeedsNewBuffer && vertices > 0 && !Mesh.Create(pOwner, vertices))
        LOG_ERROR("line %s: no buffer for its %u vertices; it is not drawn\n", ShownItemName(Name), vertices);
    bNeedsNewBuffer = false;
    if (vertices == 0 || !Mesh.GetBuffer())
        return;
    LINE_VERTEX* out = Mesh.Lock(vertices);
    // One colour for every vertex, packed with full alpha.
    const uint32_t color = PackColorARGB(FRGBA(Color.x, Color.y, Color.z, 1.0f));
    for (size_t i = 0; i + 1 < Points.size(); ++i, out += VERTICES_PER_SEGMENT) {
        const GEOMETRY::V3& p0 = Points[i];
        const GEOMETRY::V3& p1 = Points[i + 1];
        const GEOMETRY::V3 a = HalfWidthOffset(p0, p1, LineWidth);
        const GEOMETRY::V3 b(-a.x, -a.y, -a.z);
        // Two triangles per segment: (p0+a, p0-a, p1+a) and (p1+a, p1-a, p0-a). The positions are
        // written as they are, because the requests draw with the identity matrix.
        out[0] = LineVertex(p0 + a, color);
        out[1] = LineVertex(p0 + b, color);
        out[2] = LineVertex(p1 + a, color);
        out[3] = out[2];
        out[4] = LineVertex(p1 + b, color);
        out[5] = out[1];
    }
    Mesh.Unlock();
    Mesh.SetDrawnVertices(0, vertices);
}

void LINE_NODE::ReleaseVertexBuffer()
{
    Mesh.Unload(pOwner);
}

void LINE_NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    // A frozen line also skips NODE::Update.
    if (bFrozen)
        return;
    // Readiness is judged before this frame's points are read: it needs a buffer and at least two
    // sources.
    SetReadyToDraw(Mesh.GetBuffer() != nullptr && Sources.size() >= 2);
    bool changed = false;
    // The loop is bounded by both sizes, so it never indexes past the shorter list.
    for (size_t i = 0; i < Sources.size() && i < Points.size(); ++i) {
        // Row 3 of the source's world matrix is taken as its world position.
        const GEOMETRY::V3 position = Sources[i]->WorldMatrix.GetRow(3);
        if (Moved(Points[i], position, MOVE_EPSILON)) {
            Points[i] = position;
            changed = true;
        }
    }
    // The line is rebuilt once, however many sources moved.
    if (changed)
        RebuildLine();
    NODE::Update(parentWorld, step, time);
}

void LINE_NODE::DrawSelf()
{
    DrawHudSelf(Mesh.DrawBlock(), Mesh.DrawRequest);
}

void LINE_NODE::DrawPickSelf()
{
    DrawHudPickSelf(Mesh.PickRequest);
}

bool LINE_NODE::HitTest(float x, float y)
{
    return bPolygonSelection && HitsPickColor(x, y);
}

void LINE_NODE::UpdateShaderData()
{
    FillColourShaderData(Mesh.DrawBlock());
    FillPickShaderData(Mesh.PickBlock());
    Mesh.FinishShaderData(ADDRESS_WRAP);
}

void LINE_NODE::ReleaseResources()
{
    ReleaseVertexBuffer();
    {
        // Moving the sources out first leaves the member list empty while the holds drop at the
        // end of this block, so anything those drops set off finds no sources here. A second call
        // also finds none to let go.
        const std::vector<HELD_REF<NODE>> leaving = std::move(Sources); // let go once the list is empty
        Sources.clear();
    }
    Points.clear();
    NODE::ReleaseResources();
}

void LINE_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName)
{
    SetName(source->GetName());
    NODE::CopyFrom(source, newParent, newName, copySlideName);
    // The width is read through GetWidth, which is virtual on NODE, and UpdateShaderData then
    // refreshes both blocks from the copied base state.
    LineWidth = source->GetWidth();
    UpdateShaderData();
}

void LINE_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    // A blank line for the copy path, which CopyFrom then fills.
    out.reset(new LINE_NODE(pOwner));
}

void LINE_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitLine(this);
}

} // namespace GAME
