/*
 * Maps item type ids to the names scripts see and sorts ids into drawing and non-drawing kinds for
 * the statistics. Both answers rest on the enum: the name table is indexed by id, and the drawing
 * test lists the ids that do not draw.
 */
#include "SlideNodesLIB/Nodes/NodeTypes.h"

#include <iterator>

#include "Core/NewBug/NewBug.h"

namespace GAME {
namespace {

// Indexed by id, so each name must sit at its enum value; the static_assert checks only that the
// count matches, not the order.
const char* const TypeNames[] = {
    "Slide",    "SlidesRoot", "transitionobject", "Dummy",      "Image",    "ImageMask",  "ImageExt",    "Video",
    "Button",   "Object3D",   "TouchPanel",       "PaintPanel", "Sound3D",  "Number",     "Text",        "ImageHTML",
    "Line",     "Timeline",   "Piechart",         "ClipObj",    "Solid",    "Gradient",   "Picture",     "TextA",
    "TextEdit", "TextEditA",  "Background",       "Content",    "Controls", "ClipWindow", "SmartObject", "rectangle",
    "Quad",
};
static_assert(std::size(TypeNames) == NODE_TYPE_COUNT, "one name per item type id");

} // namespace

std::string NodeTypeName(int32_t type)
{
    if (type < 0 || type >= NODE_TYPE_COUNT)
        CORE_ASSERT(0);
    return TypeNames[type];
}

bool IsDrawingNodeType(int32_t type)
{
    // An id missing from this list counts as drawing, so a new non-drawing type has to be added
    // here as well.
    switch (type) {
    case NODE_TYPE_SLIDE:
    case NODE_TYPE_SLIDES_ROOT:
    case NODE_TYPE_DUMMY:
    case NODE_TYPE_TOUCH_PANEL:
    case NODE_TYPE_SOUND3D:
    case NODE_TYPE_BACKGROUND:
        return false;
    default:
        return true;
    }
}

} // namespace GAME
