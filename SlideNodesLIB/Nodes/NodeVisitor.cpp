/*
 * Gives every item-class operation of the visitor a default that hands the item on to VisitNode as
 * a plain NODE pointer. A visitor that overrides a class operation receives that class directly,
 * while one that overrides only VisitNode sees each item the same way. No default walks children:
 * the walk comes from Accept, and each default sees one item only.
 */
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

#include "SlideNodesLIB/Nodes/ButtonNode.h"
#include "SlideNodesLIB/Nodes/ClipNode.h"
#include "SlideNodesLIB/Nodes/ClipWindowNode.h"
#include "SlideNodesLIB/Nodes/DummyNode.h"
#include "SlideNodesLIB/Nodes/GradientNode.h"
#include "SlideNodesLIB/Nodes/ImageExNode.h"
#include "SlideNodesLIB/Nodes/ImageHtmlNode.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/LineNode.h"
#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Nodes/NumberNode.h"
#include "SlideNodesLIB/Nodes/Obj3DNode.h"
#include "SlideNodesLIB/Nodes/PaintPanelNode.h"
#include "SlideNodesLIB/Nodes/PictureNode.h"
#include "SlideNodesLIB/Nodes/PiechartNode.h"
#include "SlideNodesLIB/Nodes/QuadNode.h"
#include "SlideNodesLIB/Nodes/RectangleNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/SmartObjectNode.h"
#include "SlideNodesLIB/Nodes/SolidNode.h"
#include "SlideNodesLIB/Nodes/Sound3DNode.h"
#include "SlideNodesLIB/Nodes/TextEditNode.h"
#include "SlideNodesLIB/Nodes/TextNode.h"
#include "SlideNodesLIB/Nodes/TimelineNode.h"
#include "SlideNodesLIB/Nodes/TouchPanelNode.h"
#include "SlideNodesLIB/Nodes/VideoNode.h"

namespace GAME {

// Quad and rectangle items have separate operations, so overriding VisitRectangle leaves quads on
// VisitNode.
void NODE_VISITOR::VisitQuad(QUAD_NODE* node)
{
    VisitNode(node);
}
void NODE_VISITOR::VisitSmartObject(SMARTOBJECT_NODE* node)
{
    VisitNode(node);
}
void NODE_VISITOR::VisitControls(CONTROLS_NODE* node)
{
    VisitNode(node);
}
// Content, controls and background items each reach VisitNode here unless a visitor picks out one
// layer by overriding its operation.
void NODE_VISITOR::VisitContent(CONTENT_NODE* node)
{
    VisitNode(node);
}
void NODE_VISITOR::VisitBackground(BACKGROUND_NODE* node)
{
    VisitNode(node);
}
// Picture, gradient and solid items have an operation each; overriding one leaves the others on
// the default.
void NODE_VISITOR::VisitPicture(PICTURE_NODE* node)
{
    VisitNode(node);
}
void NODE_VISITOR::VisitGradient(GRADIENT_NODE* node)
{
    VisitNode(node);
}
void NODE_VISITOR::VisitRectangle(RECTANGLE_NODE* node)
{
    VisitNode(node);
}
void NODE_VISITOR::VisitSolid(SOLID_NODE* node)
{
    VisitNode(node);
}
// The clip window and the clip item have separate operations, so handling clipping needs both
// overrides.
void NODE_VISITOR::VisitClipWindow(CLIP_WINDOW_NODE* node)
{
    VisitNode(node);
}
void NODE_VISITOR::VisitClip(CLIP_NODE* node)
{
    VisitNode(node);
}
// Piechart items go to VisitPiechart, not VisitObj3D, so a visitor for 3D objects has to override
// both.
void NODE_VISITOR::VisitPiechart(PIECHART_NODE* node)
{
    VisitNode(node);
}
void NODE_VISITOR::VisitTimeline(TIMELINE_NODE* node)
{
    VisitNode(node);
}
void NODE_VISITOR::VisitLine(LINE_NODE* node)
{
    VisitNode(node);
}
void NODE_VISITOR::VisitImageHtml(IMAGE_HTML_NODE* node)
{
    VisitNode(node);
}
void NODE_VISITOR::VisitTextEdit(TEXT_EDIT_NODE* node)
{
    VisitNode(node);
}
// Text, text edit and number items each have their own operation; overriding VisitText does not
// catch number or text edit items.
void NODE_VISITOR::VisitText(TEXT_NODE* node)
{
    VisitNode(node);
}
void NODE_VISITOR::VisitNumber(NUMBER_NODE* node)
{
    VisitNode(node);
}
void NODE_VISITOR::VisitSound3D(SOUND3D_NODE* node)
{
    VisitNode(node);
}
void NODE_VISITOR::VisitVideo(VIDEO_NODE* node)
{
    VisitNode(node);
}
// A slide reaches VisitNode here too; its layers and their items arrive through their own
// operations during the walk.
void NODE_VISITOR::VisitSlide(SLIDE_NODE* node)
{
    VisitNode(node);
}
// The two panel classes carry the NODE_ prefix first, while their operations drop it.
void NODE_VISITOR::VisitPaintPanel(NODE_PAINT_PANEL* node)
{
    VisitNode(node);
}
void NODE_VISITOR::VisitTouchPanel(NODE_TOUCH_PANEL* node)
{
    VisitNode(node);
}
void NODE_VISITOR::VisitImageWs(IMAGE_WS_NODE* node)
{
    VisitNode(node);
}
void NODE_VISITOR::VisitImage(IMAGE_NODE* node)
{
    VisitNode(node);
}
void NODE_VISITOR::VisitDummy(DUMMY_NODE* node)
{
    VisitNode(node);
}
void NODE_VISITOR::VisitButton(BUTTON_NODE* node)
{
    VisitNode(node);
}
// The implicit upcast to NODE* keeps a null pointer null, so VisitNode then receives null.
void NODE_VISITOR::VisitObj3D(OBJ3D_NODE* node)
{
    VisitNode(node);
}

} // namespace GAME
