// Item creation functions: each makes one item with the application as its owner and stores it
// in a registry of the slide manager, replacing what the key held. On-screen items are keyed by
// slide name followed by item name and stay unlinked until the script links them; render targets
// are keyed by their name alone. No slide need exist, except for the items a slide keeps itself
// (transparency groups).
#include <lua.hpp>
#include <vector>

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/ButtonNode.h"
#include "SlideNodesLIB/Nodes/ClipNode.h"
#include "SlideNodesLIB/Nodes/ClipWindowNode.h"
#include "SlideNodesLIB/Nodes/DummyNode.h"
#include "SlideNodesLIB/Nodes/GradientNode.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/Obj3DNode.h"
#include "SlideNodesLIB/Nodes/PaintPanelNode.h"
#include "SlideNodesLIB/Nodes/PictureNode.h"
#include "SlideNodesLIB/Nodes/RectangleNode.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/SmartObjectNode.h"
#include "SlideNodesLIB/Nodes/SolidNode.h"
#include "SlideNodesLIB/Nodes/Sound3DNode.h"
#include "SlideNodesLIB/Nodes/TouchPanelNode.h"
#include "SlideNodesLIB/Nodes/TransparencyGroup.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

using TYPE = ARGUMENT_TYPE;

GAME::SLIDEMANAGER& Manager(lua_State* L)
{
    return GetScriptOwner(L)->GetSlideManager();
}

GAME::NODE_OWNER* ItemOwner(lua_State* L)
{
    return Manager(L).pApplication;
}

// Stores the new item under argument 1 followed by argument 2; the item it replaces is released
// once the entry holds the new one.
int RegisterItem(lua_State* L, GAME::NODE* item)
{
    const REF_PTR<GAME::NODE> held(item);
    Manager(L).RegisterItem(item, ReadString(L, 1), ReadString(L, 2));
    return 0;
}

int RegisterOffScreen(lua_State* L, GAME::NODE_OFFSCREEN* item, const std::string& key)
{
    const REF_PTR<GAME::NODE_OFFSCREEN> held(item);
    REF_PTR<GAME::NODE_OFFSCREEN>& entry = Manager(L).NodesHashOffScreen[key];
    const REF_PTR<GAME::NODE_OFFSCREEN> replaced = std::move(entry);
    entry = held;
    return 0;
}

// The item name (argument 2) of the on-screen items.
std::string ItemName(lua_State* L)
{
    return ReadString(L, 2);
}

// A colour channel from 0 to 255 as the items keep it, divided in double precision and not
// clamped: 510 gives 2.0.
float Channel(lua_State* L, int index)
{
    return static_cast<float>(lua_tonumber(L, index) / 255.0);
}

GEOMETRY::V3 ReadColor(lua_State* L, int first)
{
    return GEOMETRY::V3(Channel(L, first), Channel(L, first + 1), Channel(L, first + 2));
}

GEOMETRY::V3 ReadPoint(lua_State* L, int first)
{
    return GEOMETRY::V3(ReadFloat(L, first), ReadFloat(L, first + 1), ReadFloat(L, first + 2));
}

// --- Containers and shapes ---

int CreateDummy(lua_State* L)
{
    return RegisterItem(L, new GAME::DUMMY_NODE(ItemName(L), ItemOwner(L)));
}

int CreateClipObject(lua_State* L)
{
    return RegisterItem(L, new GAME::CLIP_NODE(ItemName(L), ItemOwner(L)));
}

int CreateRectangle(lua_State* L)
{
    return RegisterItem(L, new GAME::RECTANGLE_NODE(ItemName(L), ReadFloat(L, 3), ReadFloat(L, 4), ItemOwner(L)));
}

int CreateSmartObject(lua_State* L)
{
    return RegisterItem(L, new GAME::SMARTOBJECT_NODE(ItemName(L), ReadFloat(L, 3), ReadFloat(L, 4), ItemOwner(L)));
}

int CreateClipWindow(lua_State* L)
{
    return RegisterItem(L, new GAME::CLIP_WINDOW_NODE(ItemName(L), ReadPoint(L, 3), ReadPoint(L, 6), ItemOwner(L)));
}

int CreateSolid(lua_State* L)
{
    return RegisterItem(
        L, new GAME::SOLID_NODE(ItemName(L), ReadFloat(L, 3), ReadFloat(L, 4), ReadColor(L, 5), ItemOwner(L)));
}

// Four colours from arguments 5 to 16, in argument order.
int CreateGradient(lua_State* L)
{
    std::vector<GEOMETRY::V3> colors;
    for (int i = 0; i < 4; ++i)
        colors.push_back(ReadColor(L, 5 + 3 * i));
    return RegisterItem(L,
                        new GAME::GRADIENT_NODE(ItemName(L), ReadFloat(L, 3), ReadFloat(L, 4), colors, ItemOwner(L)));
}

// --- Input items ---

// Every argument's type is tested first, the last first.
int CreateButton(lua_State* L)
{
    TestArgumentTypes(L, "CreateButton",
                      {TYPE::STRING, TYPE::STRING, TYPE::STRING, TYPE::STRING, TYPE::FLOAT, TYPE::FLOAT});
    return RegisterItem(L, new GAME::BUTTON_NODE(ItemName(L), ReadString(L, 3), ReadString(L, 4), ReadFloat(L, 5),
                                                 ReadFloat(L, 6), ItemOwner(L)));
}

