// Item creation functions: each makes one item with the application as its owner and stores it
// in a registry of the slide manager, replacing what the key held. On-screen items are keyed by
// slide name followed by item name and stay unlinked until the script links them; render targets
// are keyed by their name alone. No slide need exist, except for the items a slide keeps itself
// (transparency groups). A paint panel or render target whose texture the renderer cannot make
// is not registered at all.
#include <lua.hpp>
#include <vector>

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Media/OffscreenVideo.h"
#include "SlideNodesLIB/Media/SoundPlayer.h"
#include "SlideNodesLIB/Nodes/ButtonNode.h"
#include "SlideNodesLIB/Nodes/ClipNode.h"
#include "SlideNodesLIB/Nodes/ClipWindowNode.h"
#include "SlideNodesLIB/Nodes/DummyNode.h"
#include "SlideNodesLIB/Nodes/GradientNode.h"
#include "SlideNodesLIB/Nodes/ImageExNode.h"
#include "SlideNodesLIB/Nodes/ImageHtmlNode.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/LineNode.h"
#include "SlideNodesLIB/Nodes/Obj3DNode.h"
#include "SlideNodesLIB/Nodes/PaintPanelNode.h"
#include "SlideNodesLIB/Nodes/PictureNode.h"
#include "SlideNodesLIB/Nodes/PiechartNode.h"
#include "SlideNodesLIB/Nodes/QuadNode.h"
#include "SlideNodesLIB/Nodes/RectangleNode.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Nodes/SmartObjectNode.h"
#include "SlideNodesLIB/Nodes/SolidNode.h"
#include "SlideNodesLIB/Nodes/Sound3DNode.h"
#include "SlideNodesLIB/Nodes/TimelineNode.h"
#include "SlideNodesLIB/Nodes/TouchPanelNode.h"
#include "SlideNodesLIB/Nodes/TransparencyGroup.h"
#include "SlideNodesLIB/Nodes/VideoNode.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

using TYPE = ARGUMENT_TYPE;

GAME::NODE_OWNER* ItemOwner(lua_State* L)
{
    return Manager(L).pApplication;
}

// Stores the new item under argument 1 followed by argument 2 (SLIDEMANAGER::RegisterItem). The
// item it replaces leaves the registry and stays only while the show still reaches it otherwise:
// if nothing does, it goes before this script function returns (SlideReach.cpp).
int RegisterItem(lua_State* L, GAME::NODE* item)
{
    const REF_PTR<GAME::NODE> held(item);
    Manager(L).RegisterItem(item, ReadString(L, 1), ReadString(L, 2));
    return 0;
}

