// What the start dialog's pages need of the application: the presentation page opens a package
// and starts the show through GAME::MAIN_PAGE_RESPONDER; the video-settings page reads the
// application's display settings, display modes and monitors itself and asks nothing
// (GAME::VIDEO_PAGE_RESPONDER). The presentation application implements both.
#pragma once

#include <cstdint>
#include <string>

namespace GAME {

class MAIN_PAGE_RESPONDER {
public:
    virtual ~MAIN_PAGE_RESPONDER() = default;
    // Opens the package at path (folder and file name) and runs its video-settings script.
    virtual void OnOpen(const std::string& path) = 0;
    // Starts the show with the texture quality level (2, the highest, from the dialog); with a
    // start dialog it takes the video page's choices and deletes the dialog.
    virtual void StartShow(int32_t quality) = 0;
};

class VIDEO_PAGE_RESPONDER {
public:
    virtual ~VIDEO_PAGE_RESPONDER() = default;
};

} // namespace GAME
