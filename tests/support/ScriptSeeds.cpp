#include "support/ScriptSeeds.h"

#include <utility>

#include "support/ScriptHarness.h"
#include "support/TypicalCalls.h"

namespace TESTS {

namespace {

// --- Presentations ---

const char* const kSlides = R"(dofile("scripts\\slides\\common.lua")
SetBackColor(6, 8, 28)
SetMinDYBetweenCamAndSlide(2194)
CreateSlideR("S", 0, 2194, 0)
CreateImage("S", "background", "images\\pic.png", "", 1300, 732, 0, 0, 1, 1)
Link("S", "background", "S")
CreateText("S", "title", "Arial", false, false, false, 80, "bold", 1280, 120, "center", "center", "Orvanta",
           236, 240, 255)
Link("S", "title", "S")
SetPosition("S", "title", 0, 0, 80)
SetTransparency("S", "title", 0, 0)
SetTransparency("S", "title", 1, 1.2, 0.3)
Move("S", "title", 0, 0, 160, 1.4, 0.3, 1, 2)
SetScale("S", "background", 0.5, 0.5, 0.5)
Scale("S", "background", 1, 1, 1, 1.0, 1.4)
RotateLoopYStart("S", "background", 90)
CreateButton("S", "next", "images\\pic.png", "", 200, 100)
Link("S", "next", "S")
SetPressAction("S", "next", "OnPress")
BindKey(0x27, "S", "OnPress")
StartTimer("S", "OnPress", 5.5)
StopTimer("S", "OnPress")
MoveCameraToSlide("S", 700, 1.8)
ActivateSlide("S")
PrintMessage("built " .. tostring(Helper(21)))
)";

// Every text family, on the installed face ("Arial") and the package's ("Package Sans"), with the
// texts of the text table (IDs 1 and 2, and one it lacks).
const char* const kTexts = R"(CreateSlideR("S", 0, 2194, 0)
CreateText("S", "title", "Arial", false, false, false, 40, "bold", 600, 80, "center", "top",
           "Title#xA;&quot;quoted&quot; &#150; &#151;", 255, 255, 255)
CreateTextAligned("S", "package", "Package Sans", false, true, false, 24, "", 400, 60, "left", "center",
                  "Package face \233", 200, 220, 240, 1.5, 2, true, 300, 50, 4)
CreateTextAligned2("S", "byId", "Arial", "Regular", false, false, 20, 300, 40, "right", "bottom", 1, 10, 20, 30)
CreateText2("S", "missing", "Package Sans", "bold", false, false, 20, 300, 40, "width", "center", 999, 10, 20, 30)
CreateTextEdit("S", "edit", "Package Sans", false, false, false, 18, "", 300, 40, "right", "bottom", "type here",
               0, 0, 0, 0, 0, false, 0, 0, 0, true)
CreateTextEditAligned2("S", "edit2", "Arial", "Bold", false, false, 18, 300, 40, "left", "top", 2, 0, 0, 0, 1, 1,
                       true, 200, 30, 2, false)
CreateNumber("S", "count", "Arial", "Regular", false, false, 30, 200, 40, "center", "center", 255, 0, 0, 0, 0,
             false, 0, 0, 0, 2.7, 0.1, 2, "n = ", " pcs")
CreateNumber2("S", "count2", "Package Sans", "Regular", false, false, 30, 200, 40, "justify", "top", 0, 255, 0,
              0, 0, false, 0, 0, 0, 5, 0.5, 0, 1, 2)
for _, name in ipairs({"title", "package", "byId", "missing", "edit", "edit2", "count", "count2"}) do
  Link("S", name, "S")
end
ActivateSlide("S")
SetText("S", "title", "Another line\nand a much longer one that has to wrap inside its box")
SetText("S", "edit", "")
SetText("S", "edit", "typed")
SetFocus("S", "edit", true)
SetAlignment("S", "package", "right")
SetTextOffset("S", "package", 12)
local size = GetTextWidth("S", "title") + GetTextHeight("S", "title") + GetTextWindowWidth("S", "package") +
             GetTextWindowHeight("S", "package")
local text = GetText("S", "edit") .. GetText("S", "byId") .. GetText("S", "count")
TextAppearanceInit("S", "title", 1, 2.0)
TextAppearanceStart("S", "title", 0.5)
TextAppearanceStop("S", "title")
SetAppearanceDelay("S", 0.3)
local delay = GetAppearanceDelay("S")
SetNumberValue("S", "count", 42.5, 1.0, 0.2)
SetNumberValue("S", "count2", -3, 0, 0)
CreateNumberVar("v", 3)
SetNumberVar("v", GetNumberVar("v") + 1)
DeleteNumberVar("v")
)";

