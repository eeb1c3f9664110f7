/*
 * Drives a video item from its attached player. Each frame, Update steps either a pending delayed
 * start or the player. When the player hands out a different frame texture, Update binds it again
 * to the quad and to every consumer item. Play requests go through StartPlayback, which starts at
 * once or sets up a bool task; that task raises a once or loop request flag, and StepDelayedStart
 * turns the flag into a StartPlayer call. Calls that can run scripts first hold the item and a
 * local reference to the player.
 */
#include "SlideNodesLIB/Nodes/VideoNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Core/NewBug/NewBug.h"
#include "Render/RenderTexture.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"
#include "vfs/Root.h"

namespace GAME {
namespace {

constexpr int KIND_VIDEO_START = 15;
constexpr int KIND_VIDEO_STOP = 16;

// A float to a 64-bit integer toward zero, saturated at the ends of the range; NaN gives 0 (the
// plain conversion of such values is undefined).
int64_t SaturatedInt64(float value)
{
    // NaN is caught first because every comparison with it is false, so it would otherwise reach
    // the cast.
    if (std::isnan(value))
        return 0;
    constexpr float LIMIT = 9223372036854775808.0f; // 2^63, exact in a float
    // 2^63 is one past the largest int64, so it already saturates.
    if (value >= LIMIT)
        return std::numeric_limits<int64_t>::max();
    // -2^63 equals the smallest int64 and converts exactly; only values below it saturate.
    if (value < -LIMIT)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

} // namespace

int32_t VideoAlphaMode(const std::string& keyword, bool rightHalf)
{
    if (keyword == "alpha_in_r_channel")
        return VIDEO_ALPHA_RED;
    if (keyword == "alpha_in_g_channel")
        return VIDEO_ALPHA_GREEN;
    if (keyword == "alpha_in_b_channel")
        return VIDEO_ALPHA_BLUE;
    // Without rightHalf, "alpha_in_right_half" falls through to none.
    if (rightHalf && keyword == "alpha_in_right_half")
        return VIDEO_ALPHA_RIGHT_HALF;
    return VIDEO_ALPHA_NONE;
}

VIDEO_NODE::VIDEO_NODE(const std::string& name, const std::string& source, float width, float height, int32_t alphaMode,
                       NODE_OWNER* owner, bool autoplay, bool loopOnActivate, float volume, bool mute)
    : IMAGE_EX_BASE_NODE(NODE_TYPE_VIDEO, name, owner, width, height), bAutoplay(autoplay),
      bLoopOnActivate(loopOnActivate), Volume(volume), AlphaMode(alphaMode), VideoSource(source), bMute(mute)
{
    // The blank constructor skips RebuildQuad, so its quad stays empty until CopyFrom copies one.
    RebuildQuad();
    UpdateShaderData();
}

VIDEO_NODE::VIDEO_NODE(NODE_OWNER* owner) : IMAGE_EX_BASE_NODE(NODE_TYPE_VIDEO, "temp", owner, 0.0f, 0.0f)
{
    UpdateShaderData();
}

VIDEO_NODE::~VIDEO_NODE()
{
    // If anything else still holds the player, it no longer calls back into this destroyed item.
    if (Player)
        Player->SetDelegate(nullptr);
}

RENDER::TEXTURE2D* VIDEO_NODE::FrameTexture() const
{
    return Player ? Player->GetFrameTexture() : nullptr;
}

// --- Frame ------------------------------------------------------------------------------------------

void VIDEO_NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    if (bFrozen)
        return;
    const REF_PTR<NODE> hold = HoldForScripts();
    if (Player) {
        // The local reference keeps the player alive if a script run during its update replaces or
        // releases it.
        const REF_PTR<RENDER::VIDEOPLAYER> player = Player;
        // While a delayed start is pending, the player itself is not stepped this frame.
        if (PlayTask)
            StepDelayedStart(step, time);
        else
            player->Update(step, time);
    }
    // A player may hand out a new texture at any frame: the blocks and consumers follow it.
    if (FrameTexture() != Quad.DrawBlock().pMainTexture)
        UpdateShaderData();
    SetReadyToDraw(Player && HasQuad() && FrameTexture());
    IMAGE_EX_BASE_NODE::Update(parentWorld, step, time);
}

void VIDEO_NODE::StepDelayedStart(double step, double time)
{
    const REF_PTR<CORE::TTASK<bool>> task = PlayTask;
    task->Update(static_cast<float>(step), static_cast<float>(time));
    // A request flag, given to the task by pointer, is up once the delay has passed.
    if (bPlayOnceRequest || bPlayLoopRequest) {
        // If both flags are up, play-once wins.
        const bool loop = !bPlayOnceRequest;
        // The flags are cleared before StartPlayer, so a request made by a script it runs is kept.
        bWaiting = bPlayOnceRequest = bPlayLoopRequest = false;
        StartPlayer(loop);
    }
    // The task is dropped only if it is still the pending one; a script run during StartPlayer may
    // have set up a new delayed start, which must survive.
    if (task->Finished && PlayTask.get() == task.get())
        PlayTask.reset();
}

void VIDEO_NODE::DrawSelf()
{
    DrawQuad(Quad);
}

void VIDEO_NODE::DrawPickSelf()
{
    DrawQuadPick(Quad);
}

void VIDEO_NODE::UpdateShaderData()
{
    RENDER::TEXTURE* frame = FrameTexture();
    Consumers.ForEach([&](NODE& consumer) { consumer.SetSourceTexture(frame); });
    FillQuadShaderData(Quad, frame);
}

// --- Playback ---------------------------------------------------------------------------------------

void VIDEO_NODE::SetPlayer(RENDER::VIDEOPLAYER* player)
{
    // The old player stops calling back here. UpdateShaderData then binds the new player's
    // texture, or null when it is detached.
    if (Player)
        Player->SetDelegate(nullptr);
    Player.reset(player);
    if (Player)
        Player->SetDelegate(this);
    UpdateShaderData();
}

void VIDEO_NODE::Play(float delay)
{
    StartPlayback(delay, false);
}

void VIDEO_NODE::PlayLoop(float delay)
{
    StartPlayback(delay, true);
}

void VIDEO_NODE::StartPlayback(float delay, bool loop)
{
    // The magnitude is compared: 0.000001 starts now, while 0.5 sets up a task.
    if (std::fabs(delay) < EPSILON) {
        StartPlayer(loop);
        return;
    }
    bWaiting = true;
    bool* request = loop ? &bPlayLoopRequest : &bPlayOnceRequest;
    PlayTask.reset(new CORE::TTASK<bool>(&bWaiting, true, false, delay, 0.0f, request, 0, 1.0f, 0, nullptr));
    // The delay counts from the owner's animation time.
    PlayTask->Start(static_cast<float>(pOwner->GetAnimationTime()));
}

void VIDEO_NODE::StartPlayer(bool loop)
{
    if (!Player)
        return;
    const REF_PTR<NODE> hold = HoldForScripts();
    const REF_PTR<RENDER::VIDEOPLAYER> player = Player;
    // Mute and volume are applied after Play.
    player->Play(pOwner->GetAnimationTime(), loop);
    player->SetMute(bMute);
    player->SetVolume(Volume);
}

void VIDEO_NODE::Stop()
{
    const REF_PTR<NODE> hold = HoldForScripts();
    if (Player) {
        const REF_PTR<RENDER::VIDEOPLAYER> player = Player;
        player->Stop();
    }
    OnVideoStop();
}

void VIDEO_NODE::Home()
{
    const REF_PTR<NODE> hold = HoldForScripts();
    if (Player) {
        const REF_PTR<RENDER::VIDEOPLAYER> player = Player;
        player->Rewind();
    }
    OnVideoStop();
}

void VIDEO_NODE::End()
{
    const REF_PTR<NODE> hold = HoldForScripts();
    if (Player) {
        const REF_PTR<RENDER::VIDEOPLAYER> player = Player;
        player->Rewind();
        // The index of the last frame; with 250 frames it seeks frame 249.
        player->SeekFrame(player->GetFrameCount() - 1);
    }
    OnVideoStop();
}

void VIDEO_NODE::Activate()
{
    if (!Player)
        return;
    // Delay 0 starts at once; looping follows bLoopOnActivate.
    if (bAutoplay || Player->GetState() == RENDER::VIDEOPLAYER_STATE_PAUSED)
        StartPlayback(0.0f, bLoopOnActivate);
}

void VIDEO_NODE::Deactivate()
{
    // Only a playing player is stopped, and only then does the stop action fire.
    if (!Player || Player->GetState() != RENDER::VIDEOPLAYER_STATE_PLAYING)
        return;
    const REF_PTR<NODE> hold = HoldForScripts();
    const REF_PTR<RENDER::VIDEOPLAYER> player = Player;
    player->Stop();
    OnVideoStop();
}

void VIDEO_NODE::OnVideoStart()
{
    FireAction(StartAction, KIND_VIDEO_START, ItemId);
}

void VIDEO_NODE::OnVideoStop()
{
    FireAction(StopAction, KIND_VIDEO_STOP, ItemId);
}

void VIDEO_NODE::OnVideoSizeChanged()
{
    UpdateShaderData();
}

// --- Position, volume, source, actions --------------------------------------------------------------

int64_t VIDEO_NODE::GetVideoLength()
{
    return Player ? Player->GetLength() : 0;
}

float VIDEO_NODE::GetVideoPosition()
{
    if (!Player)
        return 0.0f;
    const int64_t length = Player->GetLength();
    if (length == 0)
        return 0.0f;
    // For example, position 50 of length 200 gives 25.
    const auto position = static_cast<float>(static_cast<double>(Player->GetPlaybackPosition()));
    return position * 100.0f / static_cast<float>(static_cast<double>(length));
}

void VIDEO_NODE::SetVideoPosition(float percent)
{
    if (!Player)
        return;
    // For example, length 1000 at 25 percent gives a target of 250.
    const float target = static_cast<float>(Player->GetLength()) * percent * 0.01f;
    const REF_PTR<RENDER::VIDEOPLAYER> player = Player;
    player->SetPlaybackPosition(SaturatedInt64(target));
}

void VIDEO_NODE::SetVideoSource(const std::string& path)
{
    if (path != VideoSource)
        VideoSource = path;
}

void VIDEO_NODE::SetVideoMute(bool mute)
{
    bMute = mute;
    if (Player)
        Player->SetMute(mute);
}

void VIDEO_NODE::SetVideoVolume(float volume)
{
    Volume = volume;
    if (Player)
        Player->SetVolume(volume);
}

bool VIDEO_NODE::IsReadyForPlay()
{
    return Player && Player->IsReadyForPlay();
}

void VIDEO_NODE::SetVideoStartAction(const std::string& slide, const std::string& function)
{
    StartAction = {slide, function};
}

void VIDEO_NODE::SetVideoStopAction(const std::string& slide, const std::string& function)
{
    StopAction = {slide, function};
}

// --- Consumers and queries --------------------------------------------------------------------------

void VIDEO_NODE::SetQuadSourceFromVideo(NODE* target)
{
    if (!target)
        return;
    // The target gets the current texture now; later changes reach it through UpdateShaderData.
    target->SetSourceTexture(FrameTexture());
    Consumers.push_back(target);
}

void VIDEO_NODE::RemoveTextureConsumer(NODE* consumer)
{
    // Only the first entry goes; a target added twice keeps showing the frame.
    Consumers.erase_first(consumer);
}

void VIDEO_NODE::GetTexture(RENDER::TEXTURE*& texture)
{
    texture = TakeRef<RENDER::TEXTURE>(FrameTexture());
}

float VIDEO_NODE::GetSourceAspect() const
{
    RENDER::TEXTURE2D* frame = FrameTexture();
    if (!frame)
        return 1.0f;
    // The crop widths use fabs, so a reversed crop counts the same. A 1920 x 1080 frame with crop
    // 0 to 1 gives 1.778; cropped to half its width it gives 960 / 1080 = 0.889.
    const float width = static_cast<float>(frame->GetWidth()) * std::fabs(ImageLayer.CropRight - ImageLayer.CropLeft);
    const float height = static_cast<float>(frame->GetHeight()) * std::fabs(ImageLayer.CropBottom - ImageLayer.CropTop);
    // The negated test also catches a NaN height.
    if (!(height > 0.0f))
        return 1.0f;
    return width / height;
}

bool VIDEO_NODE::DoesFileExist(const std::string& file) const
{
    return pOwner->GetFileSystemRoot().DoesDiskFileExist(file);
}

void VIDEO_NODE::ResetOwnAnimation()
{
    IMAGE_EX_BASE_NODE::ResetOwnAnimation();
    // Home rewinds the player and fires the stop action.
    Home();
}

// --- Life cycle -------------------------------------------------------------------------------------

void VIDEO_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName)
{
    CopyQuadFrom(source, newParent, newName, copySlideName);
    auto* video = dynamic_cast<VIDEO_NODE*>(source);
    CORE_ASSERT(video);
    AlphaMode = video->AlphaMode;
    StartAction = video->StartAction;
    StopAction = video->StopAction;
    bAutoplay = video->bAutoplay;
    bLoopOnActivate = video->bLoopOnActivate;
    VideoSource = video->VideoSource;
    // The copy feeds the same consumer items as the source.
    Consumers = video->Consumers;
    UpdateShaderData();
}

void VIDEO_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new VIDEO_NODE(pOwner));
}

void VIDEO_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitVideo(this);
}

void VIDEO_NODE::ReleaseResources()
{
    const REF_PTR<NODE> hold = HoldForScripts();
    // The consumers are let go first, while the item is held.
    Consumers.clear();
    if (Player) {
        // Player is emptied before Close, so the item already reports no player. The delegate is
        // detached only after Close, so callbacks during Close still reach the item.
        const REF_PTR<RENDER::VIDEOPLAYER> player = std::move(Player);
        player->Close();
        player->SetDelegate(nullptr);
    }
    // Any pending delayed start is dropped with the player.
    PlayTask.reset();
    ReleaseQuad();
}

} // namespace GAME
