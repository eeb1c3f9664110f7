// GAME::VIDEO_NODE (type 7, "Video"): the current frame of a video player as a w x h rectangle on
// a slide. The item passes play, stop, seek, volume and mute requests to its player, lends the
// frame texture to the items that show it too (extended image, quad), and tells the slide script
// when playback starts and stops (its start and stop actions, event kinds 15 and 16), as the
// player's delegate.
//
//   REF_PTR<GAME::VIDEO_NODE> video(new GAME::VIDEO_NODE("v", "media\\clip.wmv", 4, 3, 0, owner));
//   video->SetPlayer(player);           // the item becomes the player's delegate
//   video->Play(1.5f);                  // starts 1.5 s later, then mute and volume are applied
//
// The item works without a player (its normal state until one is attached): every request is
// then stored or ignored, the item is neither drawn nor picked, and Stop, Home and End still fire
// the stop action. Player calls and the start and stop actions may run scripts that delete the
// item or drop its player; both are held across each such call.
#pragma once

#include <string>
#include <vector>

#include "Core/Tasks.h"
#include "Render/VideoPlayer.h"
#include "SlideNodesLIB/Nodes/ImageExBase.h"
#include "SlideNodesLIB/Nodes/TextureConsumers.h"

namespace GAME {

// Where a video carries its transparency.
enum VIDEO_ALPHA_MODE : int32_t {
    VIDEO_ALPHA_NONE = 0,
    VIDEO_ALPHA_RED = 1,
    VIDEO_ALPHA_GREEN = 2,
    VIDEO_ALPHA_BLUE = 3,
    VIDEO_ALPHA_RIGHT_HALF = 4, // video items only
};

// The alpha mode of a script's keyword ("alpha_in_r_channel", "_g_", "_b_", and with
// `rightHalf` "alpha_in_right_half"); any other text is none.
int32_t VideoAlphaMode(const std::string& keyword, bool rightHalf);

class VIDEO_NODE : public IMAGE_EX_BASE_NODE, public RENDER::VIDEOPLAYER_DELEGATE {
public:
    VIDEO_NODE(const std::string& name, const std::string& source, float width, float height, int32_t alphaMode,
               NODE_OWNER* owner, bool autoplay = false, bool loopOnActivate = false, float volume = 1.0f,
               bool mute = false);
    // A blank item "temp" without quad, volume 1.0, to be filled by CopyFrom.
    explicit VIDEO_NODE(NODE_OWNER* owner);
    ~VIDEO_NODE() override;

    // --- Item base overrides. ---
    void RemoveTextureConsumer(NODE* consumer) override;
    void DrawSelf() override;
    void DrawPickSelf() override;
    // With a player: a due delayed start is made, else the player is stepped; the frame texture
    // followed; then readiness (player, quad and frame) and the image base.
    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    // Neither changes the active flag nor fires the activate or deactivate action: activation
    // starts the video (autoplay, or a paused player), deactivation stops a playing one.
    void Deactivate() override;
    void Activate() override;
    // The consumers let go, the player closed and dropped, the quad given back, the image base.
    void ReleaseResources() override;
    void GetTexture(RENDER::TEXTURE*& texture) override;
    // Size, alpha mode, actions, autoplay and loop flags, source and consumers; a copy has volume
    // 1.0, mute off and no player.
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
    // The frame's width over its height through the image crop; 1.0 without a frame, and for a
    // crop or frame without height.
    float GetSourceAspect() const override;
    // Whether a regular file of that name lies beside the package (the disk only, confined to
    // the package's folder).
    bool DoesFileExist(const std::string& file) const override;
    // The image base's, then Home.
    void ResetOwnAnimation() override;
    // The consumers receive the frame texture; then both blocks.
    void UpdateShaderData() override;

    // --- The player's delegate. ---
    void OnVideoStart() override;
    void OnVideoStop() override;
    void OnVideoSizeChanged() override;

    // --- Operations. ---
    // The item holds the player and becomes its delegate; the previous player is let go (not
    // closed). Null detaches.
    void SetPlayer(RENDER::VIDEOPLAYER* player);
    RENDER::VIDEOPLAYER* GetPlayer() const { return Player.get(); }
    // At once for a delay below 1e-5 (with a player: Play, then SetMute and SetVolume); else a
    // delayed start that replaces a pending one and is only stepped while a player is attached.
    void Play(float delay);
    void PlayLoop(float delay);
    void Stop();
    void Home();
    void End();
    int64_t GetVideoLength();
    // Percent of the length; 0 without a player or for a length of 0.
    float GetVideoPosition();
    // length x percent / 100, truncated toward zero and saturated to 64 bits (NaN gives 0).
    void SetVideoPosition(float percent);
    // Stores the path; nothing is opened.
    void SetVideoSource(const std::string& path);
    void SetVideoMute(bool mute);
    void SetVideoVolume(float volume);
    bool IsReadyForPlay();
    void SetVideoStartAction(const std::string& slide, const std::string& function);
    void SetVideoStopAction(const std::string& slide, const std::string& function);
    // The target shows the frame texture (null without one) now and whenever it changes; no
    // duplicate check.
    void SetQuadSourceFromVideo(NODE* target);

    // --- Fields. ---
    REF_PTR<RENDER::VIDEOPLAYER> Player;
    REF_PTR<CORE::TTASK<bool>> PlayTask; // the pending delayed start
    bool bWaiting = false;
    bool bPlayOnceRequest = false;
    bool bPlayLoopRequest = false;
    bool bAutoplay = false;
    bool bLoopOnActivate = false;
    TEXTURE_CONSUMERS Consumers;
    NODE_ACTION StartAction; // event kind 15
    NODE_ACTION StopAction;  // 16
    float Volume = 1.0f;
    int32_t AlphaMode = VIDEO_ALPHA_NONE;
    std::string VideoSource;
    bool bMute = false;

private:
    void StartPlayback(float delay, bool loop);
    // Play (time, loop), then mute and volume, with the item and the player held.
    void StartPlayer(bool loop);
    // The delayed start's task stepped; a due request starts the player.
    void StepDelayedStart(double step, double time);
    RENDER::TEXTURE2D* FrameTexture() const;
};

} // namespace GAME
