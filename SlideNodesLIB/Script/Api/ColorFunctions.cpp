// Colour, transparency and blending functions: an item's transparency (at once or animated) and
// the saved transparency scripts keep for themselves, the colours of text, solid and gradient
// items, the multiply colour, blend factors and face culling the item is drawn with, the two ways
// the pointer can hit an item, and the background colour every frame is cleared with.
#include <algorithm>
#include <lua.hpp>

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/GradientNode.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/SolidNode.h"
#include "SlideNodesLIB/Nodes/TextNode.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

using TYPE = ARGUMENT_TYPE;
using GEOMETRY::V3;

// One unit in the last place below the single-precision value nearest 1/255: the background
// colour's channels read back a little below their integers.
constexpr float BYTE_TO_UNIT = 0.0039215684f;



// The item when it has the type; null otherwise (the holder keeps it for the call).
template <class T> T* As(const REF_PTR<GAME::NODE>& node, int32_t type)
{
    return node && node->Type == type ? dynamic_cast<T*>(node.get()) : nullptr;
}

int PushColor(lua_State* L, const V3& color)
{
    return PushNumber(L, color.x) + PushNumber(L, color.y) + PushNumber(L, color.z);
}

// Script blend codes 1 to 10 to the blend constants (OpenGL's numbering); anything else is ZERO.
int32_t ConvertBlendFactor(int code)
{
    static const int32_t constants[] = {1, 0x300, 0x301, 0x302, 0x303, 0x304, 0x305, 0x306, 0x307, 0x308};
    return code >= 1 && code <= 10 ? constants[code - 1] : 0;
}

// --- Transparency ---

void SetTransparencyOf(lua_State* L, GAME::NODE* node, int valueIndex)
{
    const float delay = ReadOptionalFloat(L, valueIndex + 2, 0.0f);
    if (node)
        node->SetTransparency(ReadFloat(L, valueIndex), ReadFloat(L, valueIndex + 1), delay);
}

int SetTransparency(lua_State* L)
{
    TestArgumentType(L, 1, TYPE::STRING, 1);
    SetTransparencyOf(L, FindItem(L).get(), 3);
    return 0;
}

int SetTransparencySlide(lua_State* L)
{
    TestArgumentType(L, 1, TYPE::STRING, 1);
    SetTransparencyOf(L, FindSlide(L).get(), 2);
    return 0;
}

template <REF_PTR<GAME::NODE> (*FIND)(lua_State*), float (GAME::NODE::*GET)() const> int GetValue(lua_State* L)
{
    const REF_PTR<GAME::NODE> node = FIND(L);
    return PushNumber(L, node ? (node.get()->*GET)() : 0.0f);
}

template <REF_PTR<GAME::NODE> (*FIND)(lua_State*), int VALUE_INDEX> int SetSavedTransparency(lua_State* L)
{
    if (const REF_PTR<GAME::NODE> node = FIND(L))
        node->SetSavedTransparency(ReadFloat(L, VALUE_INDEX));
    return 0;
}

// --- Colours ---

// Divided by 255 in double precision, without truncation or clamping.
float ChannelOf(lua_State* L, int index)
{
    return NumberToFloat(lua_tonumber(L, index) / 255.0);
}

// Text, solid and gradient items only; each leaves a colour that is already stored alone.
int SetColor(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    if (GAME::TEXT_NODE* text = As<GAME::TEXT_NODE>(item, GAME::NODE_TYPE_TEXT))
        text->SetColor(ChannelOf(L, 3), ChannelOf(L, 4), ChannelOf(L, 5));
    else if (GAME::SOLID_NODE* solid = As<GAME::SOLID_NODE>(item, GAME::NODE_TYPE_SOLID))
        solid->SetColor(ReadFloat(L, 3), ReadFloat(L, 4), ReadFloat(L, 5));
    else if (GAME::GRADIENT_NODE* gradient = As<GAME::GRADIENT_NODE>(item, GAME::NODE_TYPE_GRADIENT))
        gradient->SetColor(ReadFloat(L, 3), ReadFloat(L, 4), ReadFloat(L, 5), ReadInt(L, 6));
    return 0;
}

// Truncated, clamped to 0..255 and divided by 255 in single precision.
float ClampedChannelOf(lua_State* L, int index)
{
    return static_cast<float>(std::clamp(ReadInt(L, index), 0, 255)) / 255.0f;
}

int SetMultColor(lua_State* L)
{
    if (const REF_PTR<GAME::NODE> item = FindItem(L))
        item->SetMultColor(V3(ClampedChannelOf(L, 3), ClampedChannelOf(L, 4), ClampedChannelOf(L, 5)));
    return 0;
}

