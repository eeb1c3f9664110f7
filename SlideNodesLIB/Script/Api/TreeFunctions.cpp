// Item tree functions: switching items on and off, asking what an item is and whether a name is
// taken, changing the tree (link, move to another parent, reorder among siblings, delete) and the
// item ID and draw layer. Items are found by slide name + item name, a slide by its name written
// twice; a missing item, parent or slide makes a function do nothing and a getter give its
// default. None of them tests the item's class.
#include <algorithm>
#include <lua.hpp>

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

using TYPE = ARGUMENT_TYPE;

// --- Activation ---
// Each logs its line before the lookup, so the line is written for a missing item too. Names
// reach the log only as arguments.

int ActivateSlideItem(lua_State* L)
{
    LOG_INFO("====== ActivateSlideItem %s %s\n", ReadString(L, 1).c_str(), ReadString(L, 2).c_str());
    if (const auto item = FindItem(L))
        item->Activate();
    return 0;
}

int DeactivateSlideItem(lua_State* L)
{
    LOG_INFO("====== DeactivateSlideItem %s %s\n", ReadString(L, 1).c_str(), ReadString(L, 2).c_str());
    if (const auto item = FindItem(L)) {
        item->Deactivate();
        item->OnDeactivated();
    }
    return 0;
}

// The slide's items and, through the slide's own activation, its part containers.
int ActivateAllSlideItems(lua_State* L)
{
    LOG_INFO("====== ActivateAllSlideItems %s\n", ReadString(L, 1).c_str());
    if (const auto slide = FindSlide(L))
        slide->ActivateAll();
    return 0;
}

int DeactivateAllSlideItems(lua_State* L)
{
    LOG_INFO("====== DeactivateAllSlideItems %s\n", ReadString(L, 1).c_str());
    if (const auto slide = FindSlide(L)) {
        slide->DeactivateAll();
        slide->OnDeactivated();
    }
    return 0;
}

// False for a missing item, which is also logged.
int IsActive(lua_State* L)
{
    const auto item = FindItem(L);
    if (!item)
        LogMissingNode(ReadString(L, 1), ReadString(L, 2));
    return PushBool(L, item && item->bActive);
}

// --- Names and types ---

// True for the reserved names on any slide, and for a key of either registry.
int IsItemExists(lua_State* L)
{
    return PushBool(L, !Manager(L).Registries.IsItemNameFree(ReadString(L, 1), ReadString(L, 2)));
}

int GetType(lua_State* L)
{
    const auto item = FindItem(L);
    return PushString(L, item ? GAME::NodeTypeName(item->Type) : std::string());
}

// The child at the index (argument 3), or null when the index is outside the children.
GAME::NODE* ChildAt(lua_State* L, GAME::NODE& item)
{
    const int index = ReadInt(L, 3);
    return index >= 0 && size_t(index) < item.Children.size() ? item.Children[size_t(index)].get() : nullptr;
}

int GetChildrenCount(lua_State* L)
{
    const auto item = FindItem(L);
    return PushNumber(L, item ? double(item->Children.size()) : 0.0);
}

int GetChildName(lua_State* L)
{
    const auto item = FindItem(L);
    GAME::NODE* child = item ? ChildAt(L, *item.get()) : nullptr;
    return PushString(L, child ? child->GetName() : std::string());
}

int GetChildType(lua_State* L)
{
    const auto item = FindItem(L);
    GAME::NODE* child = item ? ChildAt(L, *item.get()) : nullptr;
    return PushString(L, child ? GAME::NodeTypeName(child->Type) : std::string());
}

// --- Tree ---

// A slide's name as the item name deletes that slide, whatever the slide argument says.
int DeleteSlideItem(lua_State* L)
{
    Manager(L).DeleteSlideItem(ReadString(L, 2), ReadString(L, 1));
    return 0;
}

// Link(slide, item, parent): the item is appended to the parent's children; a missing item or
// parent leaves everything as it was. An item that had a parent also stays in that one's list.
int Link(lua_State* L)
{
    TestArgumentTypes(L, {TYPE::STRING, TYPE::STRING, TYPE::STRING});
    const auto child = FindItem(L, 1, 2);
    const auto parent = FindItem(L, 1, 3);
    if (child && parent)
        parent->Link(child.get());
    return 0;
}

