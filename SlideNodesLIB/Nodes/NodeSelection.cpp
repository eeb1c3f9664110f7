#include "SlideNodesLIB/Nodes/NodeSelection.h"

namespace GAME {

void NODESELECTION::ResizeBy(float, float) {}

} // namespace GAME
