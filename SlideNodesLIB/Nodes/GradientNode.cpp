/*
 * Keeps a gradient's four corner colours and hands them to the solid rectangle's geometry. Colours
 * are stored in 0-1 in clockwise order and reordered into strip order when the base asks for
 * corner colours. They are read and changed one at a time through an index check that logs and
 * refuses anything outside 0-3. A copy takes the base's copy, then the colours, then rebuilds the
 * geometry and shader data.
 */
#include "SlideNodesLIB/Nodes/GradientNode.h"

#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/ShownName.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {
namespace {

constexpr size_t COLOR_COUNT = 4;
// Script components arrive in 0-255, so dividing by 255 stores 255 as 1.0 and 0 as 0.0.
constexpr float COMPONENT_SCALE = 255.0f;

} // namespace

GRADIENT_NODE::GRADIENT_NODE(const std::string& name, float width, float height,
                             const std::vector<GEOMETRY::V3>& colors, NODE_OWNER* owner)
    : COLOR_RECT_NODE(NODE_TYPE_GRADIENT, name, width, height, owner), Colors(colors)
{
    // GetCornerColors reads colours 0 to 3 through its order table, so exactly four are required.
    if (Colors.size() != COLOR_COUNT)
        FATAL("Assertion failed (%s)", "Colors.size()==4");
    BuildGeometry();
    UpdateShaderData();
}

GRADIENT_NODE::GRADIENT_NODE(NODE_OWNER* owner)
    : COLOR_RECT_NODE(NODE_TYPE_GRADIENT, "temp", 0.0f, 0.0f, owner),
      Colors(COLOR_COUNT, GEOMETRY::V3(1.0f, 1.0f, 1.0f))
{
    UpdateShaderData();
}

// The strip runs upper left, lower left, upper right, lower right.
void GRADIENT_NODE::GetCornerColors(QUAD_COLORS& colors) const
{
    // Strip slot i takes clockwise colour order[i]: slot 1 (lower left) takes colour 3, and slot 2
    // (upper right) takes colour 1.
    const size_t order[COLOR_COUNT] = {0, 3, 1, 2};
    for (size_t i = 0; i < COLOR_COUNT; ++i)
        colors[i] = PackOpaque(Colors[order[i]]);
}

bool GRADIENT_NODE::IsColorIndex(int32_t index, const char* operation) const
{
    if (index >= 0 && static_cast<size_t>(index) < COLOR_COUNT)
        return true;
    LOG_ERROR("node: %s: gradient %s has no colour %d\n", operation, ShownItemName(Name), index);
    return false;
}

void GRADIENT_NODE::SetColor(float r, float g, float b, int32_t index)
{
    if (IsColorIndex(index, "SetColor"))
        ChangeColor(Colors[static_cast<size_t>(index)],
                    GEOMETRY::V3(r / COMPONENT_SCALE, g / COMPONENT_SCALE, b / COMPONENT_SCALE));
}

bool GRADIENT_NODE::GetColor(int32_t index, GEOMETRY::V3& color) const
{
    if (!IsColorIndex(index, "GetGradientColor"))
        return false;
    color = Colors[static_cast<size_t>(index)];
    return true;
}

bool GRADIENT_NODE::HitTest(float x, float y)
{
    return HitTestProjectedCorners(x, y);
}

void GRADIENT_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName,
                             const std::string& copySlideName)
{
    COLOR_RECT_NODE::CopyFrom(source, newParent, newName, copySlideName);
    // The base's copy runs first, then the source's colours replace the blank's white ones before
    // the geometry and shader data are built again.
    auto* gradient = dynamic_cast<GRADIENT_NODE*>(source);
    CORE_ASSERT(gradient);
    Colors = gradient->Colors;
    RebuildGeometry();
    UpdateShaderData();
}

void GRADIENT_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new GRADIENT_NODE(pOwner));
}

void GRADIENT_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitGradient(this);
}

} // namespace GAME
