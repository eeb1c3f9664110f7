/*
 * Builds the off-screen video item from a script's source and alpha mode, copies those two
 * settings into blank instances made by CreateInstance, and answers visitors and texture requests.
 * The texture comes from whatever player SetPlayer attached.
 */
#include "SlideNodesLIB/Media/OffscreenVideo.h"

#include "Core/NewBug/NewBug.h"
#include "Render/RenderTexture.h"

namespace GAME {

NODE_OFFSCREEN_VIDEO::NODE_OFFSCREEN_VIDEO(const std::string& name, const std::string& source, int32_t alphaMode,
                                           NODE_OWNER* owner)
    : NODE_OFFSCREEN(OFFSCREEN_KIND_VIDEO, name, owner), VideoSource(source), AlphaMode(alphaMode)
{
    LogInit();
}

NODE_OFFSCREEN_VIDEO::NODE_OFFSCREEN_VIDEO(NODE_OWNER* owner) : NODE_OFFSCREEN(OFFSCREEN_KIND_VIDEO, "temp", owner) {}

void NODE_OFFSCREEN_VIDEO::LogInit() const
{
    LOG_INFO("Init video: %s ", Name.c_str());
}

void NODE_OFFSCREEN_VIDEO::Assign(NODE_BASE_STATES* source)
{
    auto* video = dynamic_cast<NODE_OFFSCREEN_VIDEO*>(source);
    CORE_ASSERT(video);
    // Only the source and alpha mode are copied: the copy's Player stays as it was, which is null
    // for a blank instance.
    VideoSource = video->VideoSource;
    AlphaMode = video->AlphaMode;
    LogInit();
}

void NODE_OFFSCREEN_VIDEO::CreateInstance(REF_PTR<NODE_OFFSCREEN>& out)
{
    out.reset(new NODE_OFFSCREEN_VIDEO(pOwner));
}

void NODE_OFFSCREEN_VIDEO::GetTexture(RENDER::TEXTURE*& texture)
{
    texture = TakeRef<RENDER::TEXTURE>(Player ? Player->GetFrameTexture() : nullptr);
}

void NODE_OFFSCREEN_VIDEO::Accept(NODE_OFFSCREEN_VISITOR& visitor)
{
    visitor.VisitOffscreenVideo(this);
}

} // namespace GAME
