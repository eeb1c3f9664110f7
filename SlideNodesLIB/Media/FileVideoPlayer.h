// GAME::FILE_VIDEOPLAYER: a video player (RENDER::VIDEOPLAYER) over the platform's source reader.
// It reads its file through the presentation's file system (the package, else beside it),
// decodes the first video stream and shows each frame, when its time comes, in one frame texture
// of the renderer. Time runs on the frame steps the item passes to Update while the player plays;
// position and length count 100-ns units. The player has no audio output: volume and mute are
// kept only.
//
//   REF_PTR<RENDER::VIDEOPLAYER> player(GAME::FILE_VIDEOPLAYER::Open(owner, "media\\intro.wmv"));
//   if (player)
//       video->SetPlayer(player.get());   // shows the first frame at once
//
// States: 0 stopped (new, or played to its end), 1 playing, 2 paused (Stop while playing), which
// the items resume on activation.
#pragma once

#include <cstdint>
#include <string>

#include "ReferenceHelper.h"
#include "Render/VideoPlayer.h"

struct IMFSample;
struct IMFSourceReader;

namespace GAME {

class NODE_OWNER;

class FILE_VIDEOPLAYER : public RENDER::VIDEOPLAYER {
public:
    // A new player showing the file's first frame, or null with a log line naming the file and
    // the reason when it cannot be read or decoded.
    static FILE_VIDEOPLAYER* Open(NODE_OWNER* owner, const std::string& file);
    ~FILE_VIDEOPLAYER() override;

    void SetDelegate(RENDER::VIDEOPLAYER_DELEGATE* delegate) override { pDelegate = delegate; }
    // While playing: the clock advanced by the step, and the last frame due shown. At the end a
    // looping player starts again from the first frame; any other stops and tells its delegate.
    void Update(double step, double time) override;
    void SeekFrame(int32_t frame) override;
    // The reader and the frame texture let go: the player is no longer ready.
    void Close() override;
    // Starts (again from the beginning after the end) and tells the delegate.
    void Play(double time, bool loop) override;
    // Pauses where it stands.
    void Stop() override;
    void Rewind() override;
    int64_t GetPlaybackPosition() override { return Clock; }
    void SetPlaybackPosition(int64_t position) override;
    int64_t GetLength() override { return Length; }
    void SetVolume(float volume) override { Volume = volume; }
    void SetMute(bool mute) override { bMute = mute; }
    bool IsReadyForPlay() override { return pReader != nullptr; }
    int32_t GetState() override { return State; }
    RENDER::TEXTURE2D* GetFrameTexture() override { return bHasFrame ? pFrame.get() : nullptr; }
    int32_t GetFrameCount() override { return FrameCount; }

    float GetVolume() const { return Volume; }
    bool IsMuted() const { return bMute; }

private:
    FILE_VIDEOPLAYER(NODE_OWNER* owner, REF_PTR<IMFSourceReader> reader, const std::string& file);
    // The frame texture of the stream's size and the first frame in it.
    bool Start();
    // Shows the last frame at or before `position` (from the key frame the reader goes back to).
    void SeekTo(int64_t position);
    // The next sample into pPending unless one waits there; false at the end or on a failure.
    bool ReadPending();
    void Show(IMFSample* sample);
    void DropPending();
    void ReachedEnd();

    NODE_OWNER* pOwner;
    std::string File;
    // The platform's objects count through AddRef and Release like REFERENCEABLE; each creating
    // call hands out one reference, which goes into the holder through Holder().
    REF_PTR<IMFSourceReader> pReader;
    REF_PTR<IMFSample> pPending; // the next frame, read but not yet due
    int64_t PendingTime = 0;
    REF_PTR<RENDER::TEXTURE2D> pFrame;
    bool bHasFrame = false;
    RENDER::VIDEOPLAYER_DELEGATE* pDelegate = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;
    int64_t Length = 0;
    int32_t FrameCount = 0;
    uint32_t RateNumerator = 0;
    uint32_t RateDenominator = 1;
    int64_t Clock = 0; // the position played to, 100-ns units
    int32_t State = 0;
    bool bLoop = false;
    float Volume = 1.0f;
    bool bMute = false;
};

} // namespace GAME
