#include "SlideNodesLIB/Script/ScriptLookup.h"

#include "Core/NewBug/NewBug.h"

namespace SCRIPT {

void LogMissingNode(const std::string& slide, const std::string& item)
{
    LOG_ERROR("Can't find node %s in slide %s\n", item.c_str(), slide.c_str());
}

} // namespace SCRIPT
