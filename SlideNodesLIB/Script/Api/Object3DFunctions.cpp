// 3D object functions: the clips of a 3D object item's model (a pie chart's too), the multiply
// colour of one of its meshes and whether the item's blend factors override the meshes' own.
//
// The clip functions toggle rather than set: each call flips a clip between playing and paused,
// and "Pause3DObjectAnimation" and "Resume3DObjectAnimation" are one function that cannot tell
// which name it was called by. The mask and tiling names of 3D objects belong to the crop, mask
// and tiling family.
#include <algorithm>
#include <lua.hpp>

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/Obj3DNode.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

// Runs the operation on the 3D object item named by arguments 1 and 2, held for the call; any
// other item, or none, is left alone.
template <class OPERATION> int WithObject(lua_State* L, const char* function, OPERATION&& operation)
{
    const auto item = FindItem(L);
    if (GAME::OBJ3D_NODE* object = GAME::OBJ3D_NODE::Cast(item.get(), function))
        operation(*object);
    return 0;
}

// A channel truncated to an integer, clamped to 0..255 and scaled to 0..1.
float ClampedChannel(lua_State* L, int index)
{
    return static_cast<float>(std::clamp(ReadInt(L, index), 0, 255)) / 255.0f;
}

int Play3DObjectAnimation(lua_State* L)
{
    return WithObject(L, "Play3DObjectAnimation",
                      [L](GAME::OBJ3D_NODE& object) { object.Play3DObjectAnimation(ReadString(L, 3)); });
}

int PauseResume3DObjectAnimation(lua_State* L)
{
    return WithObject(L, "Pause3DObjectAnimation",
                      [L](GAME::OBJ3D_NODE& object) { object.Pause3DObjectAnimation(ReadString(L, 3)); });
}

int Stop3DObjectAnimation(lua_State* L)
{
    return WithObject(L, "Stop3DObjectAnimation",
                      [L](GAME::OBJ3D_NODE& object) { object.Stop3DObjectAnimation(ReadString(L, 3)); });
}

int SetMultColorObject3D(lua_State* L)
{
    return WithObject(L, "SetMultColorObject3D", [L](GAME::OBJ3D_NODE& object) {
        const GEOMETRY::V3 color(ClampedChannel(L, 4), ClampedChannel(L, 5), ClampedChannel(L, 6));
        object.SetMultColorObject3D(ReadString(L, 3), color);
    });
}

int ForceUseObject3DAlphaMode(lua_State* L)
{
    return WithObject(L, "ForceUseObject3DAlphaMode",
                      [L](GAME::OBJ3D_NODE& object) { object.ForceUseObject3DAlphaMode(ReadBool(L, 3)); });
}

} // namespace

const TABLE& Object3DFunctions()
{
    // clang-format off
    static const TABLE table = {
        Bind<ForceUseObject3DAlphaMode>("ForceUseObject3DAlphaMode"),
        Bind<PauseResume3DObjectAnimation>("Pause3DObjectAnimation"),
        Bind<PauseResume3DObjectAnimation>("Resume3DObjectAnimation"),
        Bind<Play3DObjectAnimation>("Play3DObjectAnimation"),
        Bind<SetMultColorObject3D>("SetMultColorObject3D"),
        Bind<Stop3DObjectAnimation>("Stop3DObjectAnimation"),
    };
    // clang-format on
    return table;
}

} // namespace SCRIPT::API