// Tables, trees and documents of the package, the loads of files that are not there, and the
// user data of items, slides and the show.
const char* const kData = R"(local tables, trees, doc = "data\\table.xml", "data\\tree.xml", "data\\doc.xml"
LoadTable(tables, "t")
local rows, columns = GetTableRowsCount(tables, "t"), GetTableColumsCount(tables, "t")
local cell, none = GetTableStringData(tables, "t", 1, 2), GetTableStringData(tables, "t", -1, 0)
local sum = GetTableNumberData(tables, "t", 0, 1) + GetTableNumberMinData(tables, "t") + GetTableNumberMaxData(tables, "t")
ReloadTable(tables, "t")
LoadTable("data\\table.xm", "lt")
LoadTable(tables, "u")
UnloadTable(tables, "u")
LoadXLSTable("data\\table.xls", "t", 0, 0, 1, 1, 0)
LoadTree(trees, "t")
local root = GetTreeNodeData(trees, "t", "0") .. GetTreeNodeData(trees, "t", "0", 2)
local child = GetTreeNodeChildName(trees, "t", "0", 1)
local children = GetTreeNodeChildrenCount(trees, "t", child)
local parent, depth = GetTreeNodeParentName(trees, "t", "3"), GetTreeNodeDeep(trees, "t", "3")
ReloadTree(trees, "t")
UnloadTree(trees, "t")
LoadXML(doc)
local title = GetXMLStringData(doc, "chapter/title") .. GetXMLStringData(doc, "book/chapter/p")
LoadXML(doc)
UnloadXML(doc)
LoadTable("t", "x.xml")
LoadTree("t", "x.xml")
ReloadTable("t", "x.xml")
ReloadTree("t", "x.xml")
LoadXML("x.xml")
local missing = GetXMLStringData("x.xml", "a/b")
CreateSlideR("S", 0, 2194, 0)
CreateDummy("S", "d")
AddUserData("S", "d", "n", 3.7)
AddSlideUserData("S", "c", "255,128,0")
AddCommonUserData("k", "true")
local number = GetUserDataNumber("S", "d", "n") + select(2, GetSlideUserDataColor("S", "c"))
local texts = GetCommonUserData("k") .. tostring(GetUserDataBoolean("S", "d", "n")) .. GetSlideUserDataString("S", "c")
)";

// --- The libraries, and calls that once took the player down ---

const char* const kLibraries = R"(local words = {}
for word in ("one two three"):gmatch("%a+") do words[#words + 1] = word:upper() end
local line = string.format("%d words, %5.2f%%, %q", #words, 12.5, "a\nb")
local trimmed = ("  key = value  "):gsub("^%s*(.-)%s*$", "%1")
local key, value = trimmed:match("^(%w+)%s*=%s*(%w+)$")
local f = loadstring("return ...")
local ok, message = pcall(error, {code = 1})
local co = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) return b * 2 end)
local sum = co(1) + co(20)
local t = setmetatable({}, {__index = function(_, k) return k .. "!" end})
local n = select("#", unpack({1, 2, 3}, 1, 5))
local r = math.floor(math.sin(1) * 1000) + math.max(3, 7) % 4
)";

// unpack over a range as long as an int.
const char* const kUnpack = R"(local ok, message = pcall(unpack, {}, 0, 2147483647)
ok, message = pcall(unpack, {}, -2147483648, 2147483647)
)";

