// GAME::NODE_OFFSCREEN_VIDEO (off-screen kind 0): a video source without a rectangle of its own,
// kept in the slide manager's off-screen registry. Its texture is the frame texture of the player
// attached to it; without a player (the state the scripts leave it in) its texture is null and it
// produces nothing.
#pragma once

#include <string>

#include "Render/VideoPlayer.h"
#include "SlideNodesLIB/Nodes/NodeOffscreen.h"

namespace GAME {

class NODE_OFFSCREEN_VIDEO : public NODE_OFFSCREEN {
public:
    // Logs "Init video: <name> ".
    NODE_OFFSCREEN_VIDEO(const std::string& name, const std::string& source, int32_t alphaMode, NODE_OWNER* owner);
    // A blank item "temp" without source; nothing logged.
    explicit NODE_OFFSCREEN_VIDEO(NODE_OWNER* owner);

    // The source and the alpha mode of another off-screen video; the log line again.
    void Assign(NODE_BASE_STATES* source) override;
    void CreateInstance(REF_PTR<NODE_OFFSCREEN>& out) override;
    void OnResetAnimation() override {}
    void OnActivate() override {}
    void OnDeactivate() override {}
    void ReleaseResources() override {}
    // The player's frame texture, or null.
    void GetTexture(RENDER::TEXTURE*& texture) override;
    void Accept(NODE_OFFSCREEN_VISITOR& visitor) override;

    // Holds the player (null lets it go).
    void SetPlayer(RENDER::VIDEOPLAYER* player) { Player.reset(player); }

    std::string VideoSource;
    int32_t AlphaMode = 0; // VIDEO_ALPHA_MODE, without the right half
    REF_PTR<RENDER::VIDEOPLAYER> Player;

private:
    void LogInit() const;
};

} // namespace GAME
