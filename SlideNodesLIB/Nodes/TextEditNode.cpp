#include "SlideNodesLIB/Nodes/TextEditNode.h"

#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {

TEXT_EDIT_NODE::TEXT_EDIT_NODE(const std::string& name, const std::string& family, const std::string& style,
                               bool optionA, bool optionB, float size, float width, float height, int32_t hAlign,
                               int32_t vAlign, const float color[3], float letterSpacing, float lineSpacing,
                               NODE_OWNER* owner, bool windowMode, float windowWidth, float windowHeight,
                               float textOffset, bool focused)
    : TEXT_NODE(name, family, style, optionA, optionB, size, width, height, hAlign, vAlign, color, letterSpacing,
                lineSpacing, owner, windowMode, windowWidth, windowHeight, textOffset, NODE_TYPE_TEXT_EDIT, focused)
{
    // A field is a window from the start: laid out without one, an empty focused text would
    // shrink the box to its caret (1 x line height) before the window takes the box's size.
    TextLayout.bEditable = true;
    TextLayout.bMultiLine = false;
    SetWindowMode(true);
    SetFont(family, style, size, optionA, optionB);
    BecomeField();
}

TEXT_EDIT_NODE::TEXT_EDIT_NODE(NODE_OWNER* owner) : TEXT_NODE(owner, NODE_TYPE_TEXT_EDIT)
{
    TextLayout.bEditable = true;
    BecomeField();
}

void TEXT_EDIT_NODE::BecomeField()
{
    TextLayout.bMultiLine = false;
    SetWindowMode(true);
    SetAlignment(HALIGN_LEFT);
    SetVerticalAlignment(VALIGN_CENTER);
}

void TEXT_EDIT_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new TEXT_EDIT_NODE(pOwner));
}

void TEXT_EDIT_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitTextEdit(this);
}

} // namespace GAME