// Patterns that would nest the matcher past the stack.
const char* const kPattern = R"(local s = string.rep("a", 120000)
pcall(function() return s:find(string.rep("a?", 120000)) end)
pcall(function() return s:gsub(string.rep("a*", 120000), "") end)
pcall(function() for m in s:gmatch(string.rep("a-", 120000)) do end end)
)";

// --- Items linked, relinked, replaced and deleted ---

// A cycle closed through an item that two parents list.
const char* const kLinkCycle = R"(CreateSlideR("S", 0, 2194, 0)
CreateDummy("S", "A")
CreateDummy("S", "B")
Link("S", "A", "B")
Link("S", "A", "S")
Link("S", "B", "A")
)";

// Cycles of one, two and three items, the slide under its own items, and moves among siblings.
const char* const kLinkCycles = R"(CreateSlideR("S", 0, 2194, 0)
for _, name in ipairs({"a", "b", "c"}) do CreateDummy("S", name) end
Link("S", "a", "a")
Link("S", "a", "S")
Link("S", "b", "a")
Link("S", "c", "b")
Link("S", "a", "c")
ReLinking("S", "a", "c", 0)
ReLinking("S", "b", "S", 5)
Link("S", "S", "c")
MoveItemToIndex("S", "c", -1)
MoveItemToBegin("S", "b")
MoveItemToEnd("S", "a")
local count = GetChildrenCount("S", "S") + GetChildrenCount("S", "a") + GetChildrenCount("S", "c")
local name = GetChildName("S", "S", 0) .. GetChildType("S", "a", 0) .. GetType("S", "b")
)";

// A linked dummy whose name a picture takes, deleted with its slide; then the same picture again.
const char* const kReplacedPicture = R"(CreateSlideR("S", 0, 2194, 0)
CreateDummy("S", "k")
Link("S", "k", "S")
CreatePicture("S", "k", "pics\\red.jpg", 20, 10)
DeleteSlide("S")
CreateSlideR("T", 0, 2194, 0)
CreatePicture("T", "p", "pics\\red.jpg", 20, 10)
Link("T", "p", "T")
)";

// Slide "A" item "bc" and slide "Ab" item "c" share one key.
const char* const kCollidingKeys = R"(CreateSlideR("A", 0, 2194, 0)
CreateSlideR("Ab", 0, 2194, 0)
CreateDummy("A", "bc")
CreateDummy("Ab", "c")
Link("A", "bc", "A")
Link("Ab", "c", "Ab")
CreatePicture("A", "bc", "pics\\red.jpg", 20, 10)
DeleteSlideItem("Ab", "c")
SetPosition("A", "bc", 1, 2, 3)
Link("A", "bc", "A")
DeleteSlide("Ab")
CreatePicture("Ab", "c", "pics\\red.jpg", 20, 10)
DeleteSlide("A")
)";

// One name taken by items of several kinds in turn, linked in between, and a slide made twice.
const char* const kReplacedItems = R"(CreateSlideR("S", 0, 2194, 0)
CreateDummy("S", "k")
Link("S", "k", "S")
CreateImage("S", "k", "images\\pic.png", "", 64, 64, 0, 0, 1, 1)
Link("S", "k", "S")
CreateText("S", "k", "Arial", false, false, false, 20, "", 100, 30, "left", "top", "k", 255, 255, 255)
Link("S", "k", "S")
CreatePicture("S", "k", "pics\\red.jpg", 20, 10)
DeleteSlideItem("S", "k")
CreatePicture("S", "k", "pics\\red.jpg", 20, 10)
CreateSlideR("S", 0, 2194, 0)
Link("S", "k", "S")
DeleteSlide("S")
CreatePicture("S", "p", "pics\\red.jpg", 20, 10)
)";

