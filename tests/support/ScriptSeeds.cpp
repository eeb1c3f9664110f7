#include "support/ScriptSeeds.h"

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

// Slides other than "S" have no script of their own: CreateSlideR calls this one.
const char* const kCreateSlide = "function CreateSlide(slide) end\n";

SCRIPT_SEED Seed(const char* name, const char* body, bool definesCreateSlide = true)
{
    return {name, std::string(definesCreateSlide ? kCreateSlide : "") + body + SEED_END_GLOBAL + " = true\n"};
}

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
    };
    return seeds;
}

} // namespace TESTS
