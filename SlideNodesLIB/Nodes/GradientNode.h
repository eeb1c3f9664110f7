// GAME::GRADIENT_NODE (type 21, "Gradient"): the solid item's rectangle with a colour of its own
// at each corner, blended across it by the rasteriser; the mask of its mask base may cut it out.
// Colours are numbered clockwise from the upper left as seen on the slide: 0 upper left, 1 upper
// right, 2 lower right, 3 lower left. The strip's two triangles meet on the diagonal from the
// lower left to the upper right, so the centre shows the mean of colours 3 and 1.
//
//   auto gradient = app.Make<GAME::GRADIENT_NODE>("sky", 4.0f, 2.0f, colours);   // four colours
//   gradient->SetColor(0, 0, 255, 2);                    // the lower right, 0-255
#pragma once

#include <string>
#include <vector>

#include "SlideNodesLIB/Nodes/SolidNode.h"

namespace GAME {

class GRADIENT_NODE : public COLOR_RECT_NODE {
public:
    // Colours in 0-1; any count other than four is the fatal report "Colors.size()==4".
    GRADIENT_NODE(const std::string& name, float width, float height, const std::vector<GEOMETRY::V3>& colors,
                  NODE_OWNER* owner);
    // A blank white gradient "temp" of size 0 without geometry, to be filled by CopyFrom.
    explicit GRADIENT_NODE(NODE_OWNER* owner);

    // The turned outline of its four corners, or the pick colour with polygon selection.
    bool HitTest(float x, float y) override;
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;

    // Colour `index` from components 0-255; nothing when they give the stored colour. An index
    // outside 0-3 names no colour: refused with a log line.
    void SetColor(float r, float g, float b, int32_t index);
    // Colour `index` in 0-1 into `color`; false (logged, `color` untouched) outside 0-3.
    bool GetColor(int32_t index, GEOMETRY::V3& color) const;

    std::vector<GEOMETRY::V3> Colors; // always four

protected:
    void GetCornerColors(QUAD_COLORS& colors) const override;

private:
    bool IsColorIndex(int32_t index, const char* operation) const;
};

} // namespace GAME