// A long run of creates, links, relinks and deletes over names that collide, chosen by a fixed
// generator.
const char* const kShuffledTree = R"(local state = 20240
local function pick(count) state = state * 16807 % 2147483647 return state % count + 1 end
local slides, names = {"S", "T", "ST"}, {"a", "b", "Ta", "c", "S", "T", "ab"}
for _, slide in ipairs(slides) do CreateSlideR(slide, 0, 2194, 0) end
for step = 1, 300 do
  local slide, name, other = slides[pick(#slides)], names[pick(#names)], names[pick(#names)]
  local operation = pick(9)
  if operation == 1 then CreateDummy(slide, name)
  elseif operation == 2 then CreatePicture(slide, name, "pics\\red.jpg", 20, 10)
  elseif operation == 3 then CreateImage(slide, name, "images\\pic.png", "", 64, 64, 0, 0, 1, 1)
  elseif operation == 4 then Link(slide, name, other)
  elseif operation == 5 then Link(slide, name, slide)
  elseif operation == 6 then ReLinking(slide, name, other, pick(3) - 1)
  elseif operation == 7 then DeleteSlideItem(slide, name)
  elseif operation == 8 then DeleteSlide(slide) CreateSlideR(slide, 0, 2194, 0)
  else CreateText(slide, name, "Arial", false, false, false, 20, "", 100, 30, "left", "top", name, 255, 255, 255)
  end
end
)";

// --- The frames after the chunk ---
//
// Slide "F" has no script file, so the functions its timers, bindings and actions name are the
// chunk's own. Each sets a global of the seed's `Reached` list; the camera looks at the slide's
// centre, where the harness's pointer moves, clicks and leaves.

// Every kind of drawing item linked, on layers 0 and 2, each hit by its pick colour, with the
// slide's update function, a render target that draws the slides for an image and a quad, a clip
// container, sounds and an off-screen video, and the statistics overlay.
const char* const kFrameItems = R"(function Update() reachedUpdate = true end
function Touched() reachedTouch = true end
CreateSlideR("F", 0, 2194, 0)
CreateSlideLinkToCam("L", 0, 2194, 0)
SetUpdateFunction("F", "Update")
CreateImage("F", "image", "images\\pic.png", "", 300, 200, 0, 0, 1, 1)
CreatePicture("F", "picture", "pics\\red.jpg", 40, 20)
CreateButton("F", "button", "images\\pic.png", "", 60, 30)
CreateSolid("F", "solid", 50, 50, 0, 128, 255)
CreateGradient("F", "gradient", 80, 40, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255)
CreateText("F", "text", "Package Sans", false, false, false, 20, "", 200, 40, "center", "center", "Frames", 255,
           255, 255)
CreateNumber("F", "number", "Arial", "Regular", false, false, 20, 100, 30, "center", "center", 255, 255, 0, 0, 0,
             false, 0, 0, 0, 3.5, 0.5, 1, "", "")
CreateLine("F", "line", 3, 0, 255, 0)
CreateDummy("F", "p1")
CreateDummy("F", "p2")
SetPosition("F", "p2", 100, 0, 50)
AddLinePointSource("F", "line", "p1")
AddLinePointSource("F", "line", "p2")
CreateTimeline("F", "timeline", 400, 60, 2000, 2010)
CreateTouchPanel("F", "touch", -0.5, -0.5, 1, 1)
CreatePaintPanel("F", "paint", -0.5, -0.5, 1, 1)
AddBrush("F", "paint", "round", "images\\pic.png")
SelectBrush("F", "paint", "round")
SetBrushColor("F", "paint", "round", 255, 0, 0, 255)
EnablePaint("F", "paint", true)
ShowPanel("F", "paint", true)
CreateClipWindow("F", "clip", -100, -10, -100, 100, 10, 100)
CreateSolid("F", "clipped", 400, 400, 255, 255, 255)
Link("F", "clipped", "clip")
CreateHTMLImage("F", "html", "page.html", 100, 80, 256, 256)
CreateVideo("F", "video", "videos\\none.wmv", 100, 80, "", true, true)
Create3DObject("F", "object", "models\\none.slm")
CreatePiechart("F", "chart", "models\\none.slm")
AddPie("F", "chart", 60, 255, 0, 0)
BuildPiechart("F", "chart")
CreateRenderTarget("rt", 32, 32, false, true)
SetRenderTargetClearColor("rt", 0, 0, 64)
CopyMainCameraToRenderTarget("rt")
RenderAllSlidesToRenderTarget("rt")
RenderSlideToRenderTarget("rt", "L")
CreateImageWS("F", "fromTarget", 64, 64, 0, 0, 1, 1)
SetImageSourceFromRT("F", "fromTarget", "rt")
CreateQuad("F", "quad")
SetQuadVertexes("F", "quad", -20, 20, 0, 0, -20, -20, 0, 1, 20, 20, 1, 0, 20, -20, 1, 1)
SetQuadSourceFromImage("F", "quad", "F", "image")
CreateTransparencyGroup("F", "group")
AddItemTransparencyGroup("F", "group", "solid")
SetTransparencyGroup("F", "group", 0.5, 0.3)
CreateClipObject("F", "container")
CreateSolid("F", "contained", 30, 30, 255, 0, 255)
Link("F", "contained", "container")
Create3DSound("F", "sound3d", "sounds\\none.wav")
CreateSound("F", "sound", "sounds\\none.wav", 0, 0, 0, false, true)
CreateOffScreenVideo("offscreen", "videos\\none.wmv", "alpha_in_r_channel")
for _, name in ipairs({"image", "picture", "button", "solid", "gradient", "text", "number", "line", "timeline",
                       "touch", "paint", "clip", "html", "video", "object", "chart", "fromTarget", "quad",
                       "container", "sound3d"}) do
  Link("F", name, "F")
  UsePolygonSelection("F", name, false)
  SetEnterAction("F", name, "Touched")
end
SetDrawLayer("F", "picture", 2, 0)
SetDrawLayer("F", "gradient", -1, 0.2, 0.1)
CreateSolid("L", "hud", 20, 20, 255, 255, 255)
Link("L", "hud", "L")
SetMultColor("F", "image", 128, 255, 128)
SetBlendFactors("F", "solid", 770, 1)
ShiftUVLoopStart("F", "image", 0.5, 0.25, 1.0)
SendKeyUpEvent(116)
)";

