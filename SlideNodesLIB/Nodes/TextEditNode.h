// GAME::TEXT_EDIT_NODE (type 24, "TextEdit"): a one-line text input field. It is a text item in
// window mode, left aligned and centred vertically, whose editable flag is set: while it has the
// focus it takes typed characters at its cursor, moves the cursor with the arrow keys, deletes
// with Backspace and Delete and shows a blinking caret (TEXT_NODE's editing, TextNodeCaret.cpp).
// A text longer than the field scrolls to keep the caret in view.
//
//   REF_PTR<GAME::TEXT_EDIT_NODE> field(new GAME::TEXT_EDIT_NODE("name", "Arial", "Regular", false, false,
//       20.0f, 200.0f, 30.0f, GAME::HALIGN_LEFT, GAME::VALIGN_CENTER, black, 0, 0, owner, true, 200.0f,
//       30.0f, 0.0f, true));
//   field->MoveCursorToEnd();               // laid out with the caret at the end
//   ... key events reach it through its slide; GetText() reads what was typed.
#pragma once

#include "SlideNodesLIB/Nodes/TextNode.h"

namespace GAME {

class TEXT_EDIT_NODE : public TEXT_NODE {
public:
    // The text item's arguments and the initial focus. The field is always in window mode (an
    // empty window takes the box's size), single-line, left aligned and centred vertically.
    TEXT_EDIT_NODE(const std::string& name, const std::string& family, const std::string& style, bool optionA,
                   bool optionB, float size, float width, float height, int32_t hAlign, int32_t vAlign,
                   const float color[3], float letterSpacing, float lineSpacing, NODE_OWNER* owner, bool windowMode,
                   float windowWidth, float windowHeight, float textOffset, bool focused);
    // A blank field "temp" in "Arial" "Regular" 30, for CreateInstance and CopyFrom.
    explicit TEXT_EDIT_NODE(NODE_OWNER* owner);

    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;

private:
    void BecomeField();
};

} // namespace GAME
