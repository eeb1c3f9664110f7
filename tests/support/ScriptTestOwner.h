// A stand-in for the application as the script side sees it (GAME::SCRIPT_OWNER), until the
// application exists: a file access over a package, a script cache that reads each name once as
// the slide manager's does, and a recorder of the events handed to scenario recording.
//
//   TESTS::SCRIPT_TEST_OWNER owner;
//   owner.OpenPackage(path);                     // a package written with PACKAGE_WRITER
//   SetScriptOwner(L, &owner);
//   FireSlideEvent(L, "Intro", "OnPress", 1, -1);
//   EXPECT_EQ(owner.actions.size(), 1u);
#pragma once

#include <map>
#include <string>
#include <vector>

#include "SlideNodesLIB/Script/ScriptOwner.h"
#include "vfs/Root.h"

namespace TESTS {

struct SCENARIO_ACTION {
    int kind;
    std::string slide;
    std::string function;
    int argument;

    bool operator==(const SCENARIO_ACTION& other) const
    {
        return kind == other.kind && slide == other.slide && function == other.function &&
               argument == other.argument;
    }
};

class SCRIPT_TEST_OWNER : public GAME::SCRIPT_OWNER {
public:
    SCRIPT_TEST_OWNER();
    virtual ~SCRIPT_TEST_OWNER();
    SCRIPT_TEST_OWNER(const SCRIPT_TEST_OWNER&) = delete;
    SCRIPT_TEST_OWNER& operator=(const SCRIPT_TEST_OWNER&) = delete;

    void OpenPackage(const std::string& path);
    // Puts text in the script cache under name in place of what it holds, as a cache rebuilt for
    // another presentation would.
    void ReplaceScript(const std::string& name, const std::string& text);
    // The cached stream of a name (null when never asked for), for reference counts.
    VFS::DATA_ISTREAM* CachedScript(const std::string& name) const;

    VFS::CHAR_ISTREAM* GetScriptData(const std::string& name) override;
    void RecordScenarioAction(int kind, const std::string& slide, const std::string& function,
                              int argument) override;
    VFS::ROOT* GetRoot() override;

    // Every event passed to recording, unless keepActions is false (benchmarks).
    std::vector<SCENARIO_ACTION> actions;
    bool keepActions = true;
    // How many times each name was read through the file access.
    std::map<std::string, int> reads;

private:
    VFS::ROOT root;
    bool opened = false;
    std::map<std::string, VFS::DATA_ISTREAM*> scripts;
};

} // namespace TESTS
