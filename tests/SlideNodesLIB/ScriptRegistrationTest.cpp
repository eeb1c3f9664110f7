// The script API as a fresh state shows it: every name a function, the names that do nothing
// return nothing, the pending ones stop the program naming themselves.
#include <gtest/gtest.h>
#include <iterator>
#include <lua.hpp>
#include <set>
#include <sstream>

#include "ScriptTestState.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "support/FatalCapture.h"

using namespace SCRIPT;
using testing::ExitedWithCode;

namespace {

// Every global name of the script API, written out independently of the registration tables.
const char* const apiNames =
    "ActivateSlide CallSlideFunction CancelDelayedActions ClearSave CreateSlideLinkToCam "
    "CreateSlideR DeactivateAllSlides DeactivateSlide DeleteSlide Freeze FreezeSlide "
    "GetCurrentSlideNumber GetInfoSlidesCount GetNavigationMethod GetSlideNameByNumber "
    "GetSlideNumber GetSlidePositionX GetSlidePositionY GetSlidePositionZ IsSlideActive LoadSlide "
    "SaveSlide SetCurrentSlideNumber SetDefaultAllSlides SetInfoSlidesCount SetNavigationMethod "
    "SetSlideNumber ShiftAllSlides ShiftSlide Unfreeze UnfreezeSlide WasSaved Create3DObject "
    "Create3DSound CreateButton CreateClipObject CreateClipWindow CreateDummy CreateGradient "
    "CreateHTMLImage CreateImage CreateImageWS CreateLine CreateOffScreenVideo CreatePaintPanel "
    "CreatePicture CreatePiechart CreateQuad CreateRectangle CreateRenderTarget CreateSmartObject "
    "CreateSolid CreateSound CreateTimeline CreateTouchPanel CreateTransparencyGroup CreateVideo "
    "CreateNumber CreateNumber2 CreateText2 CreateTextAligned2 CreateText CreateTextAligned "
    "CreateTextEdit2 CreateTextEditAligned2 CreateTextEdit CreateTextEditAligned "
    "ActivateAllSlideItems ActivateSlideItem DeactivateAllSlideItems DeactivateSlideItem "
    "DeleteSlideItem GetChildName GetChildrenCount GetChildType GetType IsActive IsItemExists Link "
    "MoveItemToBegin MoveItemToEnd MoveItemToIndex ReLinking SetDrawLayer SetItemID "
    "SetActivateAction SetDeactivateAction SetEnterAction SetLeaveAction SetMouseDownFunc "
    "SetMouseMoveFunc SetMouseUpFunc SetPressAction SetUpdateFunction SetVideoStartAction "
    "SetVideoStopAction BindKey BindLeftHandSwipe BindMouseLeftClick BindMouseMidClick "
    "BindMouseRightClick BindRightHandSwipe BlockKeyboard BlockKeyboardItem BlockKeyboardSlide "
    "BlockMouse BlockMouseItem BlockMouseSlide DidLeftMouseSwipe EmulateMouseClick "
    "GetLeftMousePressedFrameCount GetSavedMouseCoords GetSwipeVelocity IsLeftMouseButtonDown "
    "IsLeftMouseDoingSwipe IsMouseMoving IsRightMouseButtonDown ProcessMouseMoveEveryFrame "
    "SendCharEvent SendCharEventToItem SendKeyDownEvent SendKeyDownEventToItem SendKeyUpEvent "
    "SendKeyUpEventToItem SetDragEnable SetMinSwipeDistance SetMouseMoveCoef UnbindKey "
    "UnbindLeftHandSwipe UnbindMouseLeftClick UnbindMouseMidClick UnbindMouseRightClick "
    "UnbindRightHandSwipe GetAngleX GetAngleY GetAngleZ GetGlobalPositionX GetGlobalPositionY "
    "GetGlobalPositionZ GetHeight GetPositionX GetPositionY GetPositionZ GetScaleX GetScaleY "
    "GetScaleZ GetWidth Move MoveQuadVertexPosition MoveQuadVertexTexcoords RotateLoopXStart "
    "RotateLoopXStop RotateLoopYStart RotateLoopYStop RotateLoopZStart RotateLoopZStop RotateX "
    "RotateY RotateZ Scale SetPosition SetQuadVertexes SetRotation SetRotationLoopEnable SetScale "
    "GetBackColor GetGradientColor GetMultColor GetSavedTransparency GetSavedTransparencySlide "
    "GetSolidColor GetTransparency GetTransparencySlide SetBackColor SetBlendFactors SetColor "
    "SetCullFace SetMultColor SetSavedTransparency SetSavedTransparencySlide SetTransparency "
    "SetTransparencySlide UseOpacityMapAsSelectionMask UsePolygonSelection "
    "EnableParallelCameraMode GetCameraAspect GetCameraPositionX GetCameraPositionY "
    "GetCameraPositionZ GetCameraTarget GetCameraTargetX GetCameraTargetY GetCameraTargetZ "
    "InitCameraTarget IsCameraAspect169 IsCameraAspect43 MoveCamera MoveCameraToPoint "
    "MoveCameraToSlide MoveTargetCamera RotateSun SetAmbient SetCameraAspect SetCameraFOV "
    "SetCameraMaxDist SetCameraMinDist SetCameraPosition SetCameraTarget SetCameraUpDir "
    "SetEnvObject SetMinDYBetweenCamAndSlide SetParallelCameraArea SetSunColor SetSunDir "
    "BindScenarioStartEvent BindScenarioStopEvent GetTimeMarker IsScenarioPlaying PlayScenario "
    "RemoveTimeMarker SetStopScenarioButton StartIdleTimer StartRecordScenario StartTimeMarker "
    "StartTimer StartTimerWithLimitedCirles StopIdleTimer StopRecordScenario StopScenario "
    "StopTimer UnbindScenarioStartEvent UnbindScenarioStopEvent CreateNumberVar DeleteNumberVar "
    "GetAppearanceDelay GetNumberVar GetText GetTextHeight GetTextWidth GetTextWindowHeight "
    "GetTextWindowWidth SetAlignment SetAppearanceDelay SetFocus SetNumberValue SetNumberVar "
    "SetText SetTextOffset TextAppearanceInit TextAppearanceStart TextAppearanceStop GetShiftSpeed "
    "GetShiftSpeedMask IsAnimationTexcoordEnable IsAnimationTexcoordMaskEnable ResetAnimation "
    "RotateUV RotateUVLoopStart RotateUVLoopStop RotateUVMask RotateUVMaskLoopStart "
    "RotateUVMaskLoopStop SetAnimationTexcoordEnable SetAnimationTexcoordMaskEnable "
    "SetRotateUVMaskPoint SetRotateUVPoint ShiftU ShiftULoopStart ShiftULoopStop ShiftUMask "
    "ShiftUMaskLoopStart ShiftUMaskLoopStop ShiftUV ShiftUVLoopStart ShiftUVLoopStop ShiftUVMask "
    "ShiftUVMaskLoopStart ShiftUVMaskLoopStop ShiftV ShiftVLoopStart ShiftVLoopStop ShiftVMask "
    "ShiftVMaskLoopStart ShiftVMaskLoopStop AddButtonSkin AddImageSkin ChangeButtonSkin "
    "ChangeImageSkin GetSourceAspect GetSourcePath GetSourceTexcode ResetImageSource "
    "ResetQuadSource SetImageSourceFromImage SetQuadSourceFromImage SetImageSourceFromRT "
    "SetQuadSourceFromRT SetImageSourceFromVideo SetQuadSourceFromVideo GetBaseCrop GetCrop "
    "GetCropMask LoadMask LoadMaskTexcode SetCrop SetCropMask SetMaskEnable SetTileEnables "
    "SetTileMaskEnables SetUseForceTile SetUseForceTileMask CalcSlideClipHeight CalcSlideClipWidth "
    "CalcSlideClipWindow DisableClipPlane SetClipBox SetClipPlane SetMaxPointClipBox "
    "SetMinPointClipBox SetSlideClipBox SetSlideClipBoxEnable SetSlideClipPlane "
    "SetSlideMaxPointClipBox SetSlideMinPointClipBox AddCommonUserData AddSlideUserData "
    "AddUserData GetCommonUserData GetSlideUserData GetSlideUserDataString GetSlideUserDataBoolean "
    "GetSlideUserDataColor GetSlideUserDataNumber GetTableColumsCount GetTableNumberData "
    "GetTableNumberMaxData GetTableNumberMinData GetTableRowsCount GetTableStringData "
    "GetTreeNodeChildName GetTreeNodeChildrenCount GetTreeNodeData GetTreeNodeDeep "
    "GetTreeNodeParentName GetUserData GetUserDataString GetUserDataBoolean GetUserDataColor "
    "GetUserDataNumber GetXMLStringData LoadTable LoadTree LoadXLSTable ReloadXLSTable LoadXML "
    "ReloadTable ReloadTree UnloadTable UnloadTree UnloadXML AddItemTransparencyGroup "
    "AddOffScreenAlphaSource CopyMainCameraToRenderTarget DestroyTransparencyGroup "
    "RemoveItemTransparencyGroup RemoveOffScreenAlphaSource RenderAllSlidesToRenderTarget "
    "RenderSlideToRenderTarget SetRenderTargetCamera SetRenderTargetCameraPosition "
    "SetRenderTargetCameraTarget SetRenderTargetClearColor SetTransparencyGroup "
    "ForceUseObject3DAlphaMode Object3DLoadMask Object3DSetMaskEnable Object3DSetTiles "
    "Object3DSetTilesMask Pause3DObjectAnimation Resume3DObjectAnimation Play3DObjectAnimation "
    "SetMultColorObject3D Stop3DObjectAnimation AddBrush ClearPanel EnablePaint SelectBrush "
    "SetBrushColor SetTouchPanelDownFlick SetTouchPanelEnable SetTouchPanelLeftFlick "
    "SetTouchPanelRightFlick SetTouchPanelSettings SetTouchPanelUpFlick ShowPanel AddLinePoint "
    "AddLinePointSource AddPie BuildPiechart ClearPiechart DateToScaleX GetScaleCoef "
    "SetDivisionDay SetDivisionMonth SetDivisionYear SetScaleCoef SetShowDaysScaleCoef "
    "SetUpdateTimelineFunc End EndOffScreen GetOffScreenVideoLength GetOffScreenVideoPosition "
    "GetVideoLength GetVideoPosition GetVideoTexturesEnable GetVideoVolume Home HomeOffScreen "
    "IsReadyForPlay IsVideoMute Next NextOffScreen Play PlayLoop PlayLoopOffScreen Playnext "
    "PlaynextOffScreen PlayOffScreen Previous PreviousOffScreen SetOffScreenVideoPosition "
    "SetOffScreenVideoSource SetVideoMute SetVideoPosition SetVideoSource SetVideoTexturesEnable "
    "SetVideoVolume Stop StopOffScreen End3DSound Home3DSound GetHTMLHeight GetHTMLWidth "
    "GetHTMLZoom GetSoundLength GetSoundPosition Play3DSound PlayLoop3DSound Stop3DSound PlaySound "
    "Set3DSoundConeAngles Set3DSoundConeOutsideVolume Set3DSoundDistance Set3DSoundVelocity "
    "Set3DSoundConeOrientation SetAllowHTMLUpdate SetLoopSound SetSoundPosition SetSoundVolume "
    "SetSoundVolumeAllSounds StopSound EndSound HomeSound ZoomHTMLIn ZoomHTMLOut ResetHTMLZoom "
    "SetHTMLZoom GoBackHTMLImage GoForwardHTMLImage NavigateHTMLImage RefreshHTMLImage "
    "SetDopplerFactor SetHTMLContentSize SetHTMLUrl SetListenerVelocity SetRolloffFactor "
    "StartMakeVideo StopHTMLImage StopMakeVideo atoi DoesExternalFileExist DoesFileExist "
    "DoesInternalFileExist Exit GetAppStatus GetLanguage GetResolutionScaleCoef GetScreenHeight "
    "GetScreenWidth GetTargetScreenHeight GetTargetScreenSize GetTargetScreenWidth GetVoiceOver "
    "IsVideoMakerMode PrintMessage RunDialogShow SetAntialiasingMode SetAppStatus SetDrawFPS "
    "SetDrawPixelPerUnit SetFixedFPSEnable SetFixedFPSLimit SetFullScreenMode SetHz SetLanguage "
    "SetQualityLowTexSizeLim SetQualityMiddleTexSizeLim SetResolutionScaleCoef SetScreenSize "
    "SetSelectionSurfHeight SetSlidesLoadCount SetSoundEnable SetTargetScreenSize SetVoiceOver "
    "SetVSync SetVSyncChange SetWindowFullScreenMode StringToUTF8Hex ";

// What the base library (with coroutine), string and math leave in the global table.
const char* const libraryNames =
    "assert collectgarbage dofile error gcinfo getfenv getmetatable ipairs load loadfile loadstring next "
    "pairs pcall print rawequal rawget rawset select setfenv setmetatable tonumber tostring type unpack "
    "xpcall _G _VERSION coroutine string math";

// Splits the text on whitespace into a set, so a repeated word counts once and an empty text gives
// an empty set; the trailing space in apiNames adds no word.
std::set<std::string> Words(const char* text)
{
    std::istringstream words(text);
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

// Walks the global table with lua_next from a nil key: each step pops the previous key and pushes
// the next key and its value.
std::set<std::string> GlobalNames(lua_State* L)
{
    std::set<std::string> names;
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        // Only string keys are kept, which also means lua_tostring never converts a numeric key in
        // place, which would break the traversal.
        if (lua_type(L, -2) == LUA_TSTRING)
            names.insert(lua_tostring(L, -2));
        // Popping just the value leaves the key on top for the next lua_next call; when lua_next
        // returns 0 it has popped the last key, so the stack ends as it started.
        lua_pop(L, 1);
    }
    return names;
}

// Any global beyond the library names and the API names, or any API name that is missing, makes
// the final set comparison fail.
TEST(ScriptRegistration, EveryApiNameIsAFunctionAndNothingElseIsAdded)
{
    TESTS::SCRIPT_TEST_STATE script;
    const std::set<std::string> api = Words(apiNames);
    // The count of distinct names guards the list itself: a name written twice, or two names run
    // together without a space, lowers it below 518 and stops the test before the per-name checks.
    ASSERT_EQ(api.size(), 518u);
    for (const std::string& name : api) {
        // An unknown name pushes nil, so lua_iscfunction fails and the streamed name marks the
        // entry; the pop keeps the stack balanced across the loop.
        lua_getglobal(script.L, name.c_str());
        EXPECT_TRUE(lua_iscfunction(script.L, -1)) << name;
        lua_pop(script.L, 1);
    }
    // The expected globals are the library names joined with the API names, so the comparison
    // needs both lists to be complete and disjoint in effect.
    std::set<std::string> expected = Words(libraryNames);
    expected.insert(api.begin(), api.end());
    EXPECT_EQ(GlobalNames(script.L), expected);
}

// Every name of a family's table is the global bound to that table's function: no table, and no
// pending name, took it over.
TEST(ScriptRegistration, EveryFamilyNameIsBoundToItsFamilysFunction)
{
    // Each family table is walked, and every entry must both appear in apiNames (count on a set is
    // 0 or 1) and be the exact C function the global holds.
    TESTS::SCRIPT_TEST_STATE script;
    const TABLE* const families[] = {
        &API::ActionFunctions(), &API::ChartFunctions(), &API::CreateFunctions(),    &API::DisplayFunctions(),
        &API::PanelFunctions(),  &API::SlideFunctions(), &API::SoundHtmlFunctions(), &API::TreeFunctions(),
    };
    const std::set<std::string> api = Words(apiNames);
    for (const TABLE* family : families) {
        for (const REGISTRATION& entry : *family) {
            SCOPED_TRACE(entry.GetName());
            EXPECT_EQ(api.count(entry.GetName()), 1u);
            lua_getglobal(script.L, entry.GetName());
            // lua_tocfunction yields null for a value that is not a C function, so a missing
            // global or a name rebound to a different function fails this comparison.
            EXPECT_EQ(lua_tocfunction(script.L, -1), entry.GetFunction());
            lua_pop(script.L, 1);
        }
    }
}

// Twelve names share the one function that reads nothing and does nothing.
TEST(ScriptRegistration, NamesThatDoNothingReturnNothing)
{
    // The reference function is taken from SetHTMLUrl itself, so the check is that all twelve
    // names share one pointer, not that it is any particular function.
    TESTS::SCRIPT_TEST_STATE script;
    const std::set<std::string> names = Words(
        "GoBackHTMLImage GoForwardHTMLImage NavigateHTMLImage RefreshHTMLImage SetDopplerFactor SetHTMLContentSize "
        "SetHTMLUrl SetListenerVelocity SetRolloffFactor StartMakeVideo StopHTMLImage StopMakeVideo");
    ASSERT_EQ(names.size(), 12u);
    lua_getglobal(script.L, "SetHTMLUrl");
    const lua_CFunction doNothing = lua_tocfunction(script.L, -1);
    lua_pop(script.L, 1);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        lua_getglobal(script.L, name.c_str());
        EXPECT_EQ(lua_tocfunction(script.L, -1), doNothing);
        lua_pop(script.L, 1);
        // Three arguments of different types are passed to show they are ignored; select('#')
        // counts every returned value, including nils, so 0 means the function returned nothing at
        // all rather than nil.
        ASSERT_EQ(script.Run("n = select('#', " + name + "('A', 1, true))"), "");
        EXPECT_EQ(script.Number("n"), 0);
    }
}

