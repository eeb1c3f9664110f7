// GAME::SCRIPT_OWNER: what the script side needs of the application. The script state carries
// one pointer to it (`owner`), and every script function and the host reach the application's
// services through it: the slide manager with its item registries, script cache and scenario
// recording, the presentation's file access, the display settings and the requests for fixed stepping. The
// application implements it.
#pragma once

#include <string>

#include "SlideNodesLIB/Manager/SlideManager.h"

namespace RENDER {
struct VIDEO_SETTINGS;
}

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
    virtual SLIDEMANAGER& GetSlideManager() = 0;
    // The display settings that the window and the renderer take when the show starts.
    virtual RENDER::VIDEO_SETTINGS& GetVideoSettings() = 0;
    // A script's requests for the frame loop's fixed stepping: on or off, and the rate of its
    // step in frames per second. The application decides whether they are honoured: a video
    // steps by one of its frames whatever the script asks.
    virtual void RequestFixedFPSEnable(bool enable) = 0;
    virtual void RequestFixedFPSLimit(double framesPerSecond) = 0;

    // The slide manager's registries, through which script functions find slides and items
    // (ScriptLookup.h): on-screen items and slides, and off-screen items.
    const SLIDE_REGISTRIES::NODES_HASH& GetNodesHash() { return GetSlideManager().Registries.Items(); }
    const SLIDE_REGISTRIES::OFFSCREEN_HASH& GetNodesHashOffScreen()
    {
        return GetSlideManager().Registries.OffScreenItems();
    }

protected:
    ~SCRIPT_OWNER() = default;
};

} // namespace GAME
