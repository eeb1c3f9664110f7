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
    // Transform and motion functions
    "GetAngleX",
    "GetAngleY",
    "GetAngleZ",
    "GetGlobalPositionX",
    "GetGlobalPositionY",
    "GetGlobalPositionZ",
    "GetHeight",
    "GetPositionX",
    "GetPositionY",
    "GetPositionZ",
    "GetScaleX",
    "GetScaleY",
    "GetScaleZ",
    "GetWidth",
    "Move",
    "MoveQuadVertexPosition",
    "MoveQuadVertexTexcoords",
    "RotateLoopXStart",
    "RotateLoopXStop",
    "RotateLoopYStart",
    "RotateLoopYStop",
    "RotateLoopZStart",
    "RotateLoopZStop",
    "RotateX",
    "RotateY",
    "RotateZ",
    "Scale",
    "SetPosition",
    "SetQuadVertexes",
    "SetRotation",
    "SetRotationLoopEnable",
    "SetScale",
    // Colour, transparency and blending functions
    "GetBackColor",
    "GetGradientColor",
    "GetMultColor",
    "GetSavedTransparency",
    "GetSavedTransparencySlide",
    "GetSolidColor",
    "GetTransparency",
    "GetTransparencySlide",
    "SetBackColor",
    "SetBlendFactors",
    "SetColor",
    "SetCullFace",
    "SetMultColor",
    "SetSavedTransparency",
    "SetSavedTransparencySlide",
    "SetTransparency",
    "SetTransparencySlide",
    "UseOpacityMapAsSelectionMask",
    "UsePolygonSelection",
    // Camera, light and environment functions
    "EnableParallelCameraMode",
    "GetCameraAspect",
    "GetCameraPositionX",
    "GetCameraPositionY",
    "GetCameraPositionZ",
    "GetCameraTarget",
    "GetCameraTargetX",
    "GetCameraTargetY",
    "GetCameraTargetZ",
    "InitCameraTarget",
    "IsCameraAspect169",
    "IsCameraAspect43",
    "MoveCamera",
    "MoveCameraToPoint",
    "MoveCameraToSlide",
    "MoveTargetCamera",
    "RotateSun",
    "SetAmbient",
    "SetCameraAspect",
    "SetCameraFOV",
    "SetCameraMaxDist",
    "SetCameraMinDist",
    "SetCameraPosition",
    "SetCameraTarget",
    "SetCameraUpDir",
    "SetEnvObject",
    "SetMinDYBetweenCamAndSlide",
    "SetParallelCameraArea",
    "SetSunColor",
    "SetSunDir",
    // Timer, time-marker and scenario functions
    "BindScenarioStartEvent",
    "BindScenarioStopEvent",
    "GetTimeMarker",
    "IsScenarioPlaying",
    "PlayScenario",
    "RemoveTimeMarker",
    "SetStopScenarioButton",
    "StartIdleTimer",
    "StartRecordScenario",
    "StartTimeMarker",
    "StartTimer",
    "StartTimerWithLimitedCirles",
    "StopIdleTimer",
    "StopRecordScenario",
    "StopScenario",
    "StopTimer",
    "UnbindScenarioStartEvent",
    "UnbindScenarioStopEvent",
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
