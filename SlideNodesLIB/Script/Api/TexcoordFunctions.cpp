// Texture-coordinate animation functions: shifts, shift loops, rotations and rotation loops of an
// item's texture layers, their pivot and switch, and the restart of a slide's loops.
//
// Each function comes in two forms over one body: the plain name acts on the image layer (image
// family only), the "Mask" name on the mask layer (every mask-family item). An item without the
// layer is treated as a missing one.
#include <cmath>
#include <lua.hpp>

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/ImageBaseNode.h"
#include "SlideNodesLIB/Nodes/MaskBaseNode.h"
#include "SlideNodesLIB/Nodes/TexcoordAnimation.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

using LAYER = GAME::TEXCOORD_ANIMATION;
using LAYER_OF = LAYER* (*)(GAME::NODE* item);

constexpr const char* OPERATION = "texture-coordinate animation";

LAYER* ImageLayer(GAME::NODE* item)
{
    GAME::IMAGE_BASE_NODE* image = GAME::IMAGE_BASE_NODE::Cast(item, OPERATION);
    return image ? &image->GetImageLayer() : nullptr;
}

LAYER* MaskLayer(GAME::NODE* item)
{
    GAME::MASK_BASE_NODE* masked = GAME::MASK_BASE_NODE::Cast(item, OPERATION);
    return masked ? &masked->GetMaskLayer() : nullptr;
}

// The layer of the item named by arguments 1 and 2; the item is held by `held` for the call.
template <LAYER_OF LAYER_FOR> LAYER* FindLayer(lua_State* L, REF_PTR<GAME::NODE>& held)
{
    held = FindItem(L);
    return LAYER_FOR(held.get());
}

// A shift moves the picture by the amount: the offset goes to minus the amount, negated before
// it is narrowed to a float.
float Target(lua_State* L, int index)
{
    return NumberToFloat(-lua_tonumber(L, index));
}

// Degrees to radians in double precision, then stored as a float.
float Radians(lua_State* L, int index)
{
    return NumberToFloat(lua_tonumber(L, index) * M_PI / 180.0);
}

// --- Shifts and rotation over a time ---

template <LAYER_OF LAYER_FOR> int ShiftU(lua_State* L)
{
    REF_PTR<GAME::NODE> held;
    if (LAYER* layer = FindLayer<LAYER_FOR>(L, held))
        layer->ShiftU(ReadFloat(L, 4), Target(L, 3), ReadOptionalFloat(L, 5, 0.0f));
    return 0;
}

template <LAYER_OF LAYER_FOR> int ShiftV(lua_State* L)
{
    REF_PTR<GAME::NODE> held;
    if (LAYER* layer = FindLayer<LAYER_FOR>(L, held))
        layer->ShiftV(ReadFloat(L, 4), Target(L, 3), ReadOptionalFloat(L, 5, 0.0f));
    return 0;
}

template <LAYER_OF LAYER_FOR> int ShiftUV(lua_State* L)
{
    REF_PTR<GAME::NODE> held;
    if (LAYER* layer = FindLayer<LAYER_FOR>(L, held))
        layer->ShiftUV(ReadFloat(L, 5), Target(L, 3), Target(L, 4), ReadOptionalFloat(L, 6, 0.0f));
    return 0;
}

template <LAYER_OF LAYER_FOR> int RotateUV(lua_State* L)
{
    REF_PTR<GAME::NODE> held;
    if (LAYER* layer = FindLayer<LAYER_FOR>(L, held))
        layer->RotateUV(ReadFloat(L, 4), Radians(L, 3), ReadOptionalFloat(L, 5, 0.0f));
    return 0;
}

// --- Loops ---

template <LAYER_OF LAYER_FOR> int ShiftULoopStart(lua_State* L)
{
    REF_PTR<GAME::NODE> held;
    if (LAYER* layer = FindLayer<LAYER_FOR>(L, held))
        layer->ShiftULoopStart(ReadFloat(L, 4), Target(L, 3));
    return 0;
}

template <LAYER_OF LAYER_FOR> int ShiftVLoopStart(lua_State* L)
{
    REF_PTR<GAME::NODE> held;
    if (LAYER* layer = FindLayer<LAYER_FOR>(L, held))
        layer->ShiftVLoopStart(ReadFloat(L, 4), Target(L, 3));
    return 0;
}

template <LAYER_OF LAYER_FOR> int ShiftUVLoopStart(lua_State* L)
{
    REF_PTR<GAME::NODE> held;
    if (LAYER* layer = FindLayer<LAYER_FOR>(L, held))
        layer->ShiftUVLoopStart(ReadFloat(L, 5), Target(L, 3), Target(L, 4));
    return 0;
}

template <LAYER_OF LAYER_FOR> int RotateUVLoopStart(lua_State* L)
{
    REF_PTR<GAME::NODE> held;
    if (LAYER* layer = FindLayer<LAYER_FOR>(L, held))
        layer->RotateUVLoopStart(ReadFloat(L, 3));
    return 0;
}

// The operations without arguments: the loop stops.
template <LAYER_OF LAYER_FOR, void (LAYER::*STOP)()> int LoopStop(lua_State* L)
{
    REF_PTR<GAME::NODE> held;
    if (LAYER* layer = FindLayer<LAYER_FOR>(L, held))
        (layer->*STOP)();
    return 0;
}

