// Action and callback setters. So far the press action; the rest of the family is still pending.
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

// SetPressAction(slide, item, function): a release of the left button on the item calls the
// slide script's global function; an empty name removes the action. A missing item: no effect.
int SetPressAction(lua_State* L)
{
    TestArgumentTypes(L, "SetPressAction", {TYPE::STRING, TYPE::STRING, TYPE::STRING});
    const auto item = FindItemArgument(L, GetScriptOwner(L)->GetSlideManager().NodesHash);
    if (item)
        item->SetPressAction(ReadString(L, 1), ReadString(L, 3));
    return 0;
}

} // namespace

const TABLE& ActionFunctions()
{
    static const TABLE table = {
        Bind<SetPressAction>("SetPressAction"),
    };
    return table;
}

} // namespace SCRIPT::API
