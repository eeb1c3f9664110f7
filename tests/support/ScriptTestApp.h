// The application as the script side sees it, headless (no window, no device): a real
// GAME::GAME_APPLICATION whose slide manager serves the script cache and whose file access opens
// a package. It also keeps the events handed to scenario recording, and counts how often a script
// name had to be read, until scenarios record for themselves.
//
//   TESTS::SCRIPT_TEST_APP app;
//   app.OpenPackage(path);                       // a package written with PACKAGE_WRITER
//   app.AttachScriptState(L);
//   FireSlideEvent(L, "Intro", "OnPress", 1, -1);
//   EXPECT_EQ(app.actions.size(), 1u);
#pragma once

#include <map>
#include <string>
#include <vector>

#include "GameLIB/GameApplication.h"

namespace TESTS {

struct SCENARIO_ACTION {
    int kind;
    std::string slide;
    std::string function;
    int argument;

    bool operator==(const SCENARIO_ACTION& other) const
    {
        return kind == other.kind && slide == other.slide && function == other.function && argument == other.argument;
    }
};

class SCRIPT_TEST_APP : public GAME::GAME_APPLICATION {
public:
    void OpenPackage(const std::string& path) { Root.OpenPackage(path); }
    // Puts text in the slide manager's script cache under name in place of what it holds, as a
    // cache rebuilt for another presentation would.
    void ReplaceScript(const std::string& name, const std::string& text);
    // The cached stream of a name (null when never asked for), for reference counts.
    VFS::DATA_ISTREAM* CachedScript(const std::string& name) const;

    VFS::CHAR_ISTREAM* GetScriptData(const std::string& name) override;
    void RecordScenarioAction(int kind, const std::string& slide, const std::string& function, int argument) override;

    // Every event passed to recording, unless keepActions is false (benchmarks).
    std::vector<SCENARIO_ACTION> actions;
    bool keepActions = true;
    // How many times each name was not in the cache when asked for.
    std::map<std::string, int> reads;
};

} // namespace TESTS