// A timer that fires once the clock passes a second, one that fires every frame three times, the
// idle timer, a time marker, a delayed activation and tasks that wait for their delays.
const char* const kFrameTimers = R"(function Tick()
  ticks = (ticks or 0) + 1
  if ticks == 3 then reachedTicks = GetTimeMarker("m") > 0 end
end
function OnTimer()
  reachedTimer = true
  StopTimer("F", "OnTimer")
  DeleteSlideItem("F", "moving")
  StartTimer("F", "Tick", 0)
end
function OnIdle() reachedIdle = true end
function Activate() reachedActivate = true end
CreateSlideR("F", 0, 2194, 0)
CreateSolid("F", "moving", 40, 40, 255, 0, 0)
CreateSolid("F", "fading", 40, 40, 0, 255, 0)
CreateImage("F", "turning", "images\\pic.png", "", 40, 40, 0, 0, 1, 1)
for _, name in ipairs({"moving", "fading", "turning"}) do Link("F", name, "F") end
Move("F", "moving", 100, 0, 0, 0.5, 0.05, 1, 2)
SetTransparency("F", "fading", 0, 0.3, 0.05)
RotateX("F", "turning", 90, 0.5, 0.02)
Scale("F", "turning", 2, 2, 2, 0.4, 0.01)
RotateLoopZStart("F", "fading", 45)
RotateUVLoopStart("F", "turning", 2)
SetSunColor(255, 0, 0, 0.3, 0.05)
SetAmbient(0, 0, 255, 0.3)
RotateSun(0.5, 1, 0, 0, 0.1)
MoveCameraToSlide("F", 2194, 0.3)
BlockMouse(0.05, 0)
StartTimer("F", "OnTimer", 1)
StartTimerWithLimitedCirles("F", "Tick", 0, 3)
StartIdleTimer("F", "OnIdle", 0.3)
StartTimeMarker("m", 0)
ActivateSlide("F", 0.5)
)";