int GetMultColor(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    return PushColor(L, item ? item->GetMultColor() : V3());
}

int GetSolidColor(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    const GAME::SOLID_NODE* solid = As<GAME::SOLID_NODE>(item, GAME::NODE_TYPE_SOLID);
    return PushColor(L, solid ? solid->GetColor() : V3());
}

// Zeros for an index outside 0..3.
int GetGradientColor(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    V3 color;
    if (const GAME::GRADIENT_NODE* gradient = As<GAME::GRADIENT_NODE>(item, GAME::NODE_TYPE_GRADIENT))
        gradient->GetColor(ReadInt(L, 3), color);
    return PushColor(L, color);
}

// The shared integer reader, then the low 8 bits: -1 is 255, 256 is 0. A plain conversion of a
// negative or huge number to an unsigned integer would be undefined.
uint32_t ByteOf(lua_State* L, int index)
{
    return static_cast<uint32_t>(ReadInt(L, index)) & 0xFFu;
}

int SetBackColor(lua_State* L)
{
    TestArgumentTypes(L, {TYPE::NUMBER, TYPE::NUMBER, TYPE::NUMBER});
    GetScriptOwner(L)->GetSlideManager().BackColor = ByteOf(L, 1) << 16 | ByteOf(L, 2) << 8 | ByteOf(L, 3);
    return 0;
}

// Each product rounded to single precision.
int PushBackChannel(lua_State* L, uint32_t byte)
{
    const float unit = static_cast<float>(byte) * BYTE_TO_UNIT;
    return PushNumber(L, unit * 255.0f);
}

int GetBackColor(lua_State* L)
{
    const uint32_t color = GetScriptOwner(L)->GetSlideManager().BackColor;
    return PushBackChannel(L, color >> 16 & 0xFFu) + PushBackChannel(L, color >> 8 & 0xFFu) +
           PushBackChannel(L, color & 0xFFu);
}

// --- Render state and hit tests ---

int SetBlendFactors(lua_State* L)
{
    if (const REF_PTR<GAME::NODE> item = FindItem(L))
        item->SetBlendFactors(ConvertBlendFactor(ReadInt(L, 3)), ConvertBlendFactor(ReadInt(L, 4)));
    return 0;
}

// Stored as given; the renderer draws a mode other than 1 and 2 with both faces.
int SetCullFace(lua_State* L)
{
    if (const REF_PTR<GAME::NODE> item = FindItem(L))
        item->SetCullFace(ReadInt(L, 3));
    return 0;
}

int UseOpacityMapAsSelectionMask(lua_State* L)
{
    if (const REF_PTR<GAME::NODE> item = FindItem(L)) {
        item->bOpacityMapAsSelectionMask = ReadBool(L, 3);
        item->UpdateShaderData();
    }
    return 0;
}

// The flag is stored negated: true leaves the item hit by its rectangle, false (or nothing)
// switches the pick-colour test on.
int UsePolygonSelection(lua_State* L)
{
    if (const REF_PTR<GAME::NODE> item = FindItem(L))
        item->bPolygonSelection = !ReadBool(L, 3);
    return 0;
}

} // namespace

const TABLE& ColorFunctions()
{
    using NODE = GAME::NODE;
    static const TABLE table = {
        Bind<GetBackColor>("GetBackColor"),
        Bind<GetGradientColor>("GetGradientColor"),
        Bind<GetMultColor>("GetMultColor"),
        Bind<GetValue<FindItem, &NODE::GetSavedTransparency>>("GetSavedTransparency"),
        Bind<GetValue<FindSlide, &NODE::GetSavedTransparency>>("GetSavedTransparencySlide"),
        Bind<GetSolidColor>("GetSolidColor"),
        Bind<GetValue<FindItem, &NODE::GetTransparency>>("GetTransparency"),
        Bind<GetValue<FindSlide, &NODE::GetTransparency>>("GetTransparencySlide"),
        Bind<SetBackColor>("SetBackColor"),
        Bind<SetBlendFactors>("SetBlendFactors"),
        Bind<SetColor>("SetColor"),
        Bind<SetCullFace>("SetCullFace"),
        Bind<SetMultColor>("SetMultColor"),
        Bind<SetSavedTransparency<FindItem, 3>>("SetSavedTransparency"),
        Bind<SetSavedTransparency<FindSlide, 2>>("SetSavedTransparencySlide"),
        Bind<SetTransparency>("SetTransparency"),
        Bind<SetTransparencySlide>("SetTransparencySlide"),
        Bind<UseOpacityMapAsSelectionMask>("UseOpacityMapAsSelectionMask"),
        Bind<UsePolygonSelection>("UsePolygonSelection"),
    };
    return table;
}

} // namespace SCRIPT::API
