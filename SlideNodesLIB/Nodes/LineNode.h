// GAME::LINE_NODE: a polyline that follows other items. Each point is the world position of a
// point source (another item); whenever a source moves by 1e-5 or more the line is rebuilt. Each
// segment is an independent flat band of the line's width across the segment in the world x-z
// plane (no joins or caps), in one colour. The line is drawn in world space: its own position,
// rotation and scale do not move it. It is hit only through polygon selection.
//
//   REF_PTR<GAME::LINE_NODE> line(new GAME::LINE_NODE("link", 0.05f, V3(1, 0, 0), owner));
//   line->AddLinePointSource(a);      // one source: nothing to draw
//   line->AddLinePointSource(b);      // a buffer for one segment; the next Update takes a and b
#pragma once

#include <vector>

#include "SlideNodesLIB/Nodes/LineMesh.h"
#include "SlideNodesLIB/Nodes/Node.h"

namespace GAME {

class LINE_NODE : public NODE {
public:
    // A line of the width and colour (r, g, b in 0 to 1) without sources; it holds no buffer yet.
    LINE_NODE(const std::string& name, float width, const GEOMETRY::V3& color, NODE_OWNER* owner);
    // The blank line "temp" for CreateInstance: width 0, white, no sources.
    explicit LINE_NODE(NODE_OWNER* owner);
    ~LINE_NODE() override;

    // A new point following the source. The point starts at the origin, so the next Update
    // takes the source's position as a change; the next rebuild sizes a new buffer for all
    // points. A null source is refused with a log line, and so is one whose segment would make
    // the buffer larger than the renderer makes (LINE_MESH::CanHold).
    void AddLinePointSource(NODE* source);
    // Rewrites every segment from the cached points, first making a buffer of the right size
    // when sources were added since the last rebuild.
    void RebuildLine();
    void ReleaseVertexBuffer();

    void DrawSelf() override;
    void DrawPickSelf() override;
    // Takes every source's world position that moved, rebuilding once when any did.
    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    // Only the pick colour under the point: a line without polygon selection is never hit.
    bool HitTest(float x, float y) override;
    float GetWidth() const override { return LineWidth; }
    // The buffer back to the renderer and the sources let go (a source that is the line itself
    // or holds it would otherwise keep both alive), then the base.
    void ReleaseResources() override;
    // The name, the base part and the width; sources, points and colour are not copied, so a
    // copy draws nothing until sources are added to it.
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
    void UpdateShaderData() override;

    const std::vector<GEOMETRY::V3>& GetPoints() const { return Points; }
    RENDER::VERTEXBUFFER* GetVertexBuffer() const { return Mesh.GetBuffer(); }

private:
    // Below this a source has not moved.
    static constexpr float MOVE_EPSILON = 1e-5f;

    uint32_t SegmentVertices() const;

    LINE_MESH Mesh;
    bool bNeedsNewBuffer = false;
    float LineWidth;
    GEOMETRY::V3 Color;
    std::vector<HELD_REF<NODE>> Sources;
    std::vector<GEOMETRY::V3> Points;
};

} // namespace GAME
