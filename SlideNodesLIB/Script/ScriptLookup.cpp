/*
 * Resolves script arguments to slides, items and render targets through the state's owner, which
 * none of these functions checks, so SetScriptOwner must have given a non-null owner first.
 */
#include "SlideNodesLIB/Script/ScriptLookup.h"

#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/ShownName.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT {

GAME::SLIDEMANAGER& Manager(lua_State* L)
{
    return GetScriptOwner(L)->GetSlideManager();
}

const ITEMS& Items(lua_State* L)
{
    return GetScriptOwner(L)->GetNodesHash();
}

REF_PTR<GAME::SLIDE_NODE> FindSlideOnly(lua_State* L, int slideIndex)
{
    // Passing the slide argument twice builds the slide's key, its name written twice; the cast to
    // a slide turns an item standing under that same key into an empty result.
    return FindItemAs<GAME::SLIDE_NODE>(L, slideIndex, slideIndex);
}

REF_PTR<GAME::RENDER_TARGET_NODE> FindRenderTargetArgument(lua_State* L, int index)
{
    const auto item = FindHeld(GetScriptOwner(L)->GetNodesHashOffScreen(), ReadString(L, index));
    // The kind is tested before the cast, so a key holding another off-screen kind yields empty.
    if (!item || item->GetKind() != GAME::OFFSCREEN_KIND_RENDER_TARGET)
        return REF_PTR<GAME::RENDER_TARGET_NODE>();
    return REF_PTR<GAME::RENDER_TARGET_NODE>(dynamic_cast<GAME::RENDER_TARGET_NODE*>(item.get()));
}

void LogMissingNode(const std::string& slide, const std::string& item)
{
    LOG_ERROR("Can't find node %s in slide %s\n", ShownName(item, "(no item name given)"),
              ShownName(slide, "(no slide name given)"));
}

} // namespace SCRIPT
