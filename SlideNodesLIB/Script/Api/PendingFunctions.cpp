// The script names whose family has not landed yet. Each is a global function, so that scripts
// see the whole API, and calling one stops the program with a fatal report naming it rather than
// failing somewhere later with an undefined global. Families take their names out of this table
// as they land.
#include <lua.hpp>

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"

namespace SCRIPT::API {

namespace {

const char* const pendingNames[] = {
    // Item tree functions
    "ActivateAllSlideItems",
    "ActivateSlideItem",
    "DeactivateAllSlideItems",
    "DeactivateSlideItem",
    "DeleteSlideItem",
    "GetChildName",
    "GetChildrenCount",
    "GetChildType",
    "GetType",
    "IsActive",
    "IsItemExists",
    "MoveItemToBegin",
    "MoveItemToEnd",
    "MoveItemToIndex",
    "ReLinking",
    "SetDrawLayer",
    "SetItemID",
    // Action and callback setters
    "SetActivateAction",
    "SetDeactivateAction",
    "SetEnterAction",
    "SetLeaveAction",
    "SetMouseDownFunc",
    "SetMouseMoveFunc",
    "SetMouseUpFunc",
    "SetUpdateFunction",
    "SetVideoStartAction",
    "SetVideoStopAction",
    // Input binding, blocking and emulation functions
    "BindKey",
    "BindLeftHandSwipe",
    "BindMouseLeftClick",
    "BindMouseMidClick",
    "BindMouseRightClick",
    "BindRightHandSwipe",
    "BlockKeyboard",
    "BlockKeyboardItem",
    "BlockKeyboardSlide",
    "BlockMouse",
    "BlockMouseItem",
    "BlockMouseSlide",
    "DidLeftMouseSwipe",
    "EmulateMouseClick",
    "GetLeftMousePressedFrameCount",
    "GetSavedMouseCoords",
    "GetSwipeVelocity",
    "IsLeftMouseButtonDown",
    "IsLeftMouseDoingSwipe",
    "IsMouseMoving",
    "IsRightMouseButtonDown",
    "ProcessMouseMoveEveryFrame",
    "SendCharEvent",
    "SendCharEventToItem",
    "SendKeyDownEvent",
    "SendKeyDownEventToItem",
    "SendKeyUpEvent",
    "SendKeyUpEventToItem",
    "SetDragEnable",
    "SetMinSwipeDistance",
    "SetMouseMoveCoef",
    "UnbindKey",
    "UnbindLeftHandSwipe",
    "UnbindMouseLeftClick",
    "UnbindMouseMidClick",
    "UnbindMouseRightClick",
    "UnbindRightHandSwipe",
    // Image source and skin functions
    "AddButtonSkin",
    "AddImageSkin",
    "ChangeButtonSkin",
    "ChangeImageSkin",
    "GetSourceAspect",
    "GetSourcePath",
    "GetSourceTexcode",
    "ResetImageSource",
    "ResetQuadSource",
    "SetImageSourceFromImage",
    "SetQuadSourceFromImage",
    "SetImageSourceFromRT",
    "SetQuadSourceFromRT",
    "SetImageSourceFromVideo",
    "SetQuadSourceFromVideo",
    // Render-target and off-screen functions
    "AddItemTransparencyGroup",
    "AddOffScreenAlphaSource",
    "CopyMainCameraToRenderTarget",
    "DestroyTransparencyGroup",
    "RemoveItemTransparencyGroup",
    "RemoveOffScreenAlphaSource",
    "RenderAllSlidesToRenderTarget",
    "RenderSlideToRenderTarget",
    "SetRenderTargetCamera",
    "SetRenderTargetCameraPosition",
    "SetRenderTargetCameraTarget",
    "SetRenderTargetClearColor",
    "SetTransparencyGroup",
    // 3D object functions
    "ForceUseObject3DAlphaMode",
    "Pause3DObjectAnimation",
    "Resume3DObjectAnimation",
    "Play3DObjectAnimation",
    "SetMultColorObject3D",
    "Stop3DObjectAnimation",
    // Video functions
    "End",
    "EndOffScreen",
    "GetOffScreenVideoLength",
    "GetOffScreenVideoPosition",
    "GetVideoLength",
    "GetVideoPosition",
    "GetVideoTexturesEnable",
    "GetVideoVolume",
    "Home",
    "HomeOffScreen",
    "IsReadyForPlay",
    "IsVideoMute",
    "Next",
    "NextOffScreen",
    "Play",
    "PlayLoop",
    "PlayLoopOffScreen",
    "Playnext",
    "PlaynextOffScreen",
    "PlayOffScreen",
    "Previous",
    "PreviousOffScreen",
    "SetOffScreenVideoPosition",
    "SetOffScreenVideoSource",
    "SetVideoMute",
    "SetVideoPosition",
    "SetVideoSource",
    "SetVideoTexturesEnable",
    "SetVideoVolume",
    "Stop",
    "StopOffScreen",
};

// The one function behind every pending name; the name is its upvalue.
int NotImplementedYet(lua_State* L)
{
    FATAL("%s: script function not implemented yet", lua_tostring(L, lua_upvalueindex(1)));
}

} // namespace

void RegisterPendingFunctions(lua_State* L)
{
    for (const char* name : pendingNames) {
        lua_pushstring(L, name);
        RegisterGlobalFunction(L, name, &Guarded<NotImplementedYet>, 1);
    }
}

} // namespace SCRIPT::API