// --- Pivot, switch and speeds ---

template <LAYER_OF LAYER_FOR> int SetRotateUVPoint(lua_State* L)
{
    REF_PTR<GAME::NODE> held;
    if (LAYER* layer = FindLayer<LAYER_FOR>(L, held))
        layer->SetPivot(ReadFloat(L, 3), ReadFloat(L, 4));
    return 0;
}

template <LAYER_OF LAYER_FOR> int SetAnimationTexcoordEnable(lua_State* L)
{
    REF_PTR<GAME::NODE> held;
    if (LAYER* layer = FindLayer<LAYER_FOR>(L, held))
        layer->SetAnimationTexcoordEnable(ReadBool(L, 3));
    return 0;
}

template <LAYER_OF LAYER_FOR> int IsAnimationTexcoordEnable(lua_State* L)
{
    REF_PTR<GAME::NODE> held;
    const LAYER* layer = FindLayer<LAYER_FOR>(L, held);
    return PushBool(L, layer && layer->IsAnimationTexcoordEnable());
}

// The amounts last given to the loop starts: minus the stored changes.
template <LAYER_OF LAYER_FOR> int GetShiftSpeed(lua_State* L)
{
    REF_PTR<GAME::NODE> held;
    const LAYER* layer = FindLayer<LAYER_FOR>(L, held);
    return PushNumber(L, layer ? -layer->ULoopDistance : 0.0f) + PushNumber(L, layer ? -layer->VLoopDistance : 0.0f);
}

// The slide and every item below it restart their continuous animations.
int ResetAnimation(lua_State* L)
{
    if (const REF_PTR<GAME::NODE> slide = FindSlide(L))
        slide->ResetAnimation();
    return 0;
}

} // namespace

const TABLE& TexcoordFunctions()
{
    static const TABLE table = {
        Bind<GetShiftSpeed<ImageLayer>>("GetShiftSpeed"),
        Bind<GetShiftSpeed<MaskLayer>>("GetShiftSpeedMask"),
        Bind<IsAnimationTexcoordEnable<ImageLayer>>("IsAnimationTexcoordEnable"),
        Bind<IsAnimationTexcoordEnable<MaskLayer>>("IsAnimationTexcoordMaskEnable"),
        Bind<ResetAnimation>("ResetAnimation"),
        Bind<RotateUV<ImageLayer>>("RotateUV"),
        Bind<RotateUVLoopStart<ImageLayer>>("RotateUVLoopStart"),
        Bind<LoopStop<ImageLayer, &LAYER::RotateUVLoopStop>>("RotateUVLoopStop"),
        Bind<RotateUV<MaskLayer>>("RotateUVMask"),
        Bind<RotateUVLoopStart<MaskLayer>>("RotateUVMaskLoopStart"),
        Bind<LoopStop<MaskLayer, &LAYER::RotateUVLoopStop>>("RotateUVMaskLoopStop"),
        Bind<SetAnimationTexcoordEnable<ImageLayer>>("SetAnimationTexcoordEnable"),
        Bind<SetAnimationTexcoordEnable<MaskLayer>>("SetAnimationTexcoordMaskEnable"),
        Bind<SetRotateUVPoint<MaskLayer>>("SetRotateUVMaskPoint"),
        Bind<SetRotateUVPoint<ImageLayer>>("SetRotateUVPoint"),
        Bind<ShiftU<ImageLayer>>("ShiftU"),
        Bind<ShiftULoopStart<ImageLayer>>("ShiftULoopStart"),
        Bind<LoopStop<ImageLayer, &LAYER::ShiftULoopStop>>("ShiftULoopStop"),
        Bind<ShiftU<MaskLayer>>("ShiftUMask"),
        Bind<ShiftULoopStart<MaskLayer>>("ShiftUMaskLoopStart"),
        Bind<LoopStop<MaskLayer, &LAYER::ShiftULoopStop>>("ShiftUMaskLoopStop"),
        Bind<ShiftUV<ImageLayer>>("ShiftUV"),
        Bind<ShiftUVLoopStart<ImageLayer>>("ShiftUVLoopStart"),
        Bind<LoopStop<ImageLayer, &LAYER::ShiftUVLoopStop>>("ShiftUVLoopStop"),
        Bind<ShiftUV<MaskLayer>>("ShiftUVMask"),
        Bind<ShiftUVLoopStart<MaskLayer>>("ShiftUVMaskLoopStart"),
        Bind<LoopStop<MaskLayer, &LAYER::ShiftUVLoopStop>>("ShiftUVMaskLoopStop"),
        Bind<ShiftV<ImageLayer>>("ShiftV"),
        Bind<ShiftVLoopStart<ImageLayer>>("ShiftVLoopStart"),
        Bind<LoopStop<ImageLayer, &LAYER::ShiftVLoopStop>>("ShiftVLoopStop"),
        Bind<ShiftV<MaskLayer>>("ShiftVMask"),
        Bind<ShiftVLoopStart<MaskLayer>>("ShiftVMaskLoopStart"),
        Bind<LoopStop<MaskLayer, &LAYER::ShiftVLoopStop>>("ShiftVMaskLoopStop"),
    };
    return table;
}

} // namespace SCRIPT::API
