// GAME::CLIP_NODE: draws its children with its own six clip planes in force (SetClipPlane...).
// Around each of its four passes it pushes its clip context, applies it, runs the base pass, pops
// the context and applies the enclosing one again (or none), also while frozen. Planes of nested
// clip items are not combined: inside a clip item only its own enabled planes cut, so one with no
// enabled plane draws its subtree whole even inside another that clips. It draws nothing itself
// and is never hit or dragged.
#pragma once

#include "SlideNodesLIB/Nodes/Node.h"

namespace GAME {

class CLIP_NODE : public NODE {
public:
    CLIP_NODE(const std::string& name, NODE_OWNER* owner);
    // A blank clip item "temp".
    explicit CLIP_NODE(NODE_OWNER* owner);

    void RenderLayer(int32_t layer) override;
    void DrawSelf() override {}
    void Render(float parentAlpha, LAYER_MAP& layers) override;
    void RenderPickLayer(int32_t layer) override;
    void DrawPickSelf() override {}
    void RenderPick(LAYER_MAP& layers) override;
    // Drag stays off whatever is asked.
    void SetDragEnable(bool enable) override;
    bool HitTestProjected(float x, float y, const GEOMETRY::MATRIX& viewProjection) override;
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;

private:
    // Runs one pass with this item's planes in force.
    template <class PASS> void WithClipPlanes(PASS&& pass);
};

} // namespace GAME
