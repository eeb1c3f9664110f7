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
// holder), so every registry of the slide manager uses the same code.
#pragma once

#include <string>
#include <type_traits>

#include "Core/Geometry/V3.h"
#include "ReferenceHelper.h"
#include "SlideNodesLIB/Script/ScriptArguments.h"

namespace GAME {
class RENDER_TARGET_NODE;
class SLIDEMANAGER;
} // namespace GAME

namespace SCRIPT {

// The slide manager of the application that owns the state.
GAME::SLIDEMANAGER& Manager(lua_State* L);
// Arguments first, first + 1 and first + 2 as a point (x, y, z).
GEOMETRY::V3 ReadPoint(lua_State* L, int first);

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

inline std::string SlideKey(const std::string& slide)
{
    return slide + slide;
}

// The entry under key, held; an empty holder when there is none. A registry of plain counted
// pointers gives a HELD; a registry of counted holders gives a copy of the holder, which holds a
// reference of its own.
template <class REGISTRY> auto FindHeld(const REGISTRY& registry, const std::string& key)
{
    using MAPPED = typename REGISTRY::mapped_type;
    const auto found = registry.find(key);
    if constexpr (std::is_pointer_v<MAPPED>)
        return HELD<std::remove_pointer_t<MAPPED>>(found == registry.end() ? nullptr : found->second);
    else
        return found == registry.end() ? MAPPED() : found->second;
}

// The item named by the slide and item name arguments (1 and 2 as a rule).
template <class REGISTRY>
auto FindItemArgument(lua_State* L, const REGISTRY& registry, int slideIndex = 1, int itemIndex = 2)
{
    return FindHeld(registry, JoinStrings(L, slideIndex, itemIndex));
}

// The same after a type test has found arguments 1 and 2 to be strings.
template <class REGISTRY> auto FindTestedItemArgument(lua_State* L, const REGISTRY& registry)
{
    return FindHeld(registry, JoinTestedStrings(L, 1, 2));
}

// The same as a member of class T; an item of another class counts as missing.
template <class T, class REGISTRY>
REF_PTR<T> FindItemArgumentAs(lua_State* L, const REGISTRY& registry, int slideIndex = 1, int itemIndex = 2)
{
    const auto found = FindItemArgument(L, registry, slideIndex, itemIndex);
    return REF_PTR<T>(dynamic_cast<T*>(found.get()));
}

// The slide named by the slide name argument.
template <class REGISTRY> auto FindSlideArgument(lua_State* L, const REGISTRY& registry, int slideIndex = 1)
{
    return FindHeld(registry, SlideKey(ReadString(L, slideIndex)));
}

// The render target registered under the argument alone (the off-screen registry's key of render
// targets), held; null when the key holds nothing or an off-screen item of another kind.
REF_PTR<GAME::RENDER_TARGET_NODE> FindRenderTargetArgument(lua_State* L, int index);

// The error line of a function that reports a missing item: "Can't find node <item> in slide <slide>".
void LogMissingNode(const std::string& slide, const std::string& item);

} // namespace SCRIPT