// A focused edit field that takes the characters and editing keys the chunk queues, with its caret
// blinking; key bindings of both directions fired by the queued keys; a text appearing glyph by
// glyph; and a timer that reads what was typed.
const char* const kFrameTyping = R"(function OnKeyDown() reachedKeyDown = true SendKeyDownEvent(0x41) end
function OnKeyUp() reachedKeyUp = true end
function ReadTyped() reachedTyped = GetText("F", "edit") == "xaz" end
CreateSlideR("F", 0, 2194, 0)
CreateTextEdit("F", "edit", "Package Sans", false, false, false, 18, "", 300, 40, "left", "center", "", 255, 255,
               255, 0, 0, false, 0, 0, 0, true)
CreateText("F", "title", "Arial", false, false, false, 30, "", 400, 60, "center", "center", "Appearing", 255, 255,
           255)
Link("F", "edit", "F")
Link("F", "title", "F")
SetFocus("F", "edit", true)
TextAppearanceInit("F", "title", 1, 0.5)
TextAppearanceStart("F", "title", 0.05)
BindKey(0x41, "F", "OnKeyDown", true)
BindKey(0x42, "F", "OnKeyUp")
for _, code in ipairs({0x78, 0x79, 0x7A}) do SendCharEvent(code) end
SendKeyDownEvent(0x25)
SendKeyDownEvent(0x08)
SendCharEvent(0x61)
SendCharEvent(13)
SendKeyDownEvent(0x27)
SendKeyDownEvent(0x41)
SendKeyUpEvent(0x42)
SendCharEventToItem("F", "title", 0x62)
StartTimer("F", "ReadTyped", 1)
)";

// A click on a button whose press action deletes, creates and relinks items of the slide while the
// pointer pass walks it; the click bindings and the slide's pointer functions.
const char* const kFrameClick = R"(function OnPress()
  reachedPress = true
  DeleteSlideItem("F", "button")
  DeleteSlideItem("F", "below")
  CreateSolid("F", "new", 20, 20, 255, 255, 255)
  Link("F", "new", "F")
  ReLinking("F", "other", "new", 0)
end
function OnLeft() reachedLeftClick = true end
function OnRight() reachedRightClick = true end
function OnMiddle() reachedMiddleClick = true end
function OnDown() reachedMouseDown = true end
CreateSlideR("F", 0, 2194, 0)
CreateSolid("F", "below", 300, 300, 0, 0, 255)
CreateButton("F", "button", "images\\pic.png", "", 300, 300)
CreateDummy("F", "other")
for _, name in ipairs({"below", "button", "other"}) do Link("F", name, "F") end
SetPressAction("F", "below", "OnPress")
SetPressAction("F", "button", "OnPress")
BindMouseLeftClick("F", "OnLeft")
BindMouseRightClick("F", "OnRight")
BindMouseMidClick("F", "OnMiddle")
SetMouseDownFunc("F", "OnDown")
)";

// Items hit by their pick colour: the pick pass draws them into the selection target when the
// pointer moves and clicks; the pointer enters, drags and leaves them.
const char* const kFramePick = R"(function OnEnter() reachedEnter = true end
function OnLeave() reachedLeave = true end
function OnPress() reachedPickPress = true end
function OnMove() moves = (moves or 0) + 1 end
CreateSlideR("F", 0, 2194, 0)
CreateImage("F", "shape", "images\\pic.png", "", 200, 200, 0, 0, 1, 1)
CreateSolid("F", "top", 200, 200, 255, 255, 0)
CreateSolid("F", "hidden", 10, 10, 0, 0, 0)
for _, name in ipairs({"shape", "top", "hidden"}) do Link("F", name, "F") end
UsePolygonSelection("F", "shape", false)
UsePolygonSelection("F", "top", false)
UseOpacityMapAsSelectionMask("F", "shape", true)
SetDrawLayer("F", "top", 2, 0)
SetTransparency("F", "top", 0, 0)
SetEnterAction("F", "shape", "OnEnter")
SetLeaveAction("F", "shape", "OnLeave")
SetPressAction("F", "shape", "OnPress")
SetDragEnable("F", "shape", true)
SetMouseMoveFunc("F", "OnMove")
ProcessMouseMoveEveryFrame(true)
)";

