// Text and number functions: the texts of text, edit and number items, their alignment, focus,
// sizes and scrolling, the glyph-by-glyph appearance, animated number values, a slide's
// appearance delay and the show's named number variables.
#include <cmath>
#include <lua.hpp>

#include "Core/Strings.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NumberNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/TextNode.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/Api/TextConversions.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

// --- Texts ---

// The narrow conversion writes UTF-8, so characters above U+00FF come back whole.
int GetText(lua_State* L)
{
    const auto text = FindItemAs<GAME::TEXT_NODE>(L);
    return PushString(L, text ? STRING::ToNarrow(text->GetText()) : std::string());
}

// Entities stay as written: only the creation functions replace them.
int SetText(lua_State* L)
{
    if (const auto text = FindItemAs<GAME::TEXT_NODE>(L))
        text->SetText(STRING::ToWide(ReadString(L, 3)));
    return 0;
}

// The keyword of a found item is converted (an unknown one stops the program); the item lays out
// again only when its code changes, and its vertical alignment stays.
int SetAlignment(lua_State* L)
{
    if (const auto text = FindItemAs<GAME::TEXT_NODE>(L))
        text->SetAlignment(ConvertHAlign(ReadString(L, 3)));
    return 0;
}

// Edit fields only: a plain text or number item never takes keys.
int SetFocus(lua_State* L)
{
    const auto text = FindItemAs<GAME::TEXT_NODE>(L);
    if (text && text->Type == GAME::NODE_TYPE_TEXT_EDIT)
        text->SetFocus(ReadBool(L, 3));
    return 0;
}

template <float (GAME::TEXT_NODE::*SIZE)() const> int GetTextSize(lua_State* L)
{
    const auto text = FindItemAs<GAME::TEXT_NODE>(L);
    return PushNumber(L, text ? (text.get()->*SIZE)() : 0.0f);
}

int SetTextOffset(lua_State* L)
{
    if (const auto text = FindItemAs<GAME::TEXT_NODE>(L))
        text->SetTextOffset(ReadFloat(L, 3));
    return 0;
}

// --- Appearance ---

// The script's modes 0 (reading order) and 1 (random order) are the item's 1 and 2. Any other
// mode, NaN included, reaches the item as 0, which hides the glyphs and starts nothing; adding 1
// to the largest int would overflow.
int32_t ItemAppearanceMode(lua_State* L, int index)
{
    const double mode = lua_tonumber(L, index);
    if (std::isnan(mode))
        return 0;
    const int script = NumberToInt(mode);
    return script == 0 || script == 1 ? script + 1 : 0;
}

int TextAppearanceInit(lua_State* L)
{
    if (const auto text = FindItemAs<GAME::TEXT_NODE>(L))
        text->TextAppearanceInit(ItemAppearanceMode(L, 3), ReadFloat(L, 4));
    return 0;
}

int TextAppearanceStart(lua_State* L)
{
    if (const auto text = FindItemAs<GAME::TEXT_NODE>(L))
        text->TextAppearanceStart(ReadFloat(L, 3));
    return 0;
}

int TextAppearanceStop(lua_State* L)
{
    if (const auto text = FindItemAs<GAME::TEXT_NODE>(L))
        text->TextAppearanceStop();
    return 0;
}

int GetAppearanceDelay(lua_State* L)
{
    const auto slide = FindSlideOnly(L);
    return PushNumber(L, slide ? slide->AppearanceDelay : 0.0f);
}

int SetAppearanceDelay(lua_State* L)
{
    if (const auto slide = FindSlideOnly(L))
        slide->AppearanceDelay = ReadFloat(L, 2);
    return 0;
}

// --- Numbers ---

int SetNumberValue(lua_State* L)
{
    if (const auto number = FindItemAs<GAME::NUMBER_NODE>(L))
        number->SetNumberValue(ReadFloat(L, 3), ReadFloat(L, 4), ReadFloat(L, 5));
    return 0;
}

int CreateNumberVar(lua_State* L)
{
    Manager(L).Values.CreateNumberVar(ReadString(L, 1), ReadFloat(L, 2));
    return 0;
}

int DeleteNumberVar(lua_State* L)
{
    Manager(L).Values.DeleteNumberVar(ReadString(L, 1));
    return 0;
}

int GetNumberVar(lua_State* L)
{
    return PushNumber(L, Manager(L).Values.GetNumberVar(ReadString(L, 1)));
}

int SetNumberVar(lua_State* L)
{
    Manager(L).Values.SetNumberVar(ReadString(L, 1), ReadFloat(L, 2));
    return 0;
}

} // namespace

const TABLE& TextFunctions()
{
    using TEXT = GAME::TEXT_NODE;
    static const TABLE table = {
        Bind<CreateNumberVar>("CreateNumberVar"),
        Bind<DeleteNumberVar>("DeleteNumberVar"),
        Bind<GetAppearanceDelay>("GetAppearanceDelay"),
        Bind<GetNumberVar>("GetNumberVar"),
        Bind<GetText>("GetText"),
        Bind<GetTextSize<&TEXT::GetTextHeight>>("GetTextHeight"),
        Bind<GetTextSize<&TEXT::GetTextWidth>>("GetTextWidth"),
        Bind<GetTextSize<&TEXT::GetTextWidth>>("GetTextWidth"),
        Bind<GetTextSize<&TEXT::GetTextWindowHeight>>("GetTextWindowHeight"),
        Bind<GetTextSize<&TEXT::GetTextWindowWidth>>("GetTextWindowWidth"),
        Bind<SetAlignment>("SetAlignment"),
        Bind<SetAppearanceDelay>("SetAppearanceDelay"),
        Bind<SetFocus>("SetFocus"),
        Bind<SetNumberValue>("SetNumberValue"),
        Bind<SetNumberVar>("SetNumberVar"),
        Bind<SetText>("SetText"),
        Bind<SetTextOffset>("SetTextOffset"),
        Bind<TextAppearanceInit>("TextAppearanceInit"),
        Bind<TextAppearanceStart>("TextAppearanceStart"),
        Bind<TextAppearanceStop>("TextAppearanceStop"),
    };
    return table;
}

} // namespace SCRIPT::API
