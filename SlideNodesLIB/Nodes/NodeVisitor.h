// GAME::NODE_VISITOR: operations over item trees. Each item class calls its own operation from
// Accept (then the base walks the children: the whole subtree in pre-order) and from AcceptSelf
// (the item alone). Every operation forwards to VisitNode unless a visitor overrides it, so a
// visitor that treats all items alike overrides VisitNode only.
//
// An operation takes its item class once that class exists; until then it takes the item as a
// GAME::NODE. A class that lands retypes its operation here and defines the forwarding default
// in NodeVisitor.cpp.
#pragma once

namespace GAME {

class BACKGROUND_NODE;
class CLIP_NODE;
class CONTENT_NODE;
class CONTROLS_NODE;
class DUMMY_NODE;
class IMAGE_HTML_NODE;
class IMAGE_NODE;
class IMAGE_WS_NODE;
class LINE_NODE;
class PICTURE_NODE;
class PIECHART_NODE;
class QUAD_NODE;
class NODE;
class RECTANGLE_NODE;
class SLIDE_NODE;
class SMARTOBJECT_NODE;
class SOUND3D_NODE;
class TIMELINE_NODE;
class VIDEO_NODE;

class NODE_VISITOR {
public:
    virtual ~NODE_VISITOR() = default;

    virtual void VisitNode(NODE* node) = 0;
    virtual void VisitReserved1(NODE* node); // no item class calls it
    virtual void VisitQuad(QUAD_NODE* node);
    virtual void VisitSmartObject(SMARTOBJECT_NODE* node);
    virtual void VisitControls(CONTROLS_NODE* node);
    virtual void VisitContent(CONTENT_NODE* node);
    virtual void VisitBackground(BACKGROUND_NODE* node);
    virtual void VisitPicture(PICTURE_NODE* node);
    virtual void VisitGradient(NODE* node);
    virtual void VisitRectangle(RECTANGLE_NODE* node);
    virtual void VisitSolid(NODE* node);
    virtual void VisitClipWindow(NODE* node);
    virtual void VisitClip(CLIP_NODE* node);
    virtual void VisitPiechart(PIECHART_NODE* node);
    virtual void VisitTimeline(TIMELINE_NODE* node);
    virtual void VisitLine(LINE_NODE* node);
    virtual void VisitImageHtml(IMAGE_HTML_NODE* node);
    virtual void VisitTextEdit(NODE* node);
    virtual void VisitText(NODE* node);
    virtual void VisitNumber(NODE* node);
    virtual void VisitSound3D(SOUND3D_NODE* node);
    virtual void VisitVideo(VIDEO_NODE* node);
    virtual void VisitReserved22(NODE* node); // no item class calls it
    virtual void VisitSlide(SLIDE_NODE* node);
    virtual void VisitPaintPanel(NODE* node);
    virtual void VisitTouchPanel(NODE* node);
    virtual void VisitReserved26(NODE* node); // no item class calls it
    virtual void VisitImageWs(IMAGE_WS_NODE* node);
    virtual void VisitImage(IMAGE_NODE* node);
    virtual void VisitDummy(DUMMY_NODE* node);
    virtual void VisitButton(NODE* node);
    virtual void VisitObj3D(NODE* node);
};

} // namespace GAME
