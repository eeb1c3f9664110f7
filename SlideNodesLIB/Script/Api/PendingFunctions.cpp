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
