// GAME::NODE_STATISTICS: the one program-wide record of how many items live, how many of them
// are drawing items, and how many were drawn so far in this frame. The slide manager shows its
// text on the statistics slide and sets the drawn count back to 0 after it; each frame's render
// pass starts it from 0 as well, so that it never outgrows a frame.
#pragma once

#include <cstdint>
#include <string>

namespace GAME {

struct NODE_STATISTICS {
    int32_t Items = 0;        // every item alive
    int32_t DrawingItems = 0; // items alive whose type counts as drawing (IsDrawingNodeType)
    int32_t DrawnItems = 0;   // DrawSelf calls that drew in this frame
    std::u16string Text;

    static NODE_STATISTICS& Get();

    // Rebuilds and returns the text "visible items: d/v (p%)": the statistics slide's own text
    // item is one of the drawing items, so v is one less than the count ("d/1 (100.000%)" while
    // it is the only one, "0/0 (0%)" with none).
    const std::u16string& GetText();
};

} // namespace GAME
