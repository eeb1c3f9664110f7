// Render-target and off-screen functions: the camera, clear colour and drawing requests of render
// targets, the members and alpha of transparency groups, and an item's off-screen alpha source.
//
// A render target is found by its name alone in the off-screen registry, and only a render target
// answers there: a transparency group or a player registered under the same key is left alone. A
// group is found through its slide's own list of groups, so a group of another slide never
// answers. Later arguments are read only once what they act on was found.
#include <lua.hpp>

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/TransparencyGroup.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

// --- Render targets ---

REF_PTR<GAME::RENDER_TARGET_NODE> FindTarget(lua_State* L)
{
    return FindRenderTargetArgument(L, 1);
}

// A channel keeps the low 8 bits of its integer: 256 gives 0, -1 gives 255.
uint32_t LowByte(int value)
{
    return static_cast<uint32_t>(value) & 0xFFu;
}

// Red, green and blue from arguments `first` on, packed opaque as 0xFFRRGGBB.
uint32_t ReadOpaqueColor(lua_State* L, int first)
{
    return 0xFF000000u | LowByte(ReadInt(L, first)) << 16 | LowByte(ReadInt(L, first + 1)) << 8 |
           LowByte(ReadInt(L, first + 2));
}

int SetRenderTargetCamera(lua_State* L)
{
    if (const auto target = FindTarget(L))
        target->SetRenderTargetCamera(ReadFloat(L, 2), ReadFloat(L, 3), ReadFloat(L, 4), ReadFloat(L, 5));
    return 0;
}

int SetRenderTargetCameraPosition(lua_State* L)
{
    if (const auto target = FindTarget(L))
        target->SetRenderTargetCameraPosition(ReadPoint(L, 2));
    return 0;
}

int SetRenderTargetCameraTarget(lua_State* L)
{
    if (const auto target = FindTarget(L))
        target->SetRenderTargetCameraTarget(ReadPoint(L, 2));
    return 0;
}

int CopyMainCameraToRenderTarget(lua_State* L)
{
    if (const auto target = FindTarget(L))
        target->CopyMainCameraToRenderTarget();
    return 0;
}

int RenderSlideToRenderTarget(lua_State* L)
{
    if (const auto target = FindTarget(L))
        target->RenderSlideToRenderTarget(ReadString(L, 2));
    return 0;
}

int RenderAllSlidesToRenderTarget(lua_State* L)
{
    if (const auto target = FindTarget(L))
        target->RenderAllSlidesToRenderTarget();
    return 0;
}

int SetRenderTargetClearColor(lua_State* L)
{
    if (const auto target = FindTarget(L))
        target->SetRenderTargetClearColor(ReadOpaqueColor(L, 2));
    return 0;
}

// --- Transparency groups ---

// The group named by argument 2 in the slide's own list, held; null without either.
REF_PTR<GAME::GROUPNODES_TRANSPARENCY> FindGroup(lua_State* L)
{
    const auto slide = FindSlideOnly(L);
    if (!slide)
        return REF_PTR<GAME::GROUPNODES_TRANSPARENCY>();
    return REF_PTR<GAME::GROUPNODES_TRANSPARENCY>(slide->GetTransparencyGroup(ReadString(L, 2)));
}

// The group's member operation on the item named by the slide (argument 1) and argument 3.
template <void (GAME::GROUPNODES_TRANSPARENCY::*OPERATION)(GAME::NODE*)> int WithGroupItem(lua_State* L)
{
    const auto group = FindGroup(L);
    if (!group)
        return 0;
    if (const auto item = FindItem(L, 1, 3))
        (group.get()->*OPERATION)(item.get());
    return 0;
}

int AddItemTransparencyGroup(lua_State* L)
{
    return WithGroupItem<&GAME::GROUPNODES_TRANSPARENCY::AddItem>(L);
}

int RemoveItemTransparencyGroup(lua_State* L)
{
    return WithGroupItem<&GAME::GROUPNODES_TRANSPARENCY::RemoveItem>(L);
}

// Alpha and time, then the delay when a fifth argument is given.
int SetTransparencyGroup(lua_State* L)
{
    const auto group = FindGroup(L);
    if (!group)
        return 0;
    const float alpha = ReadFloat(L, 3), time = ReadFloat(L, 4);
    group->SetTransparencyGroup(time, ReadOptionalFloat(L, 5, 0.0f), alpha);
    return 0;
}

// Only a group the slide holds goes: the registry key slide + group name may hold a sound player
// of the slide instead, which this function must not unregister.
int DestroyTransparencyGroup(lua_State* L)
{
    const auto slide = FindSlideOnly(L);
    const std::string name = ReadString(L, 2);
    const REF_PTR<GAME::GROUPNODES_TRANSPARENCY> group(slide ? slide->GetTransparencyGroup(name) : nullptr);
    if (!group)
        return 0;
    Manager(L).DestroyTransparencyGroup(ReadString(L, 1), group.get());
    slide->DestroyTransparencyGroup(name);
    return 0;
}

// --- Alpha sources ---

// The source is argument 3 taken whole as the off-screen key; a key that finds nothing leaves
// the item without a source.
int AddOffScreenAlphaSource(lua_State* L)
{
    const auto item = FindItem(L);
    if (!item)
        return 0;
    const REF_PTR<GAME::NODE_OFFSCREEN> source = FindHeld(Manager(L).Registries.OffScreenItems(), ReadString(L, 3));
    item->AddOffScreenAlphaSource(source.get());
    return 0;
}

int RemoveOffScreenAlphaSource(lua_State* L)
{
    if (const auto item = FindItem(L))
        item->RemoveOffScreenAlphaSource();
    return 0;
}

} // namespace

const TABLE& RenderTargetFunctions()
{
    // clang-format off
    static const TABLE table = {
        Bind<AddItemTransparencyGroup>("AddItemTransparencyGroup"),
        Bind<AddOffScreenAlphaSource>("AddOffScreenAlphaSource"),
        Bind<CopyMainCameraToRenderTarget>("CopyMainCameraToRenderTarget"),
        Bind<DestroyTransparencyGroup>("DestroyTransparencyGroup"),
        Bind<RemoveItemTransparencyGroup>("RemoveItemTransparencyGroup"),
        Bind<RemoveOffScreenAlphaSource>("RemoveOffScreenAlphaSource"),
        Bind<RenderAllSlidesToRenderTarget>("RenderAllSlidesToRenderTarget"),
        Bind<RenderSlideToRenderTarget>("RenderSlideToRenderTarget"),
        Bind<SetRenderTargetCamera>("SetRenderTargetCamera"),
        Bind<SetRenderTargetCameraPosition>("SetRenderTargetCameraPosition"),
        Bind<SetRenderTargetCameraTarget>("SetRenderTargetCameraTarget"),
        Bind<SetRenderTargetClearColor>("SetRenderTargetClearColor"),
        Bind<SetTransparencyGroup>("SetTransparencyGroup"),
    };
    // clang-format on
    return table;
}

} // namespace SCRIPT::API
