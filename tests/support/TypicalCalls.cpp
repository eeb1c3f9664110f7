/*
 * Supplies a Lua fixture and a table pairing script API names with sample arguments. The arguments
 * name the slides, items, render target, off-screen video and data files that the fixture's
 * MakeFixture creates or loads. RegisteredScriptNames gathers the names from every API table. The
 * two comparison functions subtract one name list from the other by counting, so each returns
 * empty exactly when the other side covers it. OnItemsOfTheSettingsScript retargets a call's
 * arguments from drawing items to the fixture's quad.
 */
#include "support/TypicalCalls.h"

#include <map>

#include "SlideNodesLIB/Script/Api/ApiTables.h"

namespace TESTS {

namespace {

// The slides have no script files, so the globals their events call are defined here. Data files
// are loaded too, so that the table, tree and document getters have something to read.
const char* const kFixture = R"LUA(function CreateSlide(name) end
function Activate() end
function Deactivate() end
function SetDefaultState() end
function OnAction(id) end

function MakeFixture()
  CreateSlideR('S', 0, 2194, 0)
  CreateSlideR('T', 0, 2194, 0)
  CreateDummy('S', 'dummy')
  Link('S', 'dummy', 'S')
  CreateClipObject('S', 'clip')
  Link('S', 'clip', 'S')
  CreateRectangle('S', 'rect', 200, 100)
  Link('S', 'rect', 'S')
  CreateSmartObject('S', 'smart', 200, 100)
  Link('S', 'smart', 'S')
  CreateClipWindow('S', 'clipwin', -200, -10, -100, 200, 10, 100)
  Link('S', 'clipwin', 'S')
  CreateTouchPanel('S', 'touch', -0.5, -0.5, 1, 1)
  Link('S', 'touch', 'S')
  Create3DObject('S', 'obj3d', FixtureModel or 'models\\cube.slm')
  Link('S', 'obj3d', 'S')
  CreateLine('S', 'line', 3, 0, 255, 0)
  Link('S', 'line', 'S')
  CreateDummy('S', 'p1')
  CreateDummy('S', 'p2')
  SetPosition('S', 'p2', 100, 0, 50)
  AddLinePointSource('S', 'line', 'p1')
  AddLinePointSource('S', 'line', 'p2')
  CreateQuad('S', 'quad')
  SetQuadVertexes('S', 'quad', -100, 100, 0, 0, -100, -100, 0, 1, 100, 100, 1, 0, 100, -100, 1, 1)
  Link('S', 'quad', 'S')
  Create3DSound('S', 'sound3d', 'sounds\\click.wav')
  Link('S', 'sound3d', 'S')
  CreateImage('S', 'image', 'images\\pic.png', '', 300, 200, 0, 0, 1, 1)
  Link('S', 'image', 'S')
  CreatePicture('S', 'picture', 'pics\\red.jpg', 40, 20)
  Link('S', 'picture', 'S')
  CreateSolid('S', 'solid', 50, 50, 0, 128, 255)
  Link('S', 'solid', 'S')
  CreateGradient('S', 'gradient', 80, 40, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255)
  Link('S', 'gradient', 'S')
  CreateButton('S', 'button', 'images\\pic.png', '', 60, 30)
  Link('S', 'button', 'S')
  CreatePaintPanel('S', 'paint', -0.5, 0.5, 1, 1)
  Link('S', 'paint', 'S')
  CreateImageWS('S', 'imagews', 64, 64, 0, 0, 1, 1)
  Link('S', 'imagews', 'S')
  CreateTextEdit('S', 'edit', 'Package Sans', false, false, false, 20, 'regular', 200, 40, 'left', 'center', 'Name', 255, 255, 255)
  Link('S', 'edit', 'S')
  CreateText('S', 'text', 'Package Sans', false, false, false, 20, 'regular', 200, 40, 'left', 'top', 'Hello', 255, 255, 255)
  Link('S', 'text', 'S')
  CreateText2('S', 'text2', 'Package Sans', 'Regular', false, false, 20, 200, 40, 'left', 'top', 1, 255, 255, 255)
  Link('S', 'text2', 'S')
  CreateNumber('S', 'number', 'Package Sans', 'Regular', false, false, 20, 100, 30, 'right', 'center', 255, 255, 255, 0, 0, false, 0, 0, 0, 3.5, 0.5, 1, '', ' pts')
  Link('S', 'number', 'S')
  CreateTimeline('S', 'timeline', 400, 60, 2000, 2010)
  Link('S', 'timeline', 'S')
  CreateHTMLImage('S', 'html', 'about:blank', 100, 80, 256, 256)
  Link('S', 'html', 'S')
  CreateVideo('S', 'video', 'videos\\clip.wmv', 320, 240, '', false, false)
  Link('S', 'video', 'S')
  CreatePiechart('S', 'chart', 'models\\cube.slm')
  Link('S', 'chart', 'S')
  CreateTransparencyGroup('S', 'group')
  CreateSound('S', 'snd', 'sounds\\click.wav', 0, 0, 1, false, false)
  CreateRenderTarget('rt', 32, 32, false, true)
  CreateOffScreenVideo('ov', 'videos\\clip.wmv', 'alpha_in_r_channel')
  LoadTable('data\\table.xml', 't')
  LoadTree('data\\tree.xml', 't')
  LoadXML('data\\doc.xml')
end
)LUA";

// Tree nodes are named by their number in document order: "0" is the root (data "root"), "1"
// and "2" its children ("a", "b"), "3" the child of "2" ("b1").
// Sound files are not in the package: sound items keep their file name and play nothing anyway.
const std::vector<TYPICAL_CALL> kCalls = {
    // --- Actions ---
    {"SetActivateAction", "'S', 'image', 'OnAction'"},
    {"SetDeactivateAction", "'S', 'image', 'OnAction'"},
    {"SetEnterAction", "'S', 'button', 'OnAction'"},
    {"SetLeaveAction", "'S', 'button', 'OnAction'"},
    {"SetMouseDownFunc", "'S', 'OnAction'"},
    {"SetMouseMoveFunc", "'S', 'OnAction'"},
    {"SetMouseUpFunc", "'S', 'OnAction'"},
    {"SetPressAction", "'S', 'button', 'OnAction'"},
    {"SetUpdateFunction", "'S', 'OnAction'"},
    {"SetVideoStartAction", "'S', 'video', 'OnAction'"},
    {"SetVideoStopAction", "'S', 'video', 'OnAction'"},

    // --- Camera, lights, environment ---
    {"EnableParallelCameraMode", "true"},
    {"GetCameraAspect", ""},
    {"GetCameraPositionX", ""},
    {"GetCameraPositionY", ""},
    {"GetCameraPositionZ", ""},
    {"GetCameraTarget", ""},
    {"GetCameraTargetX", ""},
    {"GetCameraTargetY", ""},
    {"GetCameraTargetZ", ""},
    {"InitCameraTarget", "0, 2194, 0"},
    {"IsCameraAspect169", ""},
    {"IsCameraAspect43", ""},
    {"MoveCamera", "100, 0, 50, 100, 2194, 50, 0.5"},
    {"MoveCameraToPoint", "100, 0, 50, 0.5"},
    {"MoveCameraToSlide", "'S', 500, 0.5"},
    {"MoveTargetCamera", "100, 0, 50, 0.5"},
    {"RotateSun", "0, 0, 45, 0.5"},
    {"SetAmbient", "64, 64, 64, 0.5"},
    {"SetCameraAspect", "1.7777778"},
    {"SetCameraFOV", "45"},
    {"SetCameraMaxDist", "10000"},
    {"SetCameraMinDist", "1"},
    {"SetCameraPosition", "100, 0, 50"},
    {"SetCameraTarget", "0, 2194, 0, 0.5"},
    {"SetCameraUpDir", "0, 0, 1"},
    {"SetEnvObject", R"('models\\cube.slm')"},
    {"SetMinDYBetweenCamAndSlide", "500"},
    {"SetParallelCameraArea", "1920, 1080"},
    {"SetSunColor", "255, 240, 200, 0.5"},
    {"SetSunDir", "-0.5, 0.7, -0.5"},

    // --- Chart, timeline, line ---
    {"AddLinePoint", "'S', 'line', 100, 0, 50"},
    {"AddLinePointSource", "'S', 'line', 'dummy'"},
    {"AddPie", "'S', 'chart', 60, 255, 0, 0"},
    {"BuildPiechart", "'S', 'chart'"},
    {"ClearPiechart", "'S', 'chart'"},
    {"DateToScaleX", "'S', 'timeline', 2005, 6, 15"},
    {"GetScaleCoef", "'S', 'timeline'"},
    {"SetDivisionDay", "'S', 'timeline', 0.01, 1, 0, 0, 0, 255"},
    {"SetDivisionMonth", "'S', 'timeline', 0.01, 2, 0, 0, 0, 255"},
    {"SetDivisionYear", "'S', 'timeline', 0.01, 4, 0, 0, 0, 255"},
    {"SetScaleCoef", "'S', 'timeline', 2"},
    {"SetShowDaysScaleCoef", "'S', 'timeline', 4"},
    {"SetUpdateTimelineFunc", "'S', 'timeline', 'OnAction'"},

    // --- Clipping ---
    {"CalcSlideClipHeight", ""},
    {"CalcSlideClipWidth", ""},
    {"CalcSlideClipWindow", ""},
    {"DisableClipPlane", "'S', 'clip', 4"},
    {"SetClipBox", "'S', 'clipwin', -200, 0, -100, 200, 0, 100, 0.5, 0"},
    {"SetClipPlane", "'S', 'clip', 4, 0, 0, 0, 1, 0, 0"},
    {"SetMaxPointClipBox", "'S', 'clipwin', 200, 0, 100, 0.5, 0"},
    {"SetMinPointClipBox", "'S', 'clipwin', -200, 0, -100, 0.5, 0"},
    {"SetSlideClipBox", "'S', -960, 0, -540, 960, 0, 540"},
    {"SetSlideClipBoxEnable", "'S', true"},
    {"SetSlideClipPlane", "'S', 4, 0, 0, 0, 1, 0, 0"},
    {"SetSlideMaxPointClipBox", "'S', 960, 0, 540, 0.5, 0"},
    {"SetSlideMinPointClipBox", "'S', -960, 0, -540, 0.5, 0"},

    // --- Colour, transparency, blending ---
    {"GetBackColor", ""},
    {"GetGradientColor", "'S', 'gradient', 0"},
    {"GetMultColor", "'S', 'image'"},
    {"GetSavedTransparency", "'S', 'image'"},
    {"GetSavedTransparencySlide", "'S'"},
    {"GetSolidColor", "'S', 'solid'"},
    {"GetTransparency", "'S', 'image'"},
    {"GetTransparencySlide", "'S'"},
    {"SetBackColor", "0, 0, 64"},
    {"SetBlendFactors", "'S', 'image', 4, 5"},
    {"SetColor", "'S', 'text', 255, 128, 0"},
    {"SetCullFace", "'S', 'image', 1"},
    {"SetMultColor", "'S', 'image', 255, 128, 128"},
    {"SetSavedTransparency", "'S', 'image', 0.5"},
    {"SetSavedTransparencySlide", "'S', 0.5"},
    {"SetTransparency", "'S', 'image', 0.5, 0.5"},
    {"SetTransparencySlide", "'S', 0.5, 0.5"},
    {"UseOpacityMapAsSelectionMask", "'S', 'image', true"},
    {"UsePolygonSelection", "'S', 'button', false"},

    // --- Item creation: new items beside the fixture's, which stay as they were ---
    {"Create3DObject", R"('S', 'cube', 'models\\cube.slm')"},
    {"Create3DSound", R"('S', 'chime', 'sounds\\chime.wav')"},
    {"CreateButton", R"('S', 'next', 'images\\pic.png', '', 60, 30)"},
    {"CreateClipObject", "'S', 'box'"},
    {"CreateClipWindow", "'S', 'window', -100, -10, -100, 100, 10, 100"},
    {"CreateDummy", "'S', 'anchor'"},
    {"CreateGradient", "'S', 'fade', 80, 40, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255"},
    {"CreateHTMLImage", "'S', 'page', 'about:blank', 100, 80, 256, 256"},
    {"CreateImage", R"('S', 'photo', 'images\\pic.png', '', 300, 200, 0, 0, 1, 1)"},
    {"CreateImageWS", "'S', 'mirror', 64, 64, 0, 0, 1, 1"},
    {"CreateLine", "'S', 'path', 3, 255, 0, 0"},
    {"CreateOffScreenVideo", R"('ov2', 'videos\\clip.wmv', 'alpha_in_g_channel')"},
    {"CreatePaintPanel", "'S', 'canvas', -1, 1, 2, 2"},
    {"CreatePicture", R"('S', 'redpic', 'pics\\red.jpg', 40, 20)"},
    {"CreatePiechart", R"('S', 'pie', 'models\\cube.slm')"},
    {"CreateQuad", "'S', 'card'"},
    {"CreateRectangle", "'S', 'frame', 200, 100"},
    {"CreateRenderTarget", "'rt2', 64, 64, false, true"},
    {"CreateSmartObject", "'S', 'hotspot', 200, 100"},
    {"CreateSolid", "'S', 'backdrop', 50, 50, 0, 128, 255"},
    {"CreateSound", R"('S', 'click', 'sounds\\click.wav', 0, 0, 1, false, true)"},
    {"CreateTimeline", "'S', 'years', 400, 60, 1990, 2020"},
    {"CreateTouchPanel", "'S', 'swipe', -1, -1, 2, 2"},
    {"CreateTransparencyGroup", "'S', 'fading'"},
    {"CreateVideo", R"('S', 'movie', 'videos\\clip.wmv', 320, 240, '', true, false)"},

    // --- Crop, mask, tiling ---
    {"GetBaseCrop", "'S', 'picture'"},
    {"GetCrop", "'S', 'image'"},
    {"GetCropMask", "'S', 'image'"},
    {"LoadMask", R"('S', 'image', 'pics\\red.jpg')"},
    // A key that names no loaded texture is a fatal report: the key is the image's own.
    {"LoadMaskTexcode", "'S', 'text', GetSourceTexcode('S', 'image')"},
    {"SetCrop", "'S', 'image', 0, 0, 0.5, 1"},
    {"SetCropMask", "'S', 'image', 0, 0, 0.5, 1"},
    {"SetMaskEnable", "'S', 'image', true"},
    {"SetTileEnables", "'S', 'image', true, false"},
    {"SetTileMaskEnables", "'S', 'image', true, false"},
    {"SetUseForceTile", "'S', 'obj3d', false"},
    {"SetUseForceTileMask", "'S', 'obj3d', false"},
    {"Object3DLoadMask", R"('S', 'obj3d', 'pics\\red.jpg')"},
    {"Object3DSetMaskEnable", "'S', 'obj3d', true"},
    {"Object3DSetTiles", "'S', 'obj3d', true, true"},
    {"Object3DSetTilesMask", "'S', 'obj3d', true, true"},

    // --- Data tables, trees, documents, user data ---
    {"AddCommonUserData", "'player', 'Anna'"},
    {"AddSlideUserData", "'S', 'color', '255,128,0'"},
    {"AddUserData", "'S', 'image', 'color', '255,128,0'"},
    {"GetCommonUserData", "'player'"},
    {"GetSlideUserData", "'S', 'color'"},
    {"GetSlideUserDataString", "'S', 'color'"},
    {"GetSlideUserDataBoolean", "'S', 'visited'"},
    {"GetSlideUserDataColor", "'S', 'color'"},
    {"GetSlideUserDataNumber", "'S', 'count'"},
    {"GetTableColumsCount", R"('data\\table.xml', 't')"},
    {"GetTableNumberData", R"('data\\table.xml', 't', 0, 1)"},
    {"GetTableNumberMaxData", R"('data\\table.xml', 't')"},
    {"GetTableNumberMinData", R"('data\\table.xml', 't')"},
    {"GetTableRowsCount", R"('data\\table.xml', 't')"},
    {"GetTableStringData", R"('data\\table.xml', 't', 1, 0)"},
    {"GetTreeNodeChildName", R"('data\\tree.xml', 't', '0', 1)"},
    {"GetTreeNodeChildrenCount", R"('data\\tree.xml', 't', '0')"},
    {"GetTreeNodeData", R"('data\\tree.xml', 't', '2', 0)"},
    {"GetTreeNodeDeep", R"('data\\tree.xml', 't', '3')"},
    {"GetTreeNodeParentName", R"('data\\tree.xml', 't', '3')"},
    {"GetUserData", "'S', 'image', 'color'"},
    {"GetUserDataString", "'S', 'image', 'color'"},
    {"GetUserDataBoolean", "'S', 'image', 'visited'"},
    {"GetUserDataColor", "'S', 'image', 'color'"},
    {"GetUserDataNumber", "'S', 'image', 'count'"},
    {"GetXMLStringData", R"('data\\doc.xml', 'book/title')"},
    {"LoadTable", R"('data\\table.xml', 'u')"},
    {"LoadTree", R"('data\\tree.xml', 't')"},
    // A spreadsheet and a sheet, then five numbers: accepted and ignored.
    {"LoadXLSTable", R"('data\\table.xls', 'Sheet1', 0, 0, 2, 3, 0)"},
    {"ReloadXLSTable", R"('data\\table.xls', 'Sheet1', 0, 0, 2, 3, 0)"},
    {"LoadXML", R"('data\\doc.xml')"},
    {"ReloadTable", R"('data\\table.xml', 't')"},
    {"ReloadTree", R"('data\\tree.xml', 't')"},
    {"UnloadTable", R"('data\\table.xml', 'u')"},
    {"UnloadTree", R"('data\\tree.xml', 't')"},
    {"UnloadXML", R"('data\\doc.xml')"},

    // --- Display and application settings ---
    {"atoi", "'42'"},
    {"DoesExternalFileExist", R"('videos\\clip.wmv')"},
    {"DoesFileExist", R"('S', 'image', 'images\\pic.png')"},
    {"DoesInternalFileExist", R"('images\\pic.png')"},
    {"Exit", ""}, // Ends the show: callers skip it.
    {"GetAppStatus", ""},
    {"GetLanguage", ""},
    {"GetResolutionScaleCoef", ""},
    {"GetScreenHeight", ""},
    {"GetScreenWidth", ""},
    {"GetTargetScreenHeight", ""},
    {"GetTargetScreenSize", ""},
    {"GetTargetScreenWidth", ""},
    {"GetVoiceOver", ""},
    {"IsVideoMakerMode", ""},
    {"PrintMessage", "'Slide S is ready'"},
    // True would open the start dialog, and wait for the viewer, when the show starts.
    {"RunDialogShow", "false"},
    {"SetAntialiasingMode", "4"},
    {"SetAppStatus", "1"},
    {"SetDrawFPS", "true"},
    {"SetDrawPixelPerUnit", "1"},
    {"SetFixedFPSEnable", "true"},
    {"SetFixedFPSLimit", "30"},
    {"SetFullScreenMode", "false"},
    {"SetHz", "60"},
    {"SetLanguage", "1"},
    {"SetQualityLowTexSizeLim", "256"},
    {"SetQualityMiddleTexSizeLim", "1024"},
    {"SetResolutionScaleCoef", "1"},
    {"SetScreenSize", "1280, 720"},
    {"SetSelectionSurfHeight", "200"},
    {"SetSlidesLoadCount", "2"},
    {"SetSoundEnable", "true"},
    {"SetTargetScreenSize", "1920, 1080"},
    {"SetVoiceOver", "1"},
    {"SetVSync", "true"},
    {"SetVSyncChange", "true"},
    {"SetWindowFullScreenMode", "false"},
    {"StringToUTF8Hex", "'Tea & Cake'"},

    // --- Image sources and skins ---
    {"AddButtonSkin", R"('S', 'button', 'pics\\red.jpg', '')"},
    // Four arguments: the file form (with three the third would have to be a loaded texture's key).
    {"AddImageSkin", R"('S', 'image', 'pics\\red.jpg', '')"},
    {"ChangeButtonSkin", "'S', 'button', 1"},
    {"ChangeImageSkin", "'S', 'image', 1"},
    {"GetSourceAspect", "'S', 'image'"},
    {"GetSourcePath", "'S', 'image'"},
    {"GetSourceTexcode", "'S', 'image'"},
    {"ResetImageSource", "'S', 'imagews'"},
    {"ResetQuadSource", "'S', 'quad'"},
    {"SetImageSourceFromImage", "'S', 'imagews', 'S', 'image'"},
    {"SetQuadSourceFromImage", "'S', 'quad', 'S', 'image'"},
    {"SetImageSourceFromRT", "'S', 'imagews', 'rt'"},
    {"SetQuadSourceFromRT", "'S', 'quad', 'rt'"},
    {"SetImageSourceFromVideo", "'S', 'imagews', 'S', 'video'"},
    {"SetQuadSourceFromVideo", "'S', 'quad', 'S', 'video'"},

    // --- Input ---
    {"BindKey", "32, 'S', 'OnAction'"},
    {"BindLeftHandSwipe", "'S', 'OnAction'"},
    {"BindMouseLeftClick", "'S', 'OnAction'"},
    {"BindMouseMidClick", "'S', 'OnAction'"},
    {"BindMouseRightClick", "'S', 'OnAction'"},
    {"BindRightHandSwipe", "'S', 'OnAction'"},
    {"BlockKeyboard", "0.5, 0"},
    {"BlockKeyboardItem", "'S', 'edit', 0.5, 0"},
    {"BlockKeyboardSlide", "'S', 0.5, 0"},
    {"BlockMouse", "0.5, 0"},
    {"BlockMouseItem", "'S', 'button', 0.5, 0"},
    {"BlockMouseSlide", "'S', 0.5, 0"},
    {"DidLeftMouseSwipe", ""},
    {"EmulateMouseClick", "'S', 'button'"},
    {"GetLeftMousePressedFrameCount", ""},
    {"GetSavedMouseCoords", "0"},
    {"GetSwipeVelocity", ""},
    {"IsLeftMouseButtonDown", ""},
    {"IsLeftMouseDoingSwipe", ""},
    {"IsMouseMoving", ""},
    {"IsRightMouseButtonDown", ""},
    {"ProcessMouseMoveEveryFrame", "true"},
    {"SendCharEvent", "97"},
    {"SendCharEventToItem", "'S', 'edit', 97"},
    {"SendKeyDownEvent", "39"},
    {"SendKeyDownEventToItem", "'S', 'edit', 39"},
    {"SendKeyUpEvent", "39"},
    {"SendKeyUpEventToItem", "'S', 'edit', 39"},
    {"SetDragEnable", "'S', 'image', true"},
    {"SetMinSwipeDistance", "20"},
    {"SetMouseMoveCoef", "'S', 'timeline', 10"},
    {"UnbindKey", "32"},
    {"UnbindLeftHandSwipe", ""},
    {"UnbindMouseLeftClick", ""},
    {"UnbindMouseMidClick", ""},
    {"UnbindMouseRightClick", ""},
    {"UnbindRightHandSwipe", ""},

    // --- 3D objects: an empty clip name acts on every clip of the model ---
    {"ForceUseObject3DAlphaMode", "'S', 'obj3d', true"},
    {"Pause3DObjectAnimation", "'S', 'obj3d', ''"},
    {"Resume3DObjectAnimation", "'S', 'obj3d', ''"},
    {"Play3DObjectAnimation", "'S', 'obj3d', ''"},
    {"SetMultColorObject3D", "'S', 'obj3d', 'Cube', 255, 128, 0"},
    {"Stop3DObjectAnimation", "'S', 'obj3d', ''"},

    // --- Paint and touch panels ---
    // An image no reader can read would be a fatal report.
    {"AddBrush", R"('S', 'paint', 'round', 'images\\pic.png')"},
    {"ClearPanel", "'S', 'paint'"},
    {"EnablePaint", "'S', 'paint', true"},
    {"SelectBrush", "'S', 'paint', 'round'"},
    {"SetBrushColor", "'S', 'paint', 'round', 255, 0, 0, 255"},
    {"SetTouchPanelDownFlick", "'S', 'touch', 'OnAction'"},
    {"SetTouchPanelEnable", "'S', 'touch', true"},
    {"SetTouchPanelLeftFlick", "'S', 'touch', 'OnAction'"},
    {"SetTouchPanelRightFlick", "'S', 'touch', 'OnAction'"},
    {"SetTouchPanelSettings", "0.5, 0.1"},
    {"SetTouchPanelUpFlick", "'S', 'touch', 'OnAction'"},
    {"ShowPanel", "'S', 'paint', true"},

    // --- Render targets, transparency groups, alpha sources ---
    {"AddItemTransparencyGroup", "'S', 'group', 'image'"},
    {"AddOffScreenAlphaSource", "'S', 'image', 'ov'"},
    {"CopyMainCameraToRenderTarget", "'rt'"},
    {"DestroyTransparencyGroup", "'S', 'group'"},
    {"RemoveItemTransparencyGroup", "'S', 'group', 'image'"},
    {"RemoveOffScreenAlphaSource", "'S', 'image'"},
    {"RenderAllSlidesToRenderTarget", "'rt'"},
    {"RenderSlideToRenderTarget", "'rt', 'S'"},
    {"SetRenderTargetCamera", "'rt', 60, 1, 1, 10000"},
    {"SetRenderTargetCameraPosition", "'rt', 100, 0, 50"},
    {"SetRenderTargetCameraTarget", "'rt', 0, 2194, 0"},
    {"SetRenderTargetClearColor", "'rt', 0, 0, 64"},
    {"SetTransparencyGroup", "'S', 'group', 0.5, 0.5"},

    // --- Slides ---
    {"ActivateSlide", "'T', 0.5"},
    {"CallSlideFunction", "'S', 'OnAction'"},
    {"CancelDelayedActions", "'S', 'image'"},
    {"ClearSave", "'S'"},
    {"CreateSlideLinkToCam", "'L', 0, 2194, 0"},
    {"CreateSlideR", "'U', 2000, 2194, 0"},
    {"DeactivateAllSlides", ""},
    {"DeactivateSlide", "'T'"},
    {"DeleteSlide", "'T'"},
    {"Freeze", "'S', 'image'"},
    {"FreezeSlide", "'S'"},
    {"GetCurrentSlideNumber", ""},
    {"GetInfoSlidesCount", ""},
    {"GetNavigationMethod", ""},
    {"GetSlideNameByNumber", "1"},
    {"GetSlideNumber", "'S'"},
    {"GetSlidePositionX", "'S'"},
    {"GetSlidePositionY", "'S'"},
    {"GetSlidePositionZ", "'S'"},
    {"IsSlideActive", "'S'"},
    {"LoadSlide", "'S'"},
    {"SaveSlide", "'S'"},
    {"SetCurrentSlideNumber", "1"},
    {"SetDefaultAllSlides", ""},
    {"SetInfoSlidesCount", "2"},
    {"SetNavigationMethod", "1"},
    {"SetSlideNumber", "'S', 1"},
    {"ShiftAllSlides", "100, 0, 0, 0.5"},
    {"ShiftSlide", "'S', 100, 0, 0, 0.5"},
    {"Unfreeze", "'S', 'image'"},
    {"UnfreezeSlide", "'S'"},
    {"WasSaved", "'S'"},

    // --- Sound and HTML ---
    {"End3DSound", "'S', 'sound3d'"},
    {"Home3DSound", "'S', 'sound3d'"},
    {"GetHTMLHeight", "'S', 'html'"},
    {"GetHTMLWidth", "'S', 'html'"},
    {"GetHTMLZoom", "'S', 'html'"},
    {"GetSoundLength", "'S', 'snd'"},
    {"GetSoundPosition", "'S', 'snd'"},
    {"Play3DSound", "'S', 'sound3d', 0.5"},
    {"PlayLoop3DSound", "'S', 'sound3d', 0.5"},
    {"Stop3DSound", "'S', 'sound3d'"},
    {"PlaySound", "'S', 'snd', 0.5"},
    {"Set3DSoundConeAngles", "'S', 'sound3d', 90, 180"},
    {"Set3DSoundConeOutsideVolume", "'S', 'sound3d', 0.5"},
    {"Set3DSoundDistance", "'S', 'sound3d', 100, 1000"},
    {"Set3DSoundVelocity", "'S', 'sound3d', 0, 0, 0"},
    {"Set3DSoundConeOrientation", "'S', 'sound3d', 0, 1, 0"},
    {"SetAllowHTMLUpdate", "'S', 'html', true"},
    {"SetLoopSound", "'S', 'snd', true"},
    {"SetSoundPosition", "'S', 'snd', 0.5"},
    {"SetSoundVolume", "'S', 'snd', 0.8, 0.5"},
    {"SetSoundVolumeAllSounds", "0.8, 0.5, 0"},
    {"StopSound", "'S', 'snd'"},
    {"EndSound", "'S', 'snd'"},
    {"HomeSound", "'S', 'snd'"},
    {"ZoomHTMLIn", "'S', 'html'"},
    {"ZoomHTMLOut", "'S', 'html'"},
    {"ResetHTMLZoom", "'S', 'html'"},
    {"SetHTMLZoom", "'S', 'html', 150"},
    {"GoBackHTMLImage", "'S', 'html'"},
    {"GoForwardHTMLImage", "'S', 'html'"},
    {"NavigateHTMLImage", "'S', 'html', 'about:blank'"},
    {"RefreshHTMLImage", "'S', 'html'"},
    {"SetDopplerFactor", "1"},
    {"SetHTMLContentSize", "'S', 'html', 512, 512"},
    {"SetHTMLUrl", "'S', 'html', 'about:blank'"},
    {"SetListenerVelocity", "0, 0, 0"},
    {"SetRolloffFactor", "1"},
    {"StartMakeVideo", ""},
    {"StopHTMLImage", "'S', 'html'"},
    {"StopMakeVideo", ""},

    // --- Texture-coordinate animation: the image layer and the mask layer of "image" ---
    {"GetShiftSpeed", "'S', 'image'"},
    {"GetShiftSpeedMask", "'S', 'image'"},
    {"IsAnimationTexcoordEnable", "'S', 'image'"},
    {"IsAnimationTexcoordMaskEnable", "'S', 'image'"},
    {"ResetAnimation", "'S'"},
    {"RotateUV", "'S', 'image', 45, 0.5"},
    {"RotateUVLoopStart", "'S', 'image', 4"},
    {"RotateUVLoopStop", "'S', 'image'"},
    {"RotateUVMask", "'S', 'image', 45, 0.5"},
    {"RotateUVMaskLoopStart", "'S', 'image', 4"},
    {"RotateUVMaskLoopStop", "'S', 'image'"},
    {"SetAnimationTexcoordEnable", "'S', 'image', true"},
    {"SetAnimationTexcoordMaskEnable", "'S', 'image', true"},
    {"SetRotateUVMaskPoint", "'S', 'image', 0.5, 0.5"},
    {"SetRotateUVPoint", "'S', 'image', 0.5, 0.5"},
    {"ShiftU", "'S', 'image', 0.5, 0.5"},
    {"ShiftULoopStart", "'S', 'image', 1, 10"},
    {"ShiftULoopStop", "'S', 'image'"},
    {"ShiftUMask", "'S', 'image', 0.5, 0.5"},
    {"ShiftUMaskLoopStart", "'S', 'image', 1, 10"},
    {"ShiftUMaskLoopStop", "'S', 'image'"},
    {"ShiftUV", "'S', 'image', 0.5, 0.25, 0.5"},
    {"ShiftUVLoopStart", "'S', 'image', 0.5, 0.25, 1"},
    {"ShiftUVLoopStop", "'S', 'image'"},
    {"ShiftUVMask", "'S', 'image', 0.5, 0.25, 0.5"},
    {"ShiftUVMaskLoopStart", "'S', 'image', 0.5, 0.25, 1"},
    {"ShiftUVMaskLoopStop", "'S', 'image'"},
    {"ShiftV", "'S', 'image', 0.5, 0.5"},
    {"ShiftVLoopStart", "'S', 'image', 1, 10"},
    {"ShiftVLoopStop", "'S', 'image'"},
    {"ShiftVMask", "'S', 'image', 0.5, 0.5"},
    {"ShiftVMaskLoopStart", "'S', 'image', 1, 10"},
    {"ShiftVMaskLoopStop", "'S', 'image'"},

    // --- Text and number creation ---
    {"CreateNumber", "'S', 'score', 'Package Sans', 'Regular', false, false, 20, 100, 30, 'right', 'center', 255, 255, "
                     "255, 0, 0, false, 0, 0, 0, 0, 0.1, 0, '', ' pts'"},
    {"CreateNumber2", "'S', 'score2', 'Package Sans', 'Regular', false, false, 20, 100, 30, 'right', 'center', 255, "
                      "255, 255, 0, 0, false, 0, 0, 0, 0, 0.1, 0, 1, 2"},
    {"CreateText", "'S', 'title', 'Package Sans', false, false, false, 24, 'regular', 300, 40, 'center', 'top', "
                   "'Title', 255, 255, 255"},
    {"CreateTextAligned", "'S', 'note', 'Package Sans', false, false, false, 16, 'regular', 300, 80, 'justify', "
                          "'bottom', 'A longer note', 255, 255, 255, 0, 2"},
    {"CreateText2", "'S', 'caption', 'Package Sans', 'Regular', false, false, 20, 200, 40, 'left', 'top', 1, 255, "
                    "255, 255"},
    {"CreateTextAligned2", "'S', 'caption2', 'Package Sans', 'Regular', false, false, 20, 200, 40, 'right', "
                           "'bottom', 2, 255, 255, 255, 0, 2"},
    {"CreateTextEdit", "'S', 'field', 'Package Sans', false, false, false, 20, 'regular', 200, 40, 'left', 'center', "
                       "'Your name', 0, 0, 0"},
    {"CreateTextEditAligned", "'S', 'field2', 'Package Sans', false, false, false, 20, 'regular', 200, 40, 'left', "
                              "'center', '', 0, 0, 0, 0, 0, true, 200, 40, 0, true"},
    {"CreateTextEdit2", "'S', 'field3', 'Package Sans', 'Regular', false, false, 20, 200, 40, 'left', 'center', 1, 0, "
                        "0, 0"},
    {"CreateTextEditAligned2", "'S', 'field4', 'Package Sans', 'Regular', false, false, 20, 200, 40, 'left', "
                               "'center', 2, 0, 0, 0, 0, 0, true, 200, 40, 0, true"},

    // --- Texts, numbers, number variables ---
    {"CreateNumberVar", "'score', 0"},
    {"DeleteNumberVar", "'score'"},
    {"GetAppearanceDelay", "'S'"},
    {"GetNumberVar", "'score'"},
    {"GetText", "'S', 'text'"},
    {"GetTextHeight", "'S', 'text'"},
    {"GetTextWidth", "'S', 'text'"},
    {"GetTextWidth", "'S', 'text'"},
    {"GetTextWindowHeight", "'S', 'text'"},
    {"GetTextWindowWidth", "'S', 'text'"},
    // An unknown keyword would be a fatal report.
    {"SetAlignment", "'S', 'text', 'center'"},
    {"SetAppearanceDelay", "'S', 0.5"},
    {"SetFocus", "'S', 'edit', true"},
    {"SetNumberValue", "'S', 'number', 42, 0.5, 0"},
    {"SetNumberVar", "'score', 10"},
    {"SetText", "'S', 'text', 'Hello again'"},
    {"SetTextOffset", "'S', 'text', 10"},
    {"TextAppearanceInit", "'S', 'text', 0, 0.5"},
    {"TextAppearanceStart", "'S', 'text', 0"},
    {"TextAppearanceStop", "'S', 'text'"},

    // --- Timers, time markers, scenarios ---
    {"BindScenarioStartEvent", "'S', 'OnAction'"},
    {"BindScenarioStopEvent", "'S', 'OnAction'"},
    {"GetTimeMarker", "'intro'"},
    {"IsScenarioPlaying", ""},
    {"PlayScenario", "'demo'"},
    {"RemoveTimeMarker", "'intro'"},
    {"SetStopScenarioButton", "'S', 'button'"},
    {"StartIdleTimer", "'S', 'OnAction', 30"},
    {"StartRecordScenario", "'demo'"},
    {"StartTimeMarker", "'intro', 5"},
    {"StartTimer", "'S', 'OnAction', 0.5"},
    {"StartTimerWithLimitedCirles", "'S', 'OnAction', 0.5, 3"},
    {"StopIdleTimer", ""},
    // After StartRecordScenario it writes "scenarios/demo" beside the package (a disk that refuses
    // is a fatal report).
    {"StopRecordScenario", ""},
    {"StopScenario", ""},
    {"StopTimer", "'S', 'OnAction'"},
    {"UnbindScenarioStartEvent", ""},
    {"UnbindScenarioStopEvent", ""},

    // --- Transforms ---
    {"GetAngleX", "'S', 'image'"},
    {"GetAngleY", "'S', 'image'"},
    {"GetAngleZ", "'S', 'image'"},
    {"GetGlobalPositionX", "'S', 'image'"},
    {"GetGlobalPositionY", "'S', 'image'"},
    {"GetGlobalPositionZ", "'S', 'image'"},
    {"GetHeight", "'S', 'image'"},
    {"GetPositionX", "'S', 'image'"},
    {"GetPositionY", "'S', 'image'"},
    {"GetPositionZ", "'S', 'image'"},
    {"GetScaleX", "'S', 'image'"},
    {"GetScaleY", "'S', 'image'"},
    {"GetScaleZ", "'S', 'image'"},
    {"GetWidth", "'S', 'image'"},
    {"Move", "'S', 'image', 100, 0, 200, 0.5"},
    {"MoveQuadVertexPosition", "'S', 'quad', 2, 150, 150, 0.5"},
    {"MoveQuadVertexTexcoords", "'S', 'quad', 2, 0.5, 0, 0.5"},
    {"RotateLoopXStart", "'S', 'obj3d', 4"},
    {"RotateLoopXStop", "'S', 'obj3d'"},
    {"RotateLoopYStart", "'S', 'obj3d', 4"},
    {"RotateLoopYStop", "'S', 'obj3d'"},
    {"RotateLoopZStart", "'S', 'obj3d', 4"},
    {"RotateLoopZStop", "'S', 'obj3d'"},
    {"RotateX", "'S', 'obj3d', 90, 0.5"},
    {"RotateY", "'S', 'obj3d', 90, 0.5"},
    {"RotateZ", "'S', 'obj3d', 90, 0.5"},
    {"Scale", "'S', 'image', 2, 2, 2, 0.5"},
    {"SetPosition", "'S', 'image', 100, 0, 200"},
    {"SetQuadVertexes", "'S', 'quad', -100, 100, 0, 0, -100, -100, 0, 1, 100, 100, 1, 0, 100, -100, 1, 1"},
    {"SetRotation", "'S', 'obj3d', 0, 0, 45"},
    {"SetRotationLoopEnable", "'S', 'obj3d', true"},
    {"SetScale", "'S', 'image', 2, 2, 2"},

    // --- Item tree ---
    {"ActivateAllSlideItems", "'S'"},
    {"ActivateSlideItem", "'S', 'image'"},
    {"DeactivateAllSlideItems", "'S'"},
    {"DeactivateSlideItem", "'S', 'image'"},
    {"DeleteSlideItem", "'S', 'smart'"},
    {"GetChildName", "'S', 'S', 0"},
    {"GetChildrenCount", "'S', 'S'"},
    {"GetChildType", "'S', 'S', 0"},
    {"GetType", "'S', 'image'"},
    {"IsActive", "'S', 'image'"},
    {"IsItemExists", "'S', 'image'"},
    {"Link", "'S', 'p1', 'S'"},
    {"MoveItemToBegin", "'S', 'image'"},
    {"MoveItemToEnd", "'S', 'image'"},
    {"MoveItemToIndex", "'S', 'image', 2"},
    {"ReLinking", "'S', 'rect', 'clip', 0"},
    {"SetDrawLayer", "'S', 'image', 1, 0.5"},
    {"SetItemID", "'S', 'button', 5"},

    // --- Video ---
    {"End", "'S', 'video'"},
    {"EndOffScreen", "'ov'"},
    {"GetOffScreenVideoLength", "'ov'"},
    {"GetOffScreenVideoPosition", "'ov'"},
    {"GetVideoLength", "'S', 'video'"},
    {"GetVideoPosition", "'S', 'video'"},
    {"GetVideoTexturesEnable", ""},
    {"GetVideoVolume", "'S', 'video'"},
    {"Home", "'S', 'video'"},
    {"HomeOffScreen", "'ov'"},
    {"IsReadyForPlay", "'S', 'video'"},
    {"IsVideoMute", "'S', 'video'"},
    {"Next", "'S', 'video'"},
    {"NextOffScreen", "'ov'"},
    {"Play", "'S', 'video', 0.5"},
    {"PlayLoop", "'S', 'video', 0.5"},
    {"PlayLoopOffScreen", "'ov', 0.5"},
    {"Playnext", "'S', 'video'"},
    {"PlaynextOffScreen", "'ov'"},
    {"PlayOffScreen", "'ov', 0.5"},
    {"Previous", "'S', 'video'"},
    {"PreviousOffScreen", "'ov'"},
    {"SetOffScreenVideoPosition", "'ov', 50"},
    {"SetOffScreenVideoSource", R"('ov', 'videos\\clip.wmv')"},
    {"SetVideoMute", "'S', 'video', true"},
    {"SetVideoPosition", "'S', 'video', 50"},
    {"SetVideoSource", R"('S', 'video', 'videos\\clip.wmv')"},
    {"SetVideoTexturesEnable", "true"},
    {"SetVideoVolume", "'S', 'video', 0.5"},
    {"Stop", "'S', 'video'"},
    {"StopOffScreen", "'ov'"},
};

// The names of `from` left over once each name of `against` has taken away one equal name.
std::vector<std::string> Surplus(const std::vector<std::string>& from, const std::vector<std::string>& against)
{
    // This counts each name of against. map::operator[] starts an absent name at zero.
    std::map<std::string, int> available;
    for (const std::string& name : against)
        ++available[name];
    std::vector<std::string> surplus;
    // The walk follows from in order, so the surplus keeps from's order and its repeats. For
    // example, from {a, a, b} against {a, c}: the first a uses up the one a, the second a and b
    // become surplus, and the unused c is never reported.
    for (const std::string& name : from) {
        // operator[] inserts a zero count for a name that against lacks, so that name falls to the
        // surplus branch.
        int& left = available[name];
        if (left > 0)
            --left;
        else
            surplus.push_back(name);
    }
    return surplus;
}

std::vector<std::string> TypicalCallNames()
{
    // Names come in table order with duplicates kept, so a name listed twice counts twice in
    // Surplus.
    std::vector<std::string> names;
    for (const TYPICAL_CALL& call : kCalls)
        names.push_back(call.Name);
    return names;
}

} // namespace

