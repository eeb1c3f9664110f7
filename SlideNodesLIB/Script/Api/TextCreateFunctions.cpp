// Text and number item creation. Each function makes one item with the application as its owner
// and stores it under slide name + item name, replacing what the key held; the item stays
// unlinked until the script links it. Every form takes the font family, its two flags and the
// size from arguments 3, 5, 6 and 7; where the box, the alignments and the colour stand, and
// whether the text comes as a string or as the ID of a string of the text tables, depends on the
// form. The optional settings that follow the colour are read only when the call reaches them.
// An item that refuses its text (a glyph buffer beyond what the renderer makes) is not registered;
// a size that FreeType cannot take makes no item at all.
#include <cmath>
#include <lua.hpp>

#include "Core/NewBug/NewBug.h"
#include "Core/Strings.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/NumberNode.h"
#include "SlideNodesLIB/Nodes/TextEditNode.h"
#include "SlideNodesLIB/Nodes/TextNode.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/Api/TextConversions.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

using TYPE = ARGUMENT_TYPE;

// Where a form keeps its arguments: the box width (height, then the two alignment keywords
// follow it) and the red channel (green and blue follow, then the optional settings).
struct LAYOUT {
    int box;
    int color;
};

constexpr LAYOUT STRING_FORMS = {9, 14}; // CreateText, CreateTextEdit
constexpr LAYOUT ID_FORMS = {8, 13};     // CreateText2, CreateTextEdit2
constexpr LAYOUT NUMBER_FORMS = {8, 12}; // CreateNumber, CreateNumber2

// The settings every text item is constructed with.
struct TEXT_SETTINGS {
    std::string family, style;
    bool optionA = false, optionB = false;
    float size = 0.0f, width = 0.0f, height = 0.0f;
    int32_t hAlign = 0, vAlign = 0;
    float color[3] = {0.0f, 0.0f, 0.0f};
    float letterSpacing = 0.0f, lineSpacing = 0.0f;
    bool windowMode = false;
    float windowWidth = 0.0f, windowHeight = 0.0f, textOffset = 0.0f;
};

// The alignment keywords are converted horizontal first, so of two bad keywords the horizontal
// one is reported. The colour is divided in double precision and not clamped.
TEXT_SETTINGS ReadTextSettings(lua_State* L, const std::string& style, LAYOUT layout)
{
    TEXT_SETTINGS s;
    s.family = ReadString(L, 3);
    s.style = style;
    s.optionA = ReadBool(L, 5);
    s.optionB = ReadBool(L, 6);
    s.size = ReadFloat(L, 7);
    s.width = ReadFloat(L, layout.box);
    s.height = ReadFloat(L, layout.box + 1);
    s.hAlign = ConvertHAlign(ReadString(L, layout.box + 2));
    s.vAlign = ConvertVAlign(ReadString(L, layout.box + 3));
    for (int i = 0; i < 3; ++i)
        s.color[i] = static_cast<float>(lua_tonumber(L, layout.color + i) / 255.0);
    const int optional = layout.color + 3;
    s.letterSpacing = ReadOptionalFloat(L, optional, 0.0f);
    s.lineSpacing = ReadOptionalFloat(L, optional + 1, 0.0f);
    s.windowMode = ReadOptionalBool(L, optional + 2, false);
    s.windowWidth = ReadOptionalFloat(L, optional + 3, 0.0f);
    s.windowHeight = ReadOptionalFloat(L, optional + 4, 0.0f);
    s.textOffset = ReadOptionalFloat(L, optional + 5, 0.0f);
    return s;
}

// FreeType takes the size as a whole number of 1/64 pixels, which NaN and the infinities (a number
// beyond single precision becomes one) do not have. Such a call makes neither item nor font, so
// the key keeps what it held; the line names the function as the script called it.
bool HasFiniteSize(lua_State* L, const TEXT_SETTINGS& s)
{
    if (std::isfinite(s.size))
        return true;
    // A NaN's sign tells a script writer nothing: "nan", never "-nan".
    const double shown = std::isnan(s.size) ? std::fabs(double(s.size)) : double(s.size);
    LOG_ERROR("%s: font size %g is not a finite number; nothing is made\n", RegisteredName(L), shown);
    return false;
}

