// Crop, mask and tiling functions: which part of a texture layer an item shows, the mask texture
// and its switch, per-axis tiling of either layer, and whether a 3D object's materials take the
// tiling of its layers. The 3D-object names of the mask and tiling functions are bound to the
// same functions: they accept every item these accept.
//
// An item without the state addressed (a crop of a layer it lacks, a mask outside the mask
// family, force tiling outside the 3D objects) is left alone and its getters give zeros.
#include <lua.hpp>

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/ImageBaseNode.h"
#include "SlideNodesLIB/Nodes/MaskBaseNode.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/Obj3DNode.h"
#include "SlideNodesLIB/Nodes/PictureNode.h"
#include "SlideNodesLIB/Nodes/TexcoordAnimation.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

using LAYER = GAME::TEXCOORD_ANIMATION;


LAYER* ImageLayer(GAME::NODE* item, const char* operation)
{
    GAME::IMAGE_BASE_NODE* image = GAME::IMAGE_BASE_NODE::Cast(item, operation);
    return image ? &image->GetImageLayer() : nullptr;
}

LAYER* MaskLayer(GAME::NODE* item, const char* operation)
{
    GAME::MASK_BASE_NODE* masked = GAME::MASK_BASE_NODE::Cast(item, operation);
    return masked ? &masked->GetMaskLayer() : nullptr;
}

// A picture keeps a crop of its own in place of an image layer.
GAME::PICTURE_NODE* AsPicture(GAME::NODE* item)
{
    return item && item->Type == GAME::NODE_TYPE_PICTURE ? dynamic_cast<GAME::PICTURE_NODE*>(item) : nullptr;
}

int PushCrop(lua_State* L, float left, float top, float right, float bottom)
{
    return PushNumber(L, left) + PushNumber(L, top) + PushNumber(L, right) + PushNumber(L, bottom);
}

int PushLayerCrop(lua_State* L, const LAYER* layer)
{
    if (!layer)
        return PushCrop(L, 0.0f, 0.0f, 0.0f, 0.0f);
    return PushCrop(L, layer->CropLeft, layer->CropTop, layer->CropRight, layer->CropBottom);
}

// --- Crops ---

int SetCrop(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    const float left = ReadFloat(L, 3), top = ReadFloat(L, 4), right = ReadFloat(L, 5), bottom = ReadFloat(L, 6);
    if (GAME::PICTURE_NODE* picture = AsPicture(item.get()))
        picture->SetCrop(left, top, right, bottom);
    else if (LAYER* layer = ImageLayer(item.get(), "SetCrop"))
        layer->SetCrop(left, top, right, bottom);
    return 0;
}

int SetCropMask(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    if (LAYER* layer = MaskLayer(item.get(), "SetCropMask"))
        layer->SetCrop(ReadFloat(L, 3), ReadFloat(L, 4), ReadFloat(L, 5), ReadFloat(L, 6));
    return 0;
}

int GetCrop(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    if (const GAME::PICTURE_NODE* picture = AsPicture(item.get())) {
        const GAME::QUAD_TEXCOORDS& crop = picture->GetCrop();
        return PushCrop(L, crop.Left, crop.Top, crop.Right, crop.Bottom);
    }
    return PushLayerCrop(L, ImageLayer(item.get(), "GetCrop"));
}

int GetCropMask(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    return PushLayerCrop(L, MaskLayer(item.get(), "GetCropMask"));
}

int GetBaseCrop(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    const GAME::PICTURE_NODE* picture = AsPicture(item.get());
    return PushNumber(L, picture ? picture->GetBaseCropRight() : 0.0f) +
           PushNumber(L, picture ? picture->GetBaseCropBottom() : 0.0f);
}

// --- Mask ---

int SetMaskEnable(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    if (GAME::MASK_BASE_NODE* masked = GAME::MASK_BASE_NODE::Cast(item.get(), "SetMaskEnable"))
        masked->SetMaskEnable(ReadBool(L, 3));
    return 0;
}

// The mask is switched on first, so a mask the item already names is loaded before the new one
// replaces it; a file already loaded only makes sure the mask is on.
int LoadMask(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    if (GAME::MASK_BASE_NODE* masked = GAME::MASK_BASE_NODE::Cast(item.get(), "LoadMask")) {
        masked->SetMaskEnable(true);
        masked->LoadMask(ReadString(L, 3));
    }
    return 0;
}

int LoadMaskTexcode(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    if (GAME::MASK_BASE_NODE* masked = GAME::MASK_BASE_NODE::Cast(item.get(), "LoadMaskTexcode")) {
        masked->SetMaskEnable(true);
        masked->LoadMaskTexcode(ReadString(L, 3));
    }
    return 0;
}

// --- Tiling ---

int SetTileEnables(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    if (LAYER* layer = ImageLayer(item.get(), "SetTileEnables"))
        layer->SetTileEnables(ReadBool(L, 3), ReadBool(L, 4));
    return 0;
}

int SetTileMaskEnables(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    if (LAYER* layer = MaskLayer(item.get(), "SetTileMaskEnables"))
        layer->SetTileEnables(ReadBool(L, 3), ReadBool(L, 4));
    return 0;
}

template <bool MASK> int SetUseForceTile(lua_State* L)
{
    const REF_PTR<GAME::NODE> item = FindItem(L);
    if (GAME::OBJ3D_NODE* object = GAME::OBJ3D_NODE::Cast(item.get(), "SetUseForceTile"))
        object->SetUseForceTile(ReadBool(L, 3), MASK);
    return 0;
}

} // namespace

const TABLE& CropMaskFunctions()
{
    static const TABLE table = {
        Bind<GetBaseCrop>("GetBaseCrop"),
        Bind<GetCrop>("GetCrop"),
        Bind<GetCropMask>("GetCropMask"),
        Bind<LoadMask>("LoadMask"),
        Bind<LoadMaskTexcode>("LoadMaskTexcode"),
        Bind<SetCrop>("SetCrop"),
        Bind<SetCropMask>("SetCropMask"),
        Bind<SetMaskEnable>("SetMaskEnable"),
        Bind<SetTileEnables>("SetTileEnables"),
        Bind<SetTileMaskEnables>("SetTileMaskEnables"),
        Bind<SetUseForceTile<false>>("SetUseForceTile"),
        Bind<SetUseForceTile<true>>("SetUseForceTileMask"),
        Bind<LoadMask>("Object3DLoadMask"),
        Bind<SetMaskEnable>("Object3DSetMaskEnable"),
        Bind<SetTileEnables>("Object3DSetTiles"),
        Bind<SetTileMaskEnables>("Object3DSetTilesMask"),
    };
    return table;
}

} // namespace SCRIPT::API
