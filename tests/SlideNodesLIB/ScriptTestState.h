// A real script state for the script tests: its owner is a headless application (SCRIPT_TEST_APP)
// over a package of the given files (names with '\'), written to a temporary folder.
//
//   TESTS::SCRIPT_TEST_STATE script({{"scripts\\slides\\A.lua", "function Press() pressed = true end"}});
//   FireSlideEvent(script.L, "A", "Press", 1, -1);
//   EXPECT_TRUE(script.Boolean("pressed"));
#pragma once

#include <map>
#include <string>

#include "SlideNodesLIB/Script/ScriptRegistration.h"
#include "support/ScriptTestApp.h"
#include "support/TempFolder.h"

struct lua_State;

namespace TESTS {

using SCRIPT_FILES = std::map<std::string, std::string>;

// A registry's keys and the objects they hold, for checking that a call left it as it was.
template <class REGISTRY> std::map<std::string, const void*> Entries(const REGISTRY& registry)
{
    std::map<std::string, const void*> entries;
    for (const auto& entry : registry)
        entries[entry.first] = entry.second.get();
    return entries;
}

class SCRIPT_TEST_STATE {
public:
    // The package lies at folder/show/show.qsx, so the folder has room for files beside and above it.
    explicit SCRIPT_TEST_STATE(const SCRIPT_FILES& files = {});
    ~SCRIPT_TEST_STATE();
    SCRIPT_TEST_STATE(const SCRIPT_TEST_STATE&) = delete;
    SCRIPT_TEST_STATE& operator=(const SCRIPT_TEST_STATE&) = delete;

    // Runs Lua text protected; returns its error message, "" when it ran.
    std::string Run(const std::string& text);
    // Global values (0, "" or false when the global is of another type).
    double Number(const char* name);
    std::string String(const char* name);
    bool Boolean(const char* name);

    // Closes the state and opens a new one for the same application.
    void Reopen();

    TEMP_FOLDER folder;
    SCRIPT_TEST_APP app;
    lua_State* L;
};

} // namespace TESTS