// The edit field's focus flag follows the optional settings.
bool ReadFocused(lua_State* L, LAYOUT layout)
{
    return ReadOptionalBool(L, layout.color + 9, false);
}

GAME::TEXT_NODE* MakeText(lua_State* L, const TEXT_SETTINGS& s)
{
    return new GAME::TEXT_NODE(ReadString(L, 2), s.family, s.style, s.optionA, s.optionB, s.size, s.width, s.height,
                               s.hAlign, s.vAlign, s.color, s.letterSpacing, s.lineSpacing, Manager(L).pApplication,
                               s.windowMode, s.windowWidth, s.windowHeight, s.textOffset);
}

GAME::TEXT_NODE* MakeTextEdit(lua_State* L, const TEXT_SETTINGS& s, bool focused)
{
    return new GAME::TEXT_EDIT_NODE(ReadString(L, 2), s.family, s.style, s.optionA, s.optionB, s.size, s.width,
                                    s.height, s.hAlign, s.vAlign, s.color, s.letterSpacing, s.lineSpacing,
                                    Manager(L).pApplication, s.windowMode, s.windowWidth, s.windowHeight, s.textOffset,
                                    focused);
}

// An empty text only lays the item out again. False when the item refused the text.
bool GiveText(GAME::TEXT_NODE& item, const std::u16string& text)
{
    if (!text.empty())
        return item.SetText(text);
    item.MoveCursorToEnd();
    return true;
}

// An item that refused its text (with its error line) is not registered: what the key held stays.
int RegisterItem(lua_State* L, GAME::NODE* item, bool given)
{
    const REF_PTR<GAME::NODE> held(item);
    if (given)
        Manager(L).RegisterItem(item, ReadString(L, 1), ReadString(L, 2));
    return 0;
}

// --- Texts given as strings ---

// Arguments 1 to 16 are type-tested, 16 first, before anything is read; 4 must be a boolean whose
// value is not used.
// The report names the function given, not the registered one: each function is registered under
// two names (the aligned form too), and the edit text's names "CreateEditText", as the player
// always has.
void TestTextArgumentTypes(lua_State* L, const char* function)
{
    TestArgumentTypes(L, function,
                      {TYPE::STRING, TYPE::STRING, TYPE::STRING, TYPE::BOOL, TYPE::BOOL, TYPE::BOOL, TYPE::FLOAT,
                       TYPE::STRING, TYPE::FLOAT, TYPE::FLOAT, TYPE::STRING, TYPE::STRING, TYPE::STRING, TYPE::FLOAT,
                       TYPE::FLOAT, TYPE::FLOAT});
}

std::u16string ReadEntityText(lua_State* L, int index)
{
    std::string text = ReadString(L, index);
    ReplaceTextEntities(text);
    return STRING::ToWide(text);
}

int CreateText(lua_State* L)
{
    TestTextArgumentTypes(L, "CreateText");
    const TEXT_SETTINGS settings = ReadTextSettings(L, FontStyleName(ReadString(L, 8)), STRING_FORMS);
    if (!HasFiniteSize(L, settings))
        return 0;
    const REF_PTR<GAME::TEXT_NODE> item(MakeText(L, settings));
    return RegisterItem(L, item.get(), GiveText(*item, ReadEntityText(L, 13)));
}

int CreateTextEdit(lua_State* L)
{
    TestTextArgumentTypes(L, "CreateEditText");
    const TEXT_SETTINGS settings = ReadTextSettings(L, FontStyleName(ReadString(L, 8)), STRING_FORMS);
    if (!HasFiniteSize(L, settings))
        return 0;
    const REF_PTR<GAME::TEXT_NODE> item(MakeTextEdit(L, settings, ReadFocused(L, STRING_FORMS)));
    return RegisterItem(L, item.get(), GiveText(*item, ReadEntityText(L, 13)));
}

// --- Texts by text-table ID ---

std::u16string TableText(lua_State* L, int32_t id)
{
    return Manager(L).TextTables.GetString(id);
}

// The text of the ID in argument 12; the item keeps the ID. False when the item refused the text.
bool GiveTableText(lua_State* L, GAME::TEXT_NODE& item)
{
    const int32_t id = ReadInt(L, 12);
    item.TextId = id;
    return GiveText(item, TableText(L, id));
}