int CreateTouchPanel(lua_State* L)
{
    return RegisterItem(L, new GAME::NODE_TOUCH_PANEL(ItemName(L), ReadFloat(L, 3), ReadFloat(L, 4), ReadFloat(L, 5),
                                                      ReadFloat(L, 6), ItemOwner(L)));
}

int CreatePaintPanel(lua_State* L)
{
    return RegisterItem(L, new GAME::NODE_PAINT_PANEL(ItemName(L), ReadFloat(L, 3), ReadFloat(L, 4), ReadFloat(L, 5),
                                                      ReadFloat(L, 6), ItemOwner(L)));
}

// --- Images ---

// Nine arguments take a texture the texture section holds by its key, ten an image file and its
// alpha file; both forms build their quad at once.
int CreateImage(lua_State* L)
{
    const int count = ArgumentCount(L);
    const std::string slide = ReadString(L, 1);
    const std::string name = ItemName(L);
    if (count == 10) {
        return RegisterItem(L, new GAME::IMAGE_NODE(name, ReadString(L, 3), ReadString(L, 4), ReadFloat(L, 5),
                                                    ReadFloat(L, 6), ReadFloat(L, 7), ReadFloat(L, 8), ReadFloat(L, 9),
                                                    ReadFloat(L, 10), ItemOwner(L), true));
    }
    if (count == 9) {
        return RegisterItem(L, new GAME::IMAGE_NODE(name, ReadString(L, 3), ReadFloat(L, 4), ReadFloat(L, 5),
                                                    ReadFloat(L, 6), ReadFloat(L, 7), ReadFloat(L, 8), ReadFloat(L, 9),
                                                    ItemOwner(L), true));
    }
    FATAL("CreateImage failed. Cannot find a function with %d parameters. Slide: %s. Name: %s", count, slide.c_str(),
          name.c_str());
}

// The texture is packed (DXT) unless the sixth argument says otherwise.
int CreatePicture(lua_State* L)
{
    return RegisterItem(L, new GAME::PICTURE_NODE(ItemName(L), ReadString(L, 3), ReadFloat(L, 4), ReadFloat(L, 5),
                                                  ItemOwner(L), ReadOptionalBool(L, 6, true)));
}

// --- 3D objects and media ---

// The item loads its model at once; a file that cannot be read leaves it without one.
int Create3DObject(lua_State* L)
{
    return RegisterItem(L, new GAME::OBJ3D_NODE(ItemName(L), ReadString(L, 3), ItemOwner(L)));
}

int Create3DSound(lua_State* L)
{
    return RegisterItem(L, new GAME::SOUND3D_NODE(ItemName(L), ReadString(L, 3), ItemOwner(L)));
}

// --- Off-screen items ---

// Name, width and height; antialiasing and alpha come together from arguments 4 and 5 when a
// fourth argument is given, else both are off.
int CreateRenderTarget(lua_State* L)
{
    const std::string name = ReadString(L, 1);
    const bool flags = ArgumentCount(L) >= 4;
    const bool antialiased = flags && ReadBool(L, 4);
    const bool alpha = flags && ReadBool(L, 5);
    return RegisterOffScreen(
        L, new GAME::RENDER_TARGET_NODE(name, ReadInt(L, 2), ReadInt(L, 3), alpha, antialiased, ItemOwner(L)), name);
}

// The slide makes the group (replacing one of the name), and the registry finds it under slide
// name followed by group name. Nothing without a slide under the slide's key.
int CreateTransparencyGroup(lua_State* L)
{
    const REF_PTR<GAME::NODE> node = FindSlideArgument(L, Manager(L).NodesHash);
    auto* slide = dynamic_cast<GAME::SLIDE_NODE*>(node.get());
    if (!slide)
        return 0;
    const std::string name = ItemName(L);
    slide->CreateTransparencyGroup(name);
    return RegisterOffScreen(L, slide->GetTransparencyGroup(name), ReadString(L, 1) + name);
}

} // namespace

const TABLE& CreateFunctions()
{
    static const TABLE table = {
        Bind<Create3DObject>("Create3DObject"),       Bind<Create3DSound>("Create3DSound"),
        Bind<CreateButton>("CreateButton"),           Bind<CreateClipObject>("CreateClipObject"),
        Bind<CreateClipWindow>("CreateClipWindow"),   Bind<CreateDummy>("CreateDummy"),
        Bind<CreateGradient>("CreateGradient"),       Bind<CreateImage>("CreateImage"),
        Bind<CreatePaintPanel>("CreatePaintPanel"),   Bind<CreatePicture>("CreatePicture"),
        Bind<CreateRectangle>("CreateRectangle"),     Bind<CreateRenderTarget>("CreateRenderTarget"),
        Bind<CreateSmartObject>("CreateSmartObject"), Bind<CreateSolid>("CreateSolid"),
        Bind<CreateTouchPanel>("CreateTouchPanel"),   Bind<CreateTransparencyGroup>("CreateTransparencyGroup"),
    };
    return table;
}

} // namespace SCRIPT::API
