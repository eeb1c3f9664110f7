// Item type ids and their names. The id is fixed by each item class and decides whether the item
// counts as a drawing item in the statistics; scripts ask for an item's kind by its name.
#pragma once

#include <cstdint>
#include <string>

namespace GAME {

enum NODE_TYPE : int32_t {
    NODE_TYPE_SLIDE = 0,
    NODE_TYPE_SLIDES_ROOT = 1, // named, no class
    NODE_TYPE_TRANSITION = 2,  // named, no class
    NODE_TYPE_DUMMY = 3,
    NODE_TYPE_IMAGE = 4,
    NODE_TYPE_IMAGE_MASK = 5, // named, no class
    NODE_TYPE_IMAGE_EXT = 6,
    NODE_TYPE_VIDEO = 7,
    NODE_TYPE_BUTTON = 8,
    NODE_TYPE_OBJECT3D = 9,
    NODE_TYPE_TOUCH_PANEL = 10,
    NODE_TYPE_PAINT_PANEL = 11,
    NODE_TYPE_SOUND3D = 12,
    NODE_TYPE_NUMBER = 13,
    NODE_TYPE_TEXT = 14,
    NODE_TYPE_IMAGE_HTML = 15,
    NODE_TYPE_LINE = 16,
    NODE_TYPE_TIMELINE = 17,
    NODE_TYPE_PIECHART = 18, // a 3D object given this id
    NODE_TYPE_CLIP = 19,
    NODE_TYPE_SOLID = 20,
    NODE_TYPE_GRADIENT = 21,
    NODE_TYPE_PICTURE = 22,
    NODE_TYPE_TEXT_A = 23, // named, no class
    NODE_TYPE_TEXT_EDIT = 24,
    NODE_TYPE_TEXT_EDIT_A = 25, // named, no class
    NODE_TYPE_BACKGROUND = 26,
    NODE_TYPE_CONTENT = 27,
    NODE_TYPE_CONTROLS = 28,
    NODE_TYPE_CLIP_WINDOW = 29,
    NODE_TYPE_SMART_OBJECT = 30,
    NODE_TYPE_RECTANGLE = 31,
    NODE_TYPE_QUAD = 32,
};

constexpr int32_t NODE_TYPE_COUNT = NODE_TYPE_QUAD + 1; // the last id + 1: a new id goes last

// The type name of an id, exactly as scripts receive it ("rectangle" and "transitionobject" in
// lower case). An id outside 0 to 32 is the fatal assertion "0".
std::string NodeTypeName(int32_t type);

// Every id but slide, slides root, dummy, touch panel, 3D sound and background counts as a
// drawing item, whether or not its class draws anything.
bool IsDrawingNodeType(int32_t type);

} // namespace GAME
