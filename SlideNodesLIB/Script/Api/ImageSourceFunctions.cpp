// Image source and skin functions: which image item, video item or render target an extended
// image or a quad shows, the skins of image and button items, and the source getters.
//
// Setting a source looks up the target item first, then the source; the source hands its texture
// over and lists the target among its consumers, then the target records the source. A target of
// another class is still listed but shows nothing. Resetting only makes the target forget its
// source: it keeps the texture it shows, and the source keeps handing it new ones.
#include <lua.hpp>

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/ButtonNode.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/PictureNode.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Nodes/VideoNode.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

// --- Sources ---

// The target (arguments 1 and 2), then the source item of class SOURCE (arguments 3 and 4).
template <class SOURCE, void (SOURCE::*HAND_OVER)(GAME::NODE*)> int SetSourceFromItem(lua_State* L)
{
    const auto target = FindItem(L);
    if (!target)
        return 0;
    if (const auto source = FindItemAs<SOURCE>(L, 3, 4)) {
        (source.get()->*HAND_OVER)(target.get());
        target->SetSourceNode(source.get());
    }
    return 0;
}

int SetImageSourceFromImage(lua_State* L)
{
    return SetSourceFromItem<GAME::IMAGE_NODE, &GAME::IMAGE_NODE::SetQuadSourceFromImage>(L);
}

int SetImageSourceFromVideo(lua_State* L)
{
    return SetSourceFromItem<GAME::VIDEO_NODE, &GAME::VIDEO_NODE::SetQuadSourceFromVideo>(L);
}

int SetImageSourceFromRT(lua_State* L)
{
    const auto target = FindItem(L);
    if (!target)
        return 0;
    if (const auto source = FindRenderTargetArgument(L, 3)) {
        source->SetQuadSourceFromRT(target.get());
        target->SetSourceNode(source.get());
    }
    return 0;
}

int ResetImageSource(lua_State* L)
{
    if (const auto target = FindItem(L))
        target->SetSourceNode(nullptr);
    return 0;
}

// --- Skins ---

// Up to three arguments name a texture the texture section holds by its key; four or more an
// image file and its alpha file.
int AddImageSkin(lua_State* L)
{
    const auto image = FindItemAs<GAME::IMAGE_NODE>(L);
    if (!image)
        return 0;
    if (ArgumentCount(L) <= 3)
        image->AddImageSkinTexcode(ReadString(L, 3));
    else
        image->AddImageSkin(ReadString(L, 3), ReadString(L, 4));
    return 0;
}

int ChangeImageSkin(lua_State* L)
{
    if (const auto image = FindItemAs<GAME::IMAGE_NODE>(L))
        image->ChangeImageSkin(ReadInt(L, 3));
    return 0;
}

int AddButtonSkin(lua_State* L)
{
    if (const auto button = FindItemAs<GAME::BUTTON_NODE>(L))
        button->AddButtonSkin(ReadString(L, 3), ReadString(L, 4));
    return 0;
}

int ChangeButtonSkin(lua_State* L)
{
    if (const auto button = FindItemAs<GAME::BUTTON_NODE>(L))
        button->ChangeButtonSkin(ReadInt(L, 3));
    return 0;
}

// --- Getters ---

int GetSourceAspect(lua_State* L)
{
    const auto item = FindItem(L);
    return PushNumber(L, item ? item->GetSourceAspect() : 0.0f);
}

// The file an image was created from, or a picture's file; empty for other items.
int GetSourcePath(lua_State* L)
{
    const auto item = FindItem(L);
    if (const auto* image = dynamic_cast<const GAME::IMAGE_NODE*>(item.get()))
        return PushString(L, image->ImageFile);
    if (const auto* picture = dynamic_cast<const GAME::PICTURE_NODE*>(item.get()))
        return PushString(L, picture->File);
    return PushString(L, "");
}

int GetSourceTexcode(lua_State* L)
{
    const auto item = FindItem(L);
    if (const auto* image = dynamic_cast<const GAME::IMAGE_NODE*>(item.get()))
        return PushString(L, image->GetSourceTexcode());
    if (const auto* picture = dynamic_cast<const GAME::PICTURE_NODE*>(item.get()))
        return PushString(L, picture->GetSourceTexcode());
    return PushString(L, "");
}

} // namespace

const TABLE& ImageSourceFunctions()
{
    // clang-format off
    static const TABLE table = {
        Bind<AddButtonSkin>("AddButtonSkin"),
        Bind<AddImageSkin>("AddImageSkin"),
        Bind<ChangeButtonSkin>("ChangeButtonSkin"),
        Bind<ChangeImageSkin>("ChangeImageSkin"),
        Bind<GetSourceAspect>("GetSourceAspect"),
        Bind<GetSourcePath>("GetSourcePath"),
        Bind<GetSourceTexcode>("GetSourceTexcode"),
        Bind<ResetImageSource>("ResetImageSource"),
        Bind<ResetImageSource>("ResetQuadSource"),
        Bind<SetImageSourceFromImage>("SetImageSourceFromImage"),
        Bind<SetImageSourceFromImage>("SetQuadSourceFromImage"),
        Bind<SetImageSourceFromRT>("SetImageSourceFromRT"),
        Bind<SetImageSourceFromRT>("SetQuadSourceFromRT"),
        Bind<SetImageSourceFromVideo>("SetImageSourceFromVideo"),
        Bind<SetImageSourceFromVideo>("SetQuadSourceFromVideo"),
    };
    // clang-format on
    return table;
}

} // namespace SCRIPT::API
