// User clip planes of the items that clip their contents (slides, clip items, clip windows), and
// the application's stack of the clip contexts in force while such an item draws.
//
//   stack.Push({item->ClipPlanes, item->WorldMatrix});    // before the item's pass
//   item->ApplyClipPlanes();                               // the innermost context to the renderer
//   ... the pass ...
//   stack.Pop();
//   item->ApplyClipPlanes();                               // the enclosing context again
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/Geometry/Matrix.h"
#include "Core/Geometry/V3.h"

namespace GAME {

// One of the six clip planes of an item.
struct CLIP_PLANE {
    enum MODE : uint8_t { THROUGH_POINTS = 0, POINT_NORMAL = 1 };

    bool bEnabled = false;
    uint8_t Mode = THROUGH_POINTS;
    // Whether each point (and the normal) is given in the item's own space and follows its world
    // matrix, or stands in the world as given.
    bool bTransformPoint1 = true;
    bool bTransformPoint2 = true;
    bool bTransformPoint3 = true;
    bool bTransformNormal = true;
    GEOMETRY::V3 Normal = GEOMETRY::V3(0.0f, -1.0f, 0.0f);
    GEOMETRY::V3 Point1; // the point of POINT_NORMAL, the first point of THROUGH_POINTS
    GEOMETRY::V3 Point2;
    GEOMETRY::V3 Point3;
};

constexpr int CLIP_PLANE_COUNT = 6;

// The clip planes of one clipping item with the world matrix they follow.
struct CLIP_CONTEXT {
    const CLIP_PLANE* pPlanes = nullptr; // CLIP_PLANE_COUNT records
    GEOMETRY::MATRIX World;
};

// Contexts pushed by nested clipping items; only the innermost one is in force. The storage is
// kept between frames, so pushing and popping allocates nothing once the deepest nesting has
// been seen.
class CLIP_CONTEXT_STACK {
public:
    void Push(const CLIP_CONTEXT& context) { contexts.push_back(context); }
    void Pop()
    {
        if (!contexts.empty())
            contexts.pop_back();
    }
    bool IsEmpty() const { return contexts.empty(); }
    size_t Size() const { return contexts.size(); }
    // The innermost context; only while not empty.
    const CLIP_CONTEXT& Innermost() const { return contexts.back(); }

private:
    std::vector<CLIP_CONTEXT> contexts;
};

} // namespace GAME
