// RENDER::VIDEOPLAYER: a video player as the video items use it, and RENDER::VIDEOPLAYER_DELEGATE,
// through which the player tells the item that playback started or stopped. A player decodes a
// video into a frame texture of the renderer; an item shows that texture, hands it to the items
// that show it too, and passes on the viewer's play, stop, seek, volume and mute requests.
//
//   player->SetDelegate(videoItem);          // the item does this when the player is attached
//   player->Play(time, /*loop*/ false);      // later: delegate->OnVideoStart()
//   player->Update(step, time);              // once per frame; new frames land in the texture
//
// Everything runs on the GUI thread: the delegate's operations run slide scripts, so a player
// calls them from its own operations only, never from another thread.
#pragma once

#include <cstdint>

#include "ReferenceHelper.h"

namespace RENDER {

class TEXTURE2D;

class VIDEOPLAYER_DELEGATE {
public:
    virtual void OnVideoStart() = 0;
    virtual void OnVideoStop() = 0;
    // The frame size changed: the frame texture may be a new one.
    virtual void OnVideoSizeChanged() {}

protected:
    ~VIDEOPLAYER_DELEGATE() = default;
};

// Player state codes the items act on; a player may use others.
enum VIDEOPLAYER_STATE : int32_t {
    VIDEOPLAYER_STATE_PLAYING = 1, // Deactivate stops it
    VIDEOPLAYER_STATE_PAUSED = 2,  // Activate starts it again even without autoplay
};

class VIDEOPLAYER : public REFERENCEABLE {
public:
    // The item the player reports to, or null; the item clears it when it lets the player go.
    virtual void SetDelegate(VIDEOPLAYER_DELEGATE* delegate) = 0;

    // Once per frame, at the animation time.
    virtual void Update(double step, double time) = 0;
    virtual void Close() = 0;

    // --- Playback ---
    // Starts at the animation time given.
    virtual void Play(double time, bool loop) = 0;
    virtual void Stop() = 0;
    virtual void Rewind() = 0;
    virtual void SeekFrame(int32_t frame) = 0;
    // Position and length in the player's own unit.
    virtual int64_t GetPlaybackPosition() = 0;
    virtual void SetPlaybackPosition(int64_t position) = 0;
    virtual int64_t GetLength() = 0;

    // --- Sound ---
    virtual void SetVolume(float volume) = 0;
    virtual void SetMute(bool mute) = 0;

    // What the items read.
    virtual bool IsReadyForPlay() = 0;
    virtual int32_t GetState() = 0;
    // The current frame, held by the player (take a reference to keep it); null until a frame
    // exists.
    virtual TEXTURE2D* GetFrameTexture() = 0;
    virtual int32_t GetFrameCount() = 0;
};

} // namespace RENDER
