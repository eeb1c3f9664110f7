// Data table, tree, XML and user-data functions: tables, trees and documents that the slide
// manager reads from XML files of the package, and the short texts that scripts attach to items,
// slides and the show (user data), read back as strings, whole numbers, booleans or colours.
//
// Data files are read through the presentation's file access: a package entry, else a file
// beside the package, never a path that leaves the presentation's folder.
#include <cstdlib>
#include <lua.hpp>

#include "Core/Strings.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Manager/XmlData.h"
#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

GAME::XML_DATA& Data(lua_State* L)
{
    return Manager(L).XmlData;
}

// Loads through the presentation's file access; before a presentation is open nothing loads.
template <class LOAD> void WithFiles(lua_State* L, LOAD&& load)
{
    if (VFS::ROOT* root = GetScriptOwner(L)->GetRoot())
        load(*root);
}

// --- Tables ---

int LoadTable(lua_State* L)
{
    WithFiles(L, [&](VFS::ROOT& root) { Data(L).LoadTable(root, ReadString(L, 1), ReadString(L, 2)); });
    return 0;
}

int UnloadTable(lua_State* L)
{
    Data(L).UnloadTable(ReadString(L, 1), ReadString(L, 2));
    return 0;
}

int GetTableRowsCount(lua_State* L)
{
    return PushNumber(L, Data(L).GetTableRowsCount(ReadString(L, 1), ReadString(L, 2)));
}

int GetTableColumsCount(lua_State* L)
{
    return PushNumber(L, Data(L).GetTableColumsCount(ReadString(L, 1), ReadString(L, 2)));
}

int GetTableNumberData(lua_State* L)
{
    return PushNumber(L, Data(L).GetTableNumberData(ReadString(L, 1), ReadString(L, 2), ReadInt(L, 3), ReadInt(L, 4)));
}

// Nil, not an empty string, for a table, row or cell that is not there.
int GetTableStringData(lua_State* L)
{
    std::string text;
    if (Data(L).GetTableStringData(ReadString(L, 1), ReadString(L, 2), ReadInt(L, 3), ReadInt(L, 4), text))
        return PushString(L, text);
    lua_pushnil(L);
    return 1;
}

int GetTableNumberMinData(lua_State* L)
{
    return PushNumber(L, Data(L).GetTableNumberMinData(ReadString(L, 1), ReadString(L, 2)));
}

int GetTableNumberMaxData(lua_State* L)
{
    return PushNumber(L, Data(L).GetTableNumberMaxData(ReadString(L, 1), ReadString(L, 2)));
}

// Spreadsheet tables are accepted and ignored.
int LoadXLSTable(lua_State*)
{
    return 0;
}

// --- Trees ---

int LoadTree(lua_State* L)
{
    WithFiles(L, [&](VFS::ROOT& root) { Data(L).LoadTree(root, ReadString(L, 1), ReadString(L, 2)); });
    return 0;
}

int UnloadTree(lua_State* L)
{
    Data(L).UnloadTree(ReadString(L, 1), ReadString(L, 2));
    return 0;
}

int GetTreeNodeData(lua_State* L)
{
    return PushString(
        L, Data(L).GetTreeNodeData(ReadString(L, 1), ReadString(L, 2), ReadString(L, 3), ReadOptionalInt(L, 4, 0)));
}

int GetTreeNodeParentName(lua_State* L)
{
    return PushString(L, Data(L).GetTreeNodeParentName(ReadString(L, 1), ReadString(L, 2), ReadString(L, 3)));
}

int GetTreeNodeChildName(lua_State* L)
{
    return PushString(
        L, Data(L).GetTreeNodeChildName(ReadString(L, 1), ReadString(L, 2), ReadString(L, 3), ReadInt(L, 4)));
}

int GetTreeNodeChildrenCount(lua_State* L)
{
    return PushNumber(L, Data(L).GetTreeNodeChildrenCount(ReadString(L, 1), ReadString(L, 2), ReadString(L, 3)));
}

int GetTreeNodeDeep(lua_State* L)
{
    return PushNumber(L, Data(L).GetTreeNodeDeep(ReadString(L, 1), ReadString(L, 2), ReadString(L, 3)));
}

// --- Documents ---

int LoadXML(lua_State* L)
{
    WithFiles(L, [&](VFS::ROOT& root) { Data(L).LoadXML(root, ReadString(L, 1)); });
    return 0;
}

int GetXMLStringData(lua_State* L)
{
    return PushString(L, Data(L).GetXMLStringData(ReadString(L, 1), GAME::XML_DATA::SplitXmlPath(ReadString(L, 2))));
}

int UnloadXML(lua_State* L)
{
    Data(L).UnloadXML(ReadString(L, 1));
    return 0;
}

// --- User data ---
// Values are stored in the script's string form: a number as its text, a boolean as "".

