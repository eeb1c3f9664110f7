/*
 * Keeps one shared statistics record and turns its drawn and drawing counts into the line shown on
 * the statistics slide.
 */
#include "SlideNodesLIB/Nodes/NodeStatistics.h"

#include "Core/Strings.h"

namespace GAME {

NODE_STATISTICS& NODE_STATISTICS::Get()
{
    // Built on the first call and shared by every caller after it.
    static NODE_STATISTICS statistics;
    return statistics;
}

const std::u16string& NODE_STATISTICS::GetText()
{
    // With 5 drawing items and 2 drawn, others is 4 and the text reads "visible items: 2/4
    // (50.000%)".
    const int32_t others = DrawingItems - 1;
    if (DrawingItems > 1) {
        Text = STRING::FormatWide(
            u"visible items: %d/%d (%3.3f%%)", DrawnItems, others,
            static_cast<double>(static_cast<float>(DrawnItems) * 100.0f / static_cast<float>(others)));
    } else if (DrawingItems == 1) {
        Text = STRING::FormatWide(u"visible items: %d/%d (%3.3f%%)", DrawnItems, 1, 100.0);
    } else {
        Text = u"visible items: 0/0 (0%)";
    }
    return Text;
}

} // namespace GAME
