// One call of every script function with the arguments a presentation would really pass, over a
// fixture show that holds an item of every kind.
//
// The fixture (TypicalFixtureScript) defines the slide-script globals the engine calls
// (CreateSlide, Activate, Deactivate, SetDefaultState) and OnAction, the one function that the
// calls' actions, timers and bindings name; then MakeFixture() builds slides "S" and "T" and, on
// slide "S", one item of every kind named after its kind ("image", "text", "quad", "obj3d", ...),
// each linked under the slide, plus the off-screen items "rt" (render target), "ov" (off-screen
// video), "snd" (sound player) and "group" (transparency group). "obj3d" shows "models\cube.slm"
// unless the global FixtureModel names another file. Each statement of MakeFixture
// stands on a line of its own and none needs an earlier one to have succeeded, so a maker that is
// refused leaves the rest of the show standing.
//
// The calls expect the package of the script tests: "images\pic.png", "pics\red.jpg", the face
// "Package Sans", the text table with IDs 1 and 2, "data\table.xml" (tables "t" and "u"),
// "data\tree.xml" (tree "t"), "data\doc.xml", "models\cube.slm" and "videos\clip.wmv".
//
//   script.Run(TESTS::TypicalFixtureScript());
//   script.Run("MakeFixture()");
//   for (const TESTS::TYPICAL_CALL& call : TESTS::TypicalCalls())
//       if (std::string(call.Name) != "Exit")
//           script.Run(std::string(call.Name) + "(" + call.Arguments + ")");
//
//   EXPECT_EQ(TESTS::RegisteredNamesWithoutTypicalCall(TESTS::RegisteredScriptNames()),
//             std::vector<std::string>());
#pragma once

#include <string>
#include <vector>

namespace TESTS {

struct TYPICAL_CALL {
    const char* Name;      // the registered name
    const char* Arguments; // Lua text of the argument list, e.g. "'S', 'image', 10, 20, 30"
};

// Every registered script function once, in the order of the families' tables: a name registered
// twice ("GetTextWidth") has a row for each registration, and each name that shares its function
// with others has a row of its own. "Exit" has a row too, which callers skip: it ends the show.
// The arguments are literals but for one row ("LoadMaskTexcode"), which asks "GetSourceTexcode"
// for the key of a texture that is loaded.
const std::vector<TYPICAL_CALL>& TypicalCalls();

// Lua text that defines the slide-script globals, OnAction and MakeFixture() (see above).
const char* TypicalFixtureScript();

// For the package's "scripts\videosettings.lua", which can make no item that draws nor a 3D object
// whose model is there: Lua text that has MakeFixture's "obj3d" made of a file that is missing,
// and the call's arguments with every item of the fixture that the script cannot make replaced by
// the quad (of the image family, masked and cropped), so that each call meets an item there.
extern const char* const SETTINGS_FIXTURE_MODEL;
std::string OnItemsOfTheSettingsScript(const TYPICAL_CALL& call);

// The names of the families' registration tables, in their order (a name registered twice
// appears twice).
std::vector<std::string> RegisteredScriptNames();

// The registered names that have no row, and the rows' names that are not registered, each name
// counted as often as it is registered or has a row: both are empty when the table and the
// registrations agree.
std::vector<std::string> RegisteredNamesWithoutTypicalCall(const std::vector<std::string>& registered);
std::vector<std::string> TypicalCallsNotRegistered(const std::vector<std::string>& registered);

} // namespace TESTS
