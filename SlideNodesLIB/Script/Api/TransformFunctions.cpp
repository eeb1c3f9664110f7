// Transform and motion functions: placing, turning and scaling items at once or over time, the
// continuous spins about the item's own axes, the corners of quad items, and the read-backs of
// position, global position, scale, angles and size. Script angles are degrees, the item's
// radians; times stay in seconds of the animation clock. Getters read the fields as they stand and
// never force an update.
#include <cmath>
#include <lua.hpp>

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/QuadNode.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

using TYPE = ARGUMENT_TYPE;
using GEOMETRY::V3;

constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;
constexpr double RADIANS_TO_DEGREES = 57.29577951308232;


// The item when it is a quad; null otherwise (the holder keeps it for the call).
GAME::QUAD_NODE* AsQuad(const REF_PTR<GAME::NODE>& node)
{
    return node && node->Type == GAME::NODE_TYPE_QUAD ? dynamic_cast<GAME::QUAD_NODE*>(node.get()) : nullptr;
}

// A corner index truncated toward zero. NaN names no corner (the shared reader would make it
// corner 0), so it is passed on as one the quad refuses.
int ReadCorner(lua_State* L, int index)
{
    const double value = lua_tonumber(L, index);
    return std::isnan(value) ? -1 : NumberToInt(value);
}

// --- Immediate setters ---

int SetPosition(lua_State* L)
{
    TestArgumentTypes(L, {TYPE::STRING, TYPE::STRING, TYPE::FLOAT, TYPE::FLOAT, TYPE::FLOAT});
    if (const REF_PTR<GAME::NODE> item = FindTestedItem(L))
        item->SetPosition(ReadPoint(L, 3));
    return 0;
}

// Degrees to radians in single precision, unlike the timed turns.
int SetRotation(lua_State* L)
{
    if (const REF_PTR<GAME::NODE> item = FindItem(L))
        item->SetRotation(ReadPoint(L, 3) * static_cast<float>(DEGREES_TO_RADIANS));
    return 0;
}

int SetScale(lua_State* L)
{
    if (const REF_PTR<GAME::NODE> item = FindItem(L))
        item->SetScale(ReadPoint(L, 3));
    return 0;
}

// --- Timed changes ---

// Mode and k come together above 7 arguments, so a call with exactly 8 gets k = 0.
int Move(lua_State* L)
{
    const int count = ArgumentCount(L);
    const float delay = ReadOptionalFloat(L, 7, 0.0f);
    const int mode = count > 7 ? ReadInt(L, 8) : 0;
    const float k = count > 7 ? ReadFloat(L, 9) : 1.0f;
    if (const REF_PTR<GAME::NODE> item = FindItem(L))
        item->Move(ReadFloat(L, 6), ReadPoint(L, 3), delay, mode, k);
    return 0;
}

int Scale(lua_State* L)
{
    const float delay = ReadOptionalFloat(L, 7, 0.0f);
    if (const REF_PTR<GAME::NODE> item = FindItem(L))
        item->Scale(ReadFloat(L, 6), ReadPoint(L, 3), delay);
    return 0;
}

// Degrees to radians in double precision, then rounded.
template <void (GAME::NODE::*ROTATE)(float, float, float)> int RotateAxis(lua_State* L)
{
    const float delay = ReadOptionalFloat(L, 5, 0.0f);
    const float angle = static_cast<float>(static_cast<double>(ReadFloat(L, 3)) * DEGREES_TO_RADIANS);
    if (const REF_PTR<GAME::NODE> item = FindItem(L))
        (item.get()->*ROTATE)(ReadFloat(L, 4), angle, delay);
    return 0;
}

// --- Spins ---

template <void (GAME::NODE::*START)(float, float)> int RotateLoopStart(lua_State* L)
{
    if (const REF_PTR<GAME::NODE> item = FindItem(L))
        (item.get()->*START)(ReadFloat(L, 3), 0.0f);
    return 0;
}

template <void (GAME::NODE::*STOP)()> int RotateLoopStop(lua_State* L)
{
    if (const REF_PTR<GAME::NODE> item = FindItem(L))
        (item.get()->*STOP)();
    return 0;
}

int SetRotationLoopEnable(lua_State* L)
{
    if (const REF_PTR<GAME::NODE> item = FindItem(L))
        item->SetRotationLoopEnable(ReadBool(L, 3));
    return 0;
}

// --- Getters ---

template <int COMPONENT> int GetPosition(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    return PushNumber(L, item ? item->GetPosition()[COMPONENT] : 0.0f);
}

// The translation row of the world matrix as the item's last update left it.
template <int COMPONENT> int GetGlobalPosition(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    return PushNumber(L, item ? item->WorldMatrix.m[3][COMPONENT] : 0.0f);
}

template <int COMPONENT> int GetScale(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    return PushNumber(L, item ? item->ScaleFactors[COMPONENT] : 0.0f);
}

template <int COMPONENT> int GetAngle(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    return PushNumber(L, item ? static_cast<double>(item->GetRotation()[COMPONENT]) * RADIANS_TO_DEGREES : 0.0);
}