// A click whose press action moves the clicked item (its own source) under a dummy and takes the
// names of both while the pointer pass walks it, then takes the name of a never-linked parent of
// another item and moves that one; a render request queued on a target whose name is taken.
const char* const kFrameCuts = R"(function OnCut()
  reachedCut = true
  ReLinking("F", "held", "n", 0)
  CreateDummy("F", "n")
  CreateDummy("F", "held")
  CreateDummy("F", "d")
  MoveItemToEnd("F", "shown")
  ReLinking("F", "shown", "p", 0)
end
CreateSlideR("F", 0, 2194, 0)
CreateDummy("F", "p")
Link("F", "p", "F")
CreateImage("F", "held", "images\\pic.png", "", 300, 300, 0, 0, 1, 1)
SetQuadSourceFromImage("F", "held", "F", "held")
Link("F", "held", "p")
CreateDummy("F", "n")
CreateSolid("F", "shown", 100, 100, 0, 0, 255)
Link("F", "shown", "F")
CreateDummy("F", "d")
Link("F", "shown", "d")
SetPressAction("F", "held", "OnCut")
CreateRenderTarget("rt", 32, 32)
RenderAllSlidesToRenderTarget("rt")
CreateRenderTarget("rt", 32, 32)
)";

// Cuts inside script functions that run inside others: a slide's CreateSlide, its Activate, a
// slide function, a deactivate action fired by a walk of the slide, an emulated click's action;
// each deletes or cuts off the very slide or item its engine frame works on, some behind an error
// that a protected call catches.
const char* const kNestedCuts = R"(function CreateSlide(slide)
  reachedCreate = true
  CreateDummy(slide, "d")
  CreateSolid(slide, "c", 100, 100, 0, 0, 255)
  Link(slide, "c", slide)
  Link(slide, "c", "d")
  CreateDummy(slide, "d")
  MoveItemToEnd(slide, "c")
  if slide == "Gone" then DeleteSlide(slide) error("after the cut") end
end
function Activate()
  reachedActivate = true
  CreateImage("N", "e", "images\\pic.png", "", 50, 50, 0, 0, 1, 1)
  SetQuadSourceFromImage("N", "e", "N", "e")
  CreateDummy("N", "e")
  DeleteSlide("Gone2")
end
function Lines()
  reachedLines = true
  ReLinking("N", "c", "box", 0)
  CreateDummy("N", "box")
  DeleteSlideItem("N", "c")
end
function OnDeactivate()
  reachedDeactivate = true
  DeleteSlideItem("N", "a")
  pcall(function() DeleteSlide("N") error("after the cut") end)
end
function OnPress()
  reachedPress = true
  ReLinking("N", "b", "n", 0)
  CreateDummy("N", "n")
  CreateDummy("N", "b")
  MoveItemToEnd("N", "b2")
end
CreateSlideR("N", 0, 2194, 0)
pcall(CreateSlideR, "Gone", 0, 0, 0)
CreateSlideR("Gone2", 0, 0, 0)
ActivateSlide("Gone2")
CreateDummy("N", "box")
Link("N", "box", "N")
CallSlideFunction("N", "Lines")
CreateDummy("N", "b")
Link("N", "b", "N")
CreateSolid("N", "b2", 100, 100, 255, 0, 0)
Link("N", "b2", "b")
SetPressAction("N", "b", "OnPress")
pcall(EmulateMouseClick, "N", "b")
CreateDummy("N", "a")
Link("N", "a", "N")
SetDeactivateAction("N", "a", "OnDeactivate")
ActivateAllSlideItems("N")
DeactivateAllSlideItems("N")
)";

// What the frames' items leave out, for the video-settings script below.
const char* const kMoreItems = R"(CreateRectangle("F", "rect", 20, 10)
CreateSmartObject("F", "smart", 20, 10)
CreateTextEdit("F", "edit", "Package Sans", false, false, false, 18, "", 300, 40, "left", "top", "type", 0, 0, 0)
CreateText2("F", "text2", "Arial", "Regular", false, false, 20, 300, 40, "left", "top", 1, 255, 255, 255)
for _, name in ipairs({"rect", "smart", "edit", "text2", "sound"}) do Link("F", name, "F") end
)";

