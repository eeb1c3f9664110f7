// Item tree functions. So far the one that attaches a created item to its slide or to another
// item of the slide; the rest of the family is still pending.
#include <lua.hpp>

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

using TYPE = ARGUMENT_TYPE;

// Link(slide, item, parent): the item is appended to the parent's children; a missing item or
// parent leaves everything as it was.
int Link(lua_State* L)
{
    TestArgumentTypes(L, "Link", {TYPE::STRING, TYPE::STRING, TYPE::STRING});
    const auto& items = GetScriptOwner(L)->GetSlideManager().NodesHash;
    const auto child = FindItemArgument(L, items, 1, 2);
    const auto parent = FindItemArgument(L, items, 1, 3);
    if (child && parent)
        parent->Link(child.get());
    return 0;
}

} // namespace

const TABLE& TreeFunctions()
{
    static const TABLE table = {
        Bind<Link>("Link"),
    };
    return table;
}

} // namespace SCRIPT::API