// The first three comma-separated pieces of the value as decimal numbers, as written; a piece
// the text lacks reads 0.
int PushColor(lua_State* L, const std::string& value)
{
    double channels[3] = {0.0, 0.0, 0.0};
    size_t start = 0;
    for (double& channel : channels) {
        if (start > value.size())
            break;
        channel = std::strtod(value.c_str() + start, nullptr);
        const size_t comma = value.find(',', start);
        start = comma == std::string::npos ? value.size() + 1 : comma + 1;
    }
    return PushNumber(L, channels[0]) + PushNumber(L, channels[1]) + PushNumber(L, channels[2]);
}

// The value as each getter form gives it.
int PushAsString(lua_State* L, const std::string& value)
{
    return PushString(L, value);
}

// A decimal integer as the C library reads one, held inside the int range.
int PushAsNumber(lua_State* L, const std::string& value)
{
    return PushNumber(L, ReadDecimalInt(value.c_str()));
}

// Exactly "true": case counts, and 1 is no boolean.
int PushAsBoolean(lua_State* L, const std::string& value)
{
    return PushBool(L, value == "true");
}

using PUSH_VALUE = int (*)(lua_State* L, const std::string& value);

int AddCommonUserData(lua_State* L)
{
    Manager(L).Values.AddCommonUserData(ReadString(L, 1), ReadString(L, 2));
    return 0;
}

int GetCommonUserData(lua_State* L)
{
    return PushString(L, Manager(L).Values.GetCommonUserData(ReadString(L, 1)));
}

int AddUserData(lua_State* L)
{
    if (const REF_PTR<GAME::NODE> item = FindItem(L))
        item->AddUserData(ReadString(L, 3), ReadString(L, 4));
    return 0;
}

int AddSlideUserData(lua_State* L)
{
    if (const REF_PTR<GAME::NODE> slide = FindSlide(L))
        slide->AddUserData(ReadString(L, 2), ReadString(L, 3));
    return 0;
}

// A missing item converts the empty text: "", 0, false or three zeros.
template <PUSH_VALUE PUSH> int GetUserData(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    return PUSH(L, item ? item->GetUserData(ReadString(L, 3)) : std::string());
}

template <PUSH_VALUE PUSH> int GetSlideUserData(lua_State* L)
{
    const REF_PTR<GAME::NODE> slide = FindSlide(L);
    return PUSH(L, slide ? slide->GetUserData(ReadString(L, 2)) : std::string());
}

} // namespace

const TABLE& DataFunctions()
{
    static const TABLE table = {
        Bind<AddCommonUserData>("AddCommonUserData"),
        Bind<AddSlideUserData>("AddSlideUserData"),
        Bind<AddUserData>("AddUserData"),
        Bind<GetCommonUserData>("GetCommonUserData"),
        Bind<GetSlideUserData<PushAsString>>("GetSlideUserData"),
        Bind<GetSlideUserData<PushAsString>>("GetSlideUserDataString"),
        Bind<GetSlideUserData<PushAsBoolean>>("GetSlideUserDataBoolean"),
        Bind<GetSlideUserData<PushColor>>("GetSlideUserDataColor"),
        Bind<GetSlideUserData<PushAsNumber>>("GetSlideUserDataNumber"),
        Bind<GetTableColumsCount>("GetTableColumsCount"),
        Bind<GetTableNumberData>("GetTableNumberData"),
        Bind<GetTableNumberMaxData>("GetTableNumberMaxData"),
        Bind<GetTableNumberMinData>("GetTableNumberMinData"),
        Bind<GetTableRowsCount>("GetTableRowsCount"),
        Bind<GetTableStringData>("GetTableStringData"),
        Bind<GetTreeNodeChildName>("GetTreeNodeChildName"),
        Bind<GetTreeNodeChildrenCount>("GetTreeNodeChildrenCount"),
        Bind<GetTreeNodeData>("GetTreeNodeData"),
        Bind<GetTreeNodeDeep>("GetTreeNodeDeep"),
        Bind<GetTreeNodeParentName>("GetTreeNodeParentName"),
        Bind<GetUserData<PushAsString>>("GetUserData"),
        Bind<GetUserData<PushAsString>>("GetUserDataString"),
        Bind<GetUserData<PushAsBoolean>>("GetUserDataBoolean"),
        Bind<GetUserData<PushColor>>("GetUserDataColor"),
        Bind<GetUserData<PushAsNumber>>("GetUserDataNumber"),
        Bind<GetXMLStringData>("GetXMLStringData"),
        Bind<LoadTable>("LoadTable"),
        Bind<LoadTree>("LoadTree"),
        Bind<LoadXLSTable>("LoadXLSTable"),
        Bind<LoadXLSTable>("ReloadXLSTable"),
        Bind<LoadXML>("LoadXML"),
        Bind<LoadTable>("ReloadTable"),
        Bind<LoadTree>("ReloadTree"),
        Bind<UnloadTable>("UnloadTable"),
        Bind<UnloadTree>("UnloadTree"),
        Bind<UnloadXML>("UnloadXML"),
    };
    return table;
}

} // namespace SCRIPT::API
