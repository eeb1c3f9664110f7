// How script functions find slides and items.
//
// An item is registered under its slide's name followed directly by its own name (item c of
// slide Ab and item bc of slide A share the key Abc), a slide under its name written twice.
// A lookup never adds, removes or changes a registry entry: a getter asked for a missing item must
// leave the registry as it was. What a lookup finds stays held until the script function
// returns, so an item that a script deletes while the function runs scripts stays valid to it;
// the holder also releases when a script error unwinds through the function.
//
// The lookups are templates over the registry (a map from key to a counted pointer or a counted
// holder), so every registry of the slide manager uses the same code. The slide manager's own
// registries remember which entry a pair of name strings found (GAME::ITEM_REGISTRY), so a loop of
// calls on the same items neither builds nor hashes their keys again.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "Core/Geometry/V3.h"
#include "ReferenceHelper.h"
#include "SlideNodesLIB/Manager/ItemRegistry.h"
#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Script/ScriptArguments.h"

namespace GAME {
class RENDER_TARGET_NODE;
class SLIDE_NODE;
class SLIDEMANAGER;
} // namespace GAME

namespace SCRIPT {

// The slide manager of the application that owns the state.
GAME::SLIDEMANAGER& Manager(lua_State* L);
// Arguments first, first + 1 and first + 2 as a point (x, y, z).
inline GEOMETRY::V3 ReadPoint(lua_State* L, int first)
{
    return GEOMETRY::V3(ReadFloat(L, first), ReadFloat(L, first + 1), ReadFloat(L, first + 2));
}

// One counted reference, held for the holder's scope.
template <class T> class HELD {
public:
    HELD() = default;
    // Takes a reference of its own.
    explicit HELD(T* object_) : object(TakeRef(object_)) {}
    // Takes over the reference that a call handed to the caller.
    static HELD Adopt(T* object)
    {
        HELD held;
        held.object = object;
        return held;
    }
    HELD(HELD&& other) noexcept : object(other.object) { other.object = nullptr; }
    ~HELD() { ReleaseRef(object); }
    HELD(const HELD&) = delete;
    HELD& operator=(const HELD&) = delete;
    HELD& operator=(HELD&&) = delete;

    T* get() const { return object; }
    T* operator->() const { return object; }
    explicit operator bool() const { return object != nullptr; }

private:
    T* object = nullptr;
};

inline std::string ItemKey(const std::string& slide, const std::string& item)
{
    return slide + item;
}

// The value that `mapped` points to, held; an empty holder for null. A registry of plain counted
// pointers gives a HELD; a registry of counted holders gives a copy of the holder, which holds a
// reference of its own.
template <class MAPPED> auto Hold(const MAPPED* mapped)
{
    if constexpr (std::is_pointer_v<MAPPED>)
        return HELD<std::remove_pointer_t<MAPPED>>(mapped ? *mapped : nullptr);
    else
        return mapped ? *mapped : MAPPED();
}

// The entry under key, held; an empty holder when there is none.
template <class REGISTRY> auto FindHeld(const REGISTRY& registry, const std::string& key)
{
    const auto found = registry.find(key);
    return Hold(found == registry.end() ? nullptr : &found->second);
}

// The entry under the texts of arguments first and second joined, held.
template <class REGISTRY> auto FindJoinedHeld(lua_State* L, const REGISTRY& registry, int first, int second)
{
    return FindHeld(registry, JoinStrings(L, first, second));
}

// The entry of string arguments first and second (their texts given) in one of the slide manager's
// registries, found by the joined key and remembered. A key cut at a zero byte is not remembered:
// the memo holds only keys that are the two texts exactly.
template <class VALUE>
auto FindAndRememberHeld(lua_State* L, const GAME::ITEM_REGISTRY<VALUE>& registry, int first, int second,
                         std::string_view firstText, std::string_view secondText)
{
    const auto found = registry.find(JoinStrings(L, first, second));
    if (found == registry.end())
        return Hold<VALUE>(nullptr);
    registry.Remember(firstText, secondText, *found);
    return Hold(&found->second);
}

// The same, first asking the memo: small, so that every binding has the common case inline.
template <class VALUE>
inline auto FindRememberedHeld(lua_State* L, const GAME::ITEM_REGISTRY<VALUE>& registry, int first, int second,
                               std::string_view firstText, std::string_view secondText)
{
    if (const auto* remembered = registry.Remembered(firstText, secondText))
        return Hold(&remembered->second);
    return FindAndRememberHeld(L, registry, first, second, firstText, secondText);
}

// The same in the slide manager's registries, through their memo when both arguments are strings
// (the names that scripts pass, whose texts keep their addresses).
template <class VALUE>
auto FindJoinedHeld(lua_State* L, const GAME::ITEM_REGISTRY<VALUE>& registry, int first, int second)
{
    std::string_view firstText, secondText;
    if (!StringTexts(L, first, second, firstText, secondText))
        return FindHeld(registry, JoinStrings(L, first, second));
    return FindRememberedHeld(L, registry, first, second, firstText, secondText);
}

// The item named by the slide and item name arguments (1 and 2 as a rule), in any registry of
// that shape.
template <class REGISTRY>
auto FindItemArgument(lua_State* L, const REGISTRY& registry, int slideIndex = 1, int itemIndex = 2)
{
    return FindJoinedHeld(L, registry, slideIndex, itemIndex);
}

// The same as a member of class T; an item of another class counts as missing.
template <class T, class REGISTRY>
REF_PTR<T> FindItemArgumentAs(lua_State* L, const REGISTRY& registry, int slideIndex = 1, int itemIndex = 2)
{
    const auto found = FindItemArgument(L, registry, slideIndex, itemIndex);
    return REF_PTR<T>(dynamic_cast<T*>(found.get()));
}

// The slide named by the slide name argument, in any registry of that shape.
template <class REGISTRY> auto FindSlideArgument(lua_State* L, const REGISTRY& registry, int slideIndex = 1)
{
    return FindJoinedHeld(L, registry, slideIndex, slideIndex);
}

// The slide manager's registry of slides and items: the one that script functions find items in.
using ITEMS = GAME::ITEM_REGISTRY<REF_PTR<GAME::NODE>>;
const ITEMS& Items(lua_State* L);

// The item named by the slide and item name arguments (1 and 2 as a rule), held; empty when there
// is none.
inline REF_PTR<GAME::NODE> FindItem(lua_State* L, int slideIndex, int itemIndex)
{
    return FindJoinedHeld(L, Items(L), slideIndex, itemIndex);
}
// Overloads rather than default arguments, so that a binding template can take either lookup.
inline REF_PTR<GAME::NODE> FindItem(lua_State* L)
{
    return FindItem(L, 1, 2);
}

// The same as a member of class T; an item of another class counts as missing.
template <class T> REF_PTR<T> FindItemAs(lua_State* L, int slideIndex = 1, int itemIndex = 2)
{
    return FindItemArgumentAs<T>(L, Items(L), slideIndex, itemIndex);
}

// The slide named by the slide name argument, held; empty when there is none.
inline REF_PTR<GAME::NODE> FindSlide(lua_State* L, int slideIndex)
{
    return FindJoinedHeld(L, Items(L), slideIndex, slideIndex);
}
inline REF_PTR<GAME::NODE> FindSlide(lua_State* L)
{
    return FindSlide(L, 1);
}

// A slide stands under its name written twice, where an item may stand as well (item A of slide
// A shares the key AA): FindSlide takes what stands there, FindSlideOnly a slide only.
REF_PTR<GAME::SLIDE_NODE> FindSlideOnly(lua_State* L, int slideIndex = 1);

// The item of arguments 1 and 2 after a type test has found both to be strings: the setters'
// path, which asks the interpreter nothing more.
inline REF_PTR<GAME::NODE> FindTestedItem(lua_State* L)
{
    std::string_view slideText, itemText;
    TestedStringTexts(L, 1, 2, slideText, itemText);
    return FindRememberedHeld(L, Items(L), 1, 2, slideText, itemText);
}

// The render target registered under the argument alone (the off-screen registry's key of render
// targets), held; null when the key holds nothing or an off-screen item of another kind.
REF_PTR<GAME::RENDER_TARGET_NODE> FindRenderTargetArgument(lua_State* L, int index);

// The error line of a function that reports a missing item: "Can't find node <item> in slide <slide>".
void LogMissingNode(const std::string& slide, const std::string& item);

} // namespace SCRIPT