// Slides other than "S" have no script of their own: CreateSlideR calls this one.
const char* const kCreateSlide = "function CreateSlide(slide) end\n";

SCRIPT_SEED Seed(const char* name, const char* body, bool definesCreateSlide = true,
                 std::vector<std::string> reached = {})
{
    return {name, std::string(definesCreateSlide ? kCreateSlide : "") + body + SEED_END_GLOBAL + " = true\n",
            std::move(reached)};
}

// The chunk runs as the package's video-settings script (ScriptHarness.h), before the show's window
// opens: the makers of what draws are refused there, the rest is made and lives on into the show.
SCRIPT_SEED SettingsSeed(const char* name, const std::string& body, std::vector<std::string> reached)
{
    return {name, std::string(SCRIPT_HARNESS::SETTINGS_MARK) + kCreateSlide + body + SEED_END_GLOBAL + " = true\n",
            std::move(reached)};
}

// One call of every script function (Exit aside) over an item of every kind that the settings
// script can make, in the settings script.
std::string EveryTypicalCall()
{
    std::string text = std::string(TypicalFixtureScript()) + SETTINGS_FIXTURE_MODEL + "MakeFixture()\n";
    for (const TYPICAL_CALL& call : TypicalCalls())
        if (std::string(call.Name) != "Exit")
            text += std::string("pcall(function() ") + call.Name + "(" + OnItemsOfTheSettingsScript(call) + ") end)\n";
    return text;
}

// Items made in the settings script, then Exit: the rest of the script runs, and no show follows.
const char* const kSettingsExit = R"(CreateSlideR('S', 0, 2194, 0)
CreateQuad('S', 'q') Link('S', 'q', 'S')
SetCrop('S', 'q', 0, 0, 0.5, 1)
Create3DObject('S', 'o', 'models\\none.slm') Link('S', 'o', 'S')
LoadMask('S', 'o', 'images\\pic.png')
Exit()
SetPosition('S', 'q', 10, 0, 0)
)";

} // namespace

const std::vector<SCRIPT_SEED>& ScriptSeeds()
{
    static const std::vector<SCRIPT_SEED> seeds = {
        Seed("slides.lua", kSlides, false),
        Seed("texts.lua", kTexts),
        Seed("data.lua", kData),
        Seed("libraries.lua", kLibraries, false),
        Seed("unpack.lua", kUnpack, false),
        Seed("pattern.lua", kPattern, false),
        Seed("link-cycles.lua", kLinkCycles),
        Seed("colliding-keys.lua", kCollidingKeys),
        Seed("replaced-items.lua", kReplacedItems),
        Seed("shuffled-tree.lua", kShuffledTree),
        Seed("link-cycle.lua", kLinkCycle),
        Seed("replaced-picture.lua", kReplacedPicture),
        Seed("frame-items.lua", kFrameItems, true, {"reachedUpdate", "reachedTouch"}),
        SettingsSeed("settings-items.lua", std::string(kFrameItems) + kMoreItems, {"reachedUpdate"}),
        SettingsSeed("settings-calls.lua", EveryTypicalCall(), {}),
        SettingsSeed("settings-exit.lua", kSettingsExit, {}),
        Seed("frame-timers.lua", kFrameTimers, true,
             {"reachedTimer", "reachedTicks", "reachedIdle", "reachedActivate"}),
        Seed("frame-typing.lua", kFrameTyping, true, {"reachedKeyDown", "reachedKeyUp", "reachedTyped"}),
        Seed("frame-click.lua", kFrameClick, true,
             {"reachedPress", "reachedLeftClick", "reachedRightClick", "reachedMiddleClick", "reachedMouseDown"}),
        Seed("frame-pick.lua", kFramePick, true, {"reachedEnter", "reachedLeave", "reachedPickPress"}),
        Seed("frame-cuts.lua", kFrameCuts, true, {"reachedCut"}),
        Seed("nested-cuts.lua", kNestedCuts, false,
             {"reachedCreate", "reachedActivate", "reachedLines", "reachedDeactivate", "reachedPress"}),
    };
    return seeds;
}

} // namespace TESTS