// The place of a moved item among `count` siblings: a negative index is 0, and one at or past
// the count puts the item before the last sibling.
size_t PlaceAmong(int index, size_t count)
{
    if (index < 0 || count == 0)
        return 0;
    return size_t(index) < count ? size_t(index) : count - 1;
}

// ReLinking(slide, item, new parent, index): the item leaves its parent's list and enters the new
// parent's at the index, counted after it left (the new parent may be the old one). A new parent
// inside the item's own subtree is refused, and the item stays where it was.
int ReLinking(lua_State* L)
{
    const auto item = FindItem(L, 1, 2);
    GAME::NODE* oldParent = item ? item->GetParent() : nullptr;
    if (!oldParent)
        return 0;
    const REF_PTR<GAME::NODE> heldOldParent(oldParent);
    const auto newParent = FindItem(L, 1, 3);
    if (!newParent)
        return 0;
    const size_t oldPlace = oldParent->Children.erase_first(item.get());
    if (oldPlace == GAME::CHILD_LIST::npos)
        return 0;
    // Refused: the item goes back where it stood, as it stood.
    if (!newParent->InsertChild(item.get(), PlaceAmong(ReadInt(L, 4), newParent->Children.size())))
        oldParent->Children.insert(oldPlace, item.get());
    return 0;
}

// Reorders the item among its parent's children: `place` gives its new index from the count of
// the siblings left once it is out.
template <class PLACE> int MoveAmongSiblings(lua_State* L, PLACE&& place)
{
    const auto item = FindItem(L);
    GAME::NODE* parent = item ? item->GetParent() : nullptr;
    if (!parent || parent->Children.erase_first(item.get()) == GAME::CHILD_LIST::npos)
        return 0;
    parent->Children.insert(place(parent->Children.size()), item.get());
    return 0;
}

int MoveItemToBegin(lua_State* L)
{
    return MoveAmongSiblings(L, [](size_t) { return size_t(0); });
}

// The only function that puts the item behind all its siblings: the top of the pile.
int MoveItemToEnd(lua_State* L)
{
    return MoveAmongSiblings(L, [](size_t count) { return count; });
}

int MoveItemToIndex(lua_State* L)
{
    const int index = ReadInt(L, 3);
    return MoveAmongSiblings(L, [index](size_t count) { return PlaceAmong(index, count); });
}

// --- Per-item values ---

// Handed to the item's press, enter, leave and other calls when 0 or more.
int SetItemID(lua_State* L)
{
    if (const auto item = FindItem(L))
        item->ItemId = ReadInt(L, 3);
    return 0;
}

// The layer jumps to its new value once time + delay have passed; the delay only with five
// arguments.
int SetDrawLayer(lua_State* L)
{
    if (const auto item = FindItem(L))
        item->SetDrawLayer(ReadInt(L, 3), ReadFloat(L, 4), ReadOptionalFloat(L, 5, 0.0f));
    return 0;
}

} // namespace

const TABLE& TreeFunctions()
{
    static const TABLE table = {
        Bind<ActivateAllSlideItems>("ActivateAllSlideItems"),
        Bind<ActivateSlideItem>("ActivateSlideItem"),
        Bind<DeactivateAllSlideItems>("DeactivateAllSlideItems"),
        Bind<DeactivateSlideItem>("DeactivateSlideItem"),
        Bind<DeleteSlideItem>("DeleteSlideItem"),
        Bind<GetChildName>("GetChildName"),
        Bind<GetChildrenCount>("GetChildrenCount"),
        Bind<GetChildType>("GetChildType"),
        Bind<GetType>("GetType"),
        Bind<IsActive>("IsActive"),
        Bind<IsItemExists>("IsItemExists"),
        Bind<Link>("Link"),
        Bind<MoveItemToBegin>("MoveItemToBegin"),
        Bind<MoveItemToEnd>("MoveItemToEnd"),
        Bind<MoveItemToIndex>("MoveItemToIndex"),
        Bind<ReLinking>("ReLinking"),
        Bind<SetDrawLayer>("SetDrawLayer"),
        Bind<SetItemID>("SetItemID"),
    };
    return table;
}

} // namespace SCRIPT::API
