// Seeds of the script target: scripts as presentations write them (slides and their items, texts,
// motion, timers, bindings), the libraries they lean on, and the calls that once took the player
// down (unpack over a range as long as an int, patterns that nest the matcher past the stack).
#include "FuzzSeeds.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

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

} // namespace

FUZZ_SEEDS(script)
{
    seeds.Add("slides.lua", Bytes(kSlides));
    seeds.Add("libraries.lua", Bytes(kLibraries));
    seeds.Add("unpack.lua", Bytes("local ok, message = pcall(unpack, {}, 0, 2147483647)\n"
                                  "unpack({}, -2147483648, 2147483647)\n"));
    seeds.Add("pattern.lua", Bytes("local s = string.rep('a', 120000)\n"
                                   "pcall(string.find, s, string.rep('a?', 120000))\n"
                                   "pcall(string.gsub, s, string.rep('a*', 120000), '')\n"
                                   "for m in string.gmatch(s, string.rep('a-', 120000)) do end\n"));
}