int CreateText2(lua_State* L)
{
    const TEXT_SETTINGS settings = ReadTextSettings(L, ReadString(L, 4), ID_FORMS);
    if (!HasFiniteSize(L, settings))
        return 0;
    const REF_PTR<GAME::TEXT_NODE> item(MakeText(L, settings));
    return RegisterItem(L, item.get(), GiveTableText(L, *item));
}

int CreateTextEdit2(lua_State* L)
{
    const TEXT_SETTINGS settings = ReadTextSettings(L, ReadString(L, 4), ID_FORMS);
    if (!HasFiniteSize(L, settings))
        return 0;
    const REF_PTR<GAME::TEXT_NODE> item(MakeTextEdit(L, settings, ReadFocused(L, ID_FORMS)));
    return RegisterItem(L, item.get(), GiveTableText(L, *item));
}

// --- Numbers ---

TEXT_SETTINGS ReadNumberSettings(lua_State* L)
{
    return ReadTextSettings(L, ReadString(L, 4), NUMBER_FORMS);
}

// Start value, refresh interval and decimals (arguments 21 to 23) are read whatever the count.
GAME::NUMBER_NODE* MakeNumber(lua_State* L, const TEXT_SETTINGS& s)
{
    return new GAME::NUMBER_NODE(ReadString(L, 2), s.family, s.style, s.optionA, s.optionB, s.size, s.width, s.height,
                                 s.hAlign, s.vAlign, s.color, s.letterSpacing, s.lineSpacing, Manager(L).pApplication,
                                 s.windowMode, s.windowWidth, s.windowHeight, s.textOffset, ReadFloat(L, 21),
                                 ReadFloat(L, 22), ReadInt(L, 23));
}

// Without affixes the number only lays itself out: nothing is shown until its value changes.
// False when the item refused the affixes.
bool GiveAffixes(GAME::NUMBER_NODE& item, const std::u16string& prefix, const std::u16string& suffix, bool shown)
{
    if (shown)
        return item.SetAffixes(prefix, suffix);
    item.MoveCursorToEnd();
    return true;
}

// The value is shown at once only with a suffix.
int CreateNumber(lua_State* L)
{
    const TEXT_SETTINGS settings = ReadNumberSettings(L);
    if (!HasFiniteSize(L, settings))
        return 0;
    const REF_PTR<GAME::NUMBER_NODE> item(MakeNumber(L, settings));
    const std::u16string prefix = STRING::ToWide(ReadString(L, 24));
    const std::u16string suffix = STRING::ToWide(ReadString(L, 25));
    return RegisterItem(L, item.get(), GiveAffixes(*item, prefix, suffix, !suffix.empty()));
}

// Prefix and suffix by text-table ID; the value is shown at once when either text is known.
int CreateNumber2(lua_State* L)
{
    const TEXT_SETTINGS settings = ReadNumberSettings(L);
    if (!HasFiniteSize(L, settings))
        return 0;
    const REF_PTR<GAME::NUMBER_NODE> item(MakeNumber(L, settings));
    const std::u16string prefix = TableText(L, ReadInt(L, 24));
    const std::u16string suffix = TableText(L, ReadInt(L, 25));
    return RegisterItem(L, item.get(), GiveAffixes(*item, prefix, suffix, !prefix.empty() || !suffix.empty()));
}

} // namespace

const TABLE& TextCreateFunctions()
{
    static const TABLE table = {
        Bind<CreateNumber>("CreateNumber"),       Bind<CreateNumber2>("CreateNumber2"),
        Bind<CreateText>("CreateText"),           Bind<CreateText>("CreateTextAligned"),
        Bind<CreateText2>("CreateText2"),         Bind<CreateText2>("CreateTextAligned2"),
        Bind<CreateTextEdit>("CreateTextEdit"),   Bind<CreateTextEdit>("CreateTextEditAligned"),
        Bind<CreateTextEdit2>("CreateTextEdit2"), Bind<CreateTextEdit2>("CreateTextEditAligned2"),
    };
    return table;
}

} // namespace SCRIPT::API