int RegisterOffScreen(lua_State* L, GAME::NODE_OFFSCREEN* item, const std::string& key)
{
    const REF_PTR<GAME::NODE_OFFSCREEN> held(item);
    Manager(L).RegisterOffScreenItem(item, key);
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
    TestArgumentTypes(L, {TYPE::STRING, TYPE::STRING, TYPE::STRING, TYPE::STRING, TYPE::FLOAT, TYPE::FLOAT});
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
    const REF_PTR<GAME::NODE_PAINT_PANEL> panel(new GAME::NODE_PAINT_PANEL(
        ItemName(L), ReadFloat(L, 3), ReadFloat(L, 4), ReadFloat(L, 5), ReadFloat(L, 6), ItemOwner(L)));
    // A texture refused (with its error line) registers nothing: what the key held stays.
    return panel->HasPaintTexture() ? RegisterItem(L, panel.get()) : 0;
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

int CreateImageWS(lua_State* L)
{
    return RegisterItem(L, new GAME::IMAGE_WS_NODE(ItemName(L), ReadFloat(L, 3), ReadFloat(L, 4), ReadFloat(L, 5),
                                                   ReadFloat(L, 6), ReadFloat(L, 7), ReadFloat(L, 8), ItemOwner(L)));
}

int CreateQuad(lua_State* L)
{
    return RegisterItem(L, new GAME::QUAD_NODE(ItemName(L), ItemOwner(L)));
}

// Fewer than 8 arguments: no crop; 8 or more read the crop from arguments 8 to 11.
int CreateHTMLImage(lua_State* L)
{
    const std::string name = ItemName(L), url = ReadString(L, 3);
    const float width = ReadFloat(L, 4), height = ReadFloat(L, 5);
    const int32_t contentWidth = ReadInt(L, 6), contentHeight = ReadInt(L, 7);
    if (ArgumentCount(L) < 8)
        return RegisterItem(
            L, new GAME::IMAGE_HTML_NODE(name, url, width, height, contentWidth, contentHeight, ItemOwner(L)));
    return RegisterItem(L, new GAME::IMAGE_HTML_NODE(name, url, width, height, contentWidth, contentHeight,
                                                     ReadFloat(L, 8), ReadFloat(L, 9), ReadFloat(L, 10),
                                                     ReadFloat(L, 11), ItemOwner(L)));
}

// The first six arguments' types are tested first, the last first; the playing flags come with 7
// or more arguments, volume and mute with 9 or more.
int CreateVideo(lua_State* L)
{
    TestArgumentTypes(L, {TYPE::STRING, TYPE::STRING, TYPE::STRING, TYPE::FLOAT, TYPE::FLOAT, TYPE::STRING});
    const bool flags = ArgumentCount(L) >= 7, sound = ArgumentCount(L) >= 9;
    return RegisterItem(L, new GAME::VIDEO_NODE(ItemName(L), ReadString(L, 3), ReadFloat(L, 4), ReadFloat(L, 5),
                                                GAME::VideoAlphaMode(ReadString(L, 6), true), ItemOwner(L),
                                                flags && ReadBool(L, 7), flags && ReadBool(L, 8),
                                                sound ? ReadFloat(L, 9) : 1.0f, sound && ReadBool(L, 10)));
}

// --- Charts and lines ---

int CreateLine(lua_State* L)
{
    return RegisterItem(L, new GAME::LINE_NODE(ItemName(L), ReadFloat(L, 3), ReadColor(L, 4), ItemOwner(L)));
}

// A 3D object whose meshes show the chart, empty until slices are added and built.
int CreatePiechart(lua_State* L)
{
    return RegisterItem(L, new GAME::PIECHART_NODE(ItemName(L), ReadString(L, 3), ItemOwner(L)));
}

int CreateTimeline(lua_State* L)
{
    return RegisterItem(L, new GAME::TIMELINE_NODE(ItemName(L), ReadFloat(L, 3), ReadFloat(L, 4), ReadInt(L, 5),
                                                   ReadInt(L, 6), ItemOwner(L)));
}

// --- Off-screen items ---

int CreateOffScreenVideo(lua_State* L)
{
    const std::string name = ReadString(L, 1);
    return RegisterOffScreen(L,
                             new GAME::NODE_OFFSCREEN_VIDEO(
                                 name, ReadString(L, 2), GAME::VideoAlphaMode(ReadString(L, 3), false), ItemOwner(L)),
                             name);
}

// The player reads its file first; without its slide it is dropped and nothing is registered.
int CreateSound(lua_State* L)
{
    const REF_PTR<GAME::NODE_SOUND_PLAYER> player(
        new GAME::NODE_SOUND_PLAYER(ItemName(L), ReadString(L, 3), ReadFloat(L, 4), ReadFloat(L, 5), ReadFloat(L, 6),
                                    ReadBool(L, 7), ReadBool(L, 8), ItemOwner(L)));
    const std::string slideName = ReadString(L, 1);
    const REF_PTR<GAME::SLIDE_NODE> slide(Manager(L).FindSlide(slideName));
    if (!slide)
        return 0;
    slide->AddSoundPlayer(player.get());
    return RegisterOffScreen(L, player.get(), slideName + ItemName(L));
}

// Name, width and height; antialiasing and alpha come together from arguments 4 and 5 when a
// fourth argument is given, else both are off.
int CreateRenderTarget(lua_State* L)
{
    const std::string name = ReadString(L, 1);
    const bool flags = ArgumentCount(L) >= 4;
    const bool antialiased = flags && ReadBool(L, 4);
    const bool alpha = flags && ReadBool(L, 5);
    const REF_PTR<GAME::RENDER_TARGET_NODE> target(
        new GAME::RENDER_TARGET_NODE(name, ReadInt(L, 2), ReadInt(L, 3), alpha, antialiased, ItemOwner(L)));
    // A size refused (with its error line) registers nothing: what the name held stays.
    return target->HasRenderTarget() ? RegisterOffScreen(L, target.get(), name) : 0;
}

// The slide makes the group (replacing one of the name), and the registry finds it under slide
// name followed by group name. Nothing without a slide under the slide's key.
int CreateTransparencyGroup(lua_State* L)
{
    const auto slide = FindSlideOnly(L);
    if (!slide)
        return 0;
    const std::string name = ItemName(L);
    slide->CreateTransparencyGroup(name);
    return RegisterOffScreen(L, slide->GetTransparencyGroup(name), ReadString(L, 1) + name);
}

} // namespace

const TABLE& CreateFunctions()
{
    // clang-format off
    static const TABLE table = {
        Bind<Create3DObject>("Create3DObject"),
        Bind<Create3DSound>("Create3DSound"),
        Bind<CreateButton>("CreateButton"),
        Bind<CreateClipObject>("CreateClipObject"),
        Bind<CreateClipWindow>("CreateClipWindow"),
        Bind<CreateDummy>("CreateDummy"),
        Bind<CreateGradient>("CreateGradient"),
        Bind<CreateHTMLImage>("CreateHTMLImage"),
        Bind<CreateImage>("CreateImage"),
        Bind<CreateImageWS>("CreateImageWS"),
        Bind<CreateLine>("CreateLine"),
        Bind<CreateOffScreenVideo>("CreateOffScreenVideo"),
        Bind<CreatePaintPanel>("CreatePaintPanel"),
        Bind<CreatePicture>("CreatePicture"),
        Bind<CreatePiechart>("CreatePiechart"),
        Bind<CreateQuad>("CreateQuad"),
        Bind<CreateRectangle>("CreateRectangle"),
        Bind<CreateRenderTarget>("CreateRenderTarget"),
        Bind<CreateSmartObject>("CreateSmartObject"),
        Bind<CreateSolid>("CreateSolid"),
        Bind<CreateSound>("CreateSound"),
        Bind<CreateTimeline>("CreateTimeline"),
        Bind<CreateTouchPanel>("CreateTouchPanel"),
        Bind<CreateTransparencyGroup>("CreateTransparencyGroup"),
        Bind<CreateVideo>("CreateVideo"),
    };
    // clang-format on
    return table;
}

} // namespace SCRIPT::API
