/*
 * Default behaviour for off-screen items. Each class-specific visitor method falls back to
 * VisitOffscreen, so a visitor overrides only the classes it treats apart. The base item keeps its
 * kind, name and owner, does nothing per frame and hands out no texture.
 */
#include "SlideNodesLIB/Nodes/NodeOffscreen.h"

#include "SlideNodesLIB/Media/OffscreenVideo.h"
#include "SlideNodesLIB/Media/SoundPlayer.h"
#include "SlideNodesLIB/Nodes/RenderTargetNode.h"
#include "SlideNodesLIB/Nodes/TransparencyGroup.h"

namespace GAME {

void NODE_OFFSCREEN_VISITOR::VisitTransparencyGroup(GROUPNODES_TRANSPARENCY* item)
{
    VisitOffscreen(item);
}

void NODE_OFFSCREEN_VISITOR::VisitRenderTarget(RENDER_TARGET_NODE* item)
{
    VisitOffscreen(item);
}

void NODE_OFFSCREEN_VISITOR::VisitSoundPlayer(NODE_SOUND_PLAYER* item)
{
    VisitOffscreen(item);
}

void NODE_OFFSCREEN_VISITOR::VisitOffscreenVideo(NODE_OFFSCREEN_VIDEO* item)
{
    VisitOffscreen(item);
}

NODE_OFFSCREEN::NODE_OFFSCREEN(int32_t kind, const std::string& name, NODE_OWNER* owner)
    : Kind(kind), Name(name), pOwner(owner)
{
}

void NODE_OFFSCREEN::SetName(const std::string& name)
{
    if (&name != &Name)
        Name = name;
}

void NODE_OFFSCREEN::Update(double, double) {}

void NODE_OFFSCREEN::GetTexture(RENDER::TEXTURE*& texture)
{
    // The holder is always written, so a caller sees null rather than a stale pointer from this
    // base.
    texture = nullptr;
}

} // namespace GAME