int GetWidth(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    return PushNumber(L, item ? item->GetWidth() : 0.0f);
}

int GetHeight(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    return PushNumber(L, item ? item->GetHeight() : 0.0f);
}

// --- Quad corners ---

struct CORNER_MOVE {
    int corner;
    float time;
    float delay;
    int mode;
    float k;
};

// Corner, time, then each optional argument when the count reaches its own position.
CORNER_MOVE ReadCornerMove(lua_State* L)
{
    return {ReadCorner(L, 3), ReadFloat(L, 6), ReadOptionalFloat(L, 7, 0.0f), ReadOptionalInt(L, 8, 0),
            ReadOptionalFloat(L, 9, 1.0f)};
}

int MoveQuadVertexPosition(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    if (GAME::QUAD_NODE* quad = AsQuad(item)) {
        const CORNER_MOVE move = ReadCornerMove(L);
        quad->MoveQuadVertexPosition(move.corner, V3(ReadFloat(L, 4), 0.0f, ReadFloat(L, 5)), move.time, move.delay,
                                     move.mode, move.k);
    }
    return 0;
}

int MoveQuadVertexTexcoords(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    if (GAME::QUAD_NODE* quad = AsQuad(item)) {
        const CORNER_MOVE move = ReadCornerMove(L);
        quad->MoveQuadVertexTexcoords(move.corner, TEXCOORD2D(ReadFloat(L, 4), ReadFloat(L, 5)), move.time, move.delay,
                                      move.mode, move.k);
    }
    return 0;
}

// Corner c from arguments 3 + 4c on: x, z, u, v; at y 0, opaque white, no mask coordinates.
GAME::QUAD_VERTEX ReadQuadVertex(lua_State* L, int corner)
{
    const int first = 3 + 4 * corner;
    GAME::QUAD_VERTEX vertex;
    vertex.Position = V3(ReadFloat(L, first), 0.0f, ReadFloat(L, first + 1));
    vertex.Color = 0xFFFFFFFFu;
    vertex.Texcoords = TEXCOORD2D(ReadFloat(L, first + 2), ReadFloat(L, first + 3));
    return vertex;
}

int SetQuadVertexes(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    if (GAME::QUAD_NODE* quad = AsQuad(item))
        quad->SetQuadVertexes(ReadQuadVertex(L, 0), ReadQuadVertex(L, 1), ReadQuadVertex(L, 2), ReadQuadVertex(L, 3));
    return 0;
}

} // namespace

const TABLE& TransformFunctions()
{
    using NODE = GAME::NODE;
    static const TABLE table = {
        Bind<GetAngle<0>>("GetAngleX"),
        Bind<GetAngle<1>>("GetAngleY"),
        Bind<GetAngle<2>>("GetAngleZ"),
        Bind<GetGlobalPosition<0>>("GetGlobalPositionX"),
        Bind<GetGlobalPosition<1>>("GetGlobalPositionY"),
        Bind<GetGlobalPosition<2>>("GetGlobalPositionZ"),
        Bind<GetHeight>("GetHeight"),
        Bind<GetPosition<0>>("GetPositionX"),
        Bind<GetPosition<1>>("GetPositionY"),
        Bind<GetPosition<2>>("GetPositionZ"),
        Bind<GetScale<0>>("GetScaleX"),
        Bind<GetScale<1>>("GetScaleY"),
        Bind<GetScale<2>>("GetScaleZ"),
        Bind<GetWidth>("GetWidth"),
        Bind<Move>("Move"),
        Bind<MoveQuadVertexPosition>("MoveQuadVertexPosition"),
        Bind<MoveQuadVertexTexcoords>("MoveQuadVertexTexcoords"),
        Bind<RotateLoopStart<&NODE::RotateLoopXStart>>("RotateLoopXStart"),
        Bind<RotateLoopStop<&NODE::RotateLoopXStop>>("RotateLoopXStop"),
        Bind<RotateLoopStart<&NODE::RotateLoopYStart>>("RotateLoopYStart"),
        Bind<RotateLoopStop<&NODE::RotateLoopYStop>>("RotateLoopYStop"),
        Bind<RotateLoopStart<&NODE::RotateLoopZStart>>("RotateLoopZStart"),
        Bind<RotateLoopStop<&NODE::RotateLoopZStop>>("RotateLoopZStop"),
        Bind<RotateAxis<&NODE::RotateX>>("RotateX"),
        Bind<RotateAxis<&NODE::RotateY>>("RotateY"),
        Bind<RotateAxis<&NODE::RotateZ>>("RotateZ"),
        Bind<Scale>("Scale"),
        Bind<SetPosition>("SetPosition"),
        Bind<SetQuadVertexes>("SetQuadVertexes"),
        Bind<SetRotation>("SetRotation"),
        Bind<SetRotationLoopEnable>("SetRotationLoopEnable"),
        Bind<SetScale>("SetScale"),
    };
    return table;
}

} // namespace SCRIPT::API
