/*
 * Gives the sized-item base an empty resize and a shared helper that clamps a changed size.
 */
#include "SlideNodesLIB/Nodes/NodeSelection.h"

#include <algorithm>
#include <cmath>

namespace GAME {

void NODESELECTION::ResizeBy(float, float) {}

float NODESELECTION::ResizedSize(float size, float delta)
{
    const float resized = size + delta;
    if (std::fabs(resized - size) < EPSILON)
        return size;
    // A shrink past zero gives 0: size 3 with delta -5 returns 0, not -2.
    return std::max(resized, 0.0f);
}

} // namespace GAME
