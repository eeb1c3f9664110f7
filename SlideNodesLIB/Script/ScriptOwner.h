// GAME::SCRIPT_OWNER: what the script side needs of the application. The script state carries
// one pointer to it (`owner`), and every script function and the host reach the application's
// services through it: the script cache and scenario recording of the slide manager, and the
// presentation's file access. The application implements it; it grows as script families land.
#pragma once

#include <string>

namespace VFS {
class CHAR_ISTREAM;
class ROOT;
} // namespace VFS

namespace GAME {

class SCRIPT_OWNER {
public:
    // The bytes of a script file with one reference for the caller, never null: the first request
    // for a name reads the file (package entry, then the file beside the package) and keeps it for
    // the rest of the run; a name found nowhere gives, and keeps, an empty stream.
    virtual VFS::CHAR_ISTREAM* GetScriptData(const std::string& name) = 0;
    // Hands an event to a running scenario recording, which keeps the kinds it records.
    virtual void RecordScenarioAction(int kind, const std::string& slide, const std::string& function,
                                      int argument) = 0;
    // The presentation's file access; null before a presentation is opened.
    virtual VFS::ROOT* GetRoot() = 0;

protected:
    ~SCRIPT_OWNER() = default;
};

} // namespace GAME