const std::vector<TYPICAL_CALL>& TypicalCalls()
{
    // The static table is returned by reference, and it lives for the whole run. When entries run
    // in table order, each sees the effects of earlier ones. LoadTable of 'u' precedes UnloadTable
    // of 'u', DeactivateSlide of 'T' precedes DeleteSlide of 'T', and StartRecordScenario precedes
    // StopRecordScenario.
    return kCalls;
}

const char* TypicalFixtureScript()
{
    // The fixture defines the slide event handlers and OnAction as empty functions, and defines
    // MakeFixture, but calls none of them. The sample arguments' names exist only once MakeFixture
    // has run. It creates slides S and T and links most items under S, but p1, p2, the
    // transparency group and the sound are left unlinked. It also creates render target 'rt' and
    // off-screen video 'ov', and loads table 't', tree 't' and the XML document.
    return kFixture;
}

// This is a Lua assignment to the global FixtureModel. Run before MakeFixture, it replaces the
// cube model that Create3DObject falls back to through "FixtureModel or". Each backslash is
// doubled twice, once for C++ and once for the Lua string, which leaves a single backslash in the
// path.
const char* const SETTINGS_FIXTURE_MODEL = "FixtureModel = 'models\\\\none.slm'\n";

// Rewrites a call's arguments so that every quoted drawing-item name in the list becomes 'quad',
// leaving slide names, file paths and numbers as they are. For example, "'S', 'imagews', 'S',
// 'image'" becomes "'S', 'quad', 'S', 'quad'". Empty arguments come back empty.
std::string OnItemsOfTheSettingsScript(const TYPICAL_CALL& call)
{
    // Names outside this list, such as 'dummy', 'obj3d' or 'line', pass through unchanged.
    static const char* const drawingItems[] = {"image",    "imagews", "picture", "solid", "gradient",
                                               "button",   "text",    "text2",   "edit",  "number",
                                               "timeline", "html",    "video",   "chart", "paint"};
    // The function works on a copy, so the table's entry is never changed.
    std::string arguments = call.Arguments;
    for (const char* item : drawingItems) {
        // Matching with the quotes means 'text' does not match inside 'text2' and 'image' does not
        // match inside 'imagews', so the list's order does not matter.
        const std::string quoted = std::string("'") + item + "'";
        // The search resumes at the replaced position. 'quad' is not in the list, so the new text
        // is never matched again and the loop ends; several occurrences of one name are all
        // replaced.
        for (size_t at = arguments.find(quoted); at != std::string::npos; at = arguments.find(quoted, at))
            arguments.replace(at, quoted.size(), "'quad'");
    }
    return arguments;
}

// Collects every registration of every table from SCRIPT::API::AllTables, in table order. A name
// registered in two tables appears twice, and each copy needs its own sample call to leave no
// surplus.
std::vector<std::string> RegisteredScriptNames()
{
    std::vector<std::string> names;
    for (const SCRIPT::TABLE* table : SCRIPT::API::AllTables())
        for (const SCRIPT::REGISTRATION& entry : *table)
            names.push_back(entry.GetName());
    return names;
}

// Returns the registered names left after each sample-call name removes one match, in registration
// order. These are the functions that still lack a sample call, and the result is empty when every
// one is covered.
std::vector<std::string> RegisteredNamesWithoutTypicalCall(const std::vector<std::string>& registered)
{
    return Surplus(registered, TypicalCallNames());
}

// This is the reverse subtraction: sample-call names with no registration left to match, such as a
// misspelt name, in table order.
std::vector<std::string> TypicalCallsNotRegistered(const std::vector<std::string>& registered)
{
    return Surplus(TypicalCallNames(), registered);
}

} // namespace TESTS