// EXPECT_EXIT runs each call in a child process, and checks both the exit code and that stderr
// matches the text naming the called function.
TEST(ScriptRegistration, PendingNameStopsTheProgramNamingItself)
{
    TESTS::SCRIPT_TEST_STATE script;
    EXPECT_EXIT(script.Run("GetType('Intro', 'Title')"), ExitedWithCode(FATAL_EXIT_STATUS),
                "GetType: script function not implemented yet");
    EXPECT_EXIT(script.Run("GetTextWidth('Intro', 'Title')"), ExitedWithCode(FATAL_EXIT_STATUS),
                "GetTextWidth: script function not implemented yet");
}

// A function distinct from every registered one, so binding it to an already taken name is a
// conflict.
int Probe(lua_State*)
{
    return 0;
}

TEST(ScriptRegistration, NameBoundToAnotherFunctionIsRefused)
{
    // Registering the SoundHtml family again binds each name to the function it already has, which
    // must pass without a fatal report.
    TESTS::SCRIPT_TEST_STATE script;
    // The same function again is no conflict.
    EXPECT_NO_THROW(RegisterScriptFunctions(script.L, API::SoundHtmlFunctions()));
    // Both a family name and one of the do-nothing names are refused when bound to a different
    // function, and the text ExpectFatal hands back must name the function.
    EXPECT_EQ(TESTS::ExpectFatal([&] { RegisterScriptFunctions(script.L, {Bind<Probe>("ActivateSlide")}); }),
              "script function ActivateSlide registered twice");
    EXPECT_EQ(TESTS::ExpectFatal([&] { RegisterScriptFunctions(script.L, {Bind<Probe>("SetHTMLUrl")}); }),
              "script function SetHTMLUrl registered twice");
}

} // namespace
