// GAME::NODE_VISITOR: operations over item trees. Each item class calls its own operation from
// Accept (then the base walks the children: the whole subtree in pre-order) and from AcceptSelf
// (the item alone). Every operation forwards to VisitNode unless a visitor overrides it, so a
// visitor that treats all items alike overrides VisitNode only.
//
// Every operation takes its item class, so an override receives the class it is written for
// without a cast. An item class has exactly one operation here, with its forwarding default in
// NodeVisitor.cpp (see Node.h for what else a new item class takes).
#pragma once

namespace GAME {

class BACKGROUND_NODE;
class BUTTON_NODE;
class CLIP_NODE;
class CLIP_WINDOW_NODE;
class CONTENT_NODE;
class CONTROLS_NODE;
class DUMMY_NODE;
class GRADIENT_NODE;
class IMAGE_HTML_NODE;
class IMAGE_NODE;
class IMAGE_WS_NODE;
class LINE_NODE;
class NODE;
class NODE_PAINT_PANEL;
class NODE_TOUCH_PANEL;
class NUMBER_NODE;
class OBJ3D_NODE;
class PICTURE_NODE;
class PIECHART_NODE;
class QUAD_NODE;
class RECTANGLE_NODE;
class SLIDE_NODE;
class SMARTOBJECT_NODE;
class SOLID_NODE;
class SOUND3D_NODE;
class TEXT_EDIT_NODE;
class TEXT_NODE;
class TIMELINE_NODE;
class VIDEO_NODE;

class NODE_VISITOR {
public:
    virtual ~NODE_VISITOR() = default;

    virtual void VisitNode(NODE* node) = 0;

    // --- The slide and its three layers ---
    virtual void VisitSlide(SLIDE_NODE* node);
    virtual void VisitBackground(BACKGROUND_NODE* node);
    virtual void VisitContent(CONTENT_NODE* node);
    virtual void VisitControls(CONTROLS_NODE* node);

    // --- Groups and clipping ---
    virtual void VisitDummy(DUMMY_NODE* node);
    virtual void VisitClip(CLIP_NODE* node);
    virtual void VisitClipWindow(CLIP_WINDOW_NODE* node);
    virtual void VisitSmartObject(SMARTOBJECT_NODE* node);

    // --- Images, video and models ---
    virtual void VisitImage(IMAGE_NODE* node);
    virtual void VisitImageWs(IMAGE_WS_NODE* node);
    virtual void VisitImageHtml(IMAGE_HTML_NODE* node);
    virtual void VisitPicture(PICTURE_NODE* node);
    virtual void VisitButton(BUTTON_NODE* node);
    virtual void VisitVideo(VIDEO_NODE* node);
    virtual void VisitObj3D(OBJ3D_NODE* node);
    virtual void VisitPiechart(PIECHART_NODE* node);

    // --- Shapes ---
    virtual void VisitRectangle(RECTANGLE_NODE* node);
    virtual void VisitQuad(QUAD_NODE* node);
    virtual void VisitSolid(SOLID_NODE* node);
    virtual void VisitGradient(GRADIENT_NODE* node);
    virtual void VisitLine(LINE_NODE* node);
    virtual void VisitTimeline(TIMELINE_NODE* node);

    // --- Text ---
    virtual void VisitText(TEXT_NODE* node);
    virtual void VisitTextEdit(TEXT_EDIT_NODE* node);
    virtual void VisitNumber(NUMBER_NODE* node);

    // --- Pointer panels and sound ---
    virtual void VisitTouchPanel(NODE_TOUCH_PANEL* node);
    virtual void VisitPaintPanel(NODE_PAINT_PANEL* node);
    virtual void VisitSound3D(SOUND3D_NODE* node);
};

} // namespace GAME
