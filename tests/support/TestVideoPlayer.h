// TESTS::TEST_VIDEO_PLAYER: a video player (RENDER::VIDEOPLAYER) for the tests of video items. It
// records every call but Update as a line ("Play 2.5 loop", "SetMute 1", ...) and counts the
// Updates; the values the items read (ready flag, state, length, position, frame count) are
// plain fields; FireStart and FireStop call the delegate as a player does when playback starts
// or stops; and MakeFrame gives it a frame texture made by the real renderer.
//
//   REF_PTR<TESTS::TEST_VIDEO_PLAYER> player(new TESTS::TEST_VIDEO_PLAYER(app.GetRenderInterface()));
//   player->MakeFrame(2, 2, {red, green, blue, white});
//   video->SetPlayer(player.get());
//   video->Play(0);
//   EXPECT_EQ(player->Calls, (std::vector<std::string>{"Play 0 once", "SetMute 0", "SetVolume 1"}));
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ReferenceHelper.h"
#include "Render/VideoPlayer.h"

namespace RENDER {
class RENDER_INTERFACE;
}

namespace TESTS {

class TEST_VIDEO_PLAYER : public RENDER::VIDEOPLAYER {
public:
    // The renderer makes and unloads the frame texture; null when the test needs no frame.
    explicit TEST_VIDEO_PLAYER(RENDER::RENDER_INTERFACE* render = nullptr) : pRender(render) {}
    ~TEST_VIDEO_PLAYER() override;

    // A new frame texture (one level, A8R8G8B8) of these pixels, 0xAARRGGBB rows top first, in
    // place of the previous one.
    void MakeFrame(int32_t width, int32_t height, const std::vector<uint32_t>& pixels);
    // The frame texture unloaded: the player has no frame.
    void DropFrame();
    void FireStart() { pDelegate->OnVideoStart(); }
    void FireStop() { pDelegate->OnVideoStop(); }

    void SetDelegate(RENDER::VIDEOPLAYER_DELEGATE* delegate) override { pDelegate = delegate; }
    void Update(double step, double time) override;
    void SeekFrame(int32_t frame) override;
    void Close() override;
    void Play(double time, bool loop) override;
    void Stop() override;
    void Rewind() override;
    int64_t GetPlaybackPosition() override { return Position; }
    void SetPlaybackPosition(int64_t position) override;
    int64_t GetLength() override { return Length; }
    void SetVolume(float volume) override;
    void SetMute(bool mute) override;
    bool IsReadyForPlay() override { return bReady; }
    int32_t GetState() override { return State; }
    RENDER::TEXTURE2D* GetFrameTexture() override { return pFrame.get(); }
    int32_t GetFrameCount() override { return FrameCount; }

    std::vector<std::string> Calls;
    int Updates = 0;
    // Runs inside each recorded call, after it is recorded (a script the player's call leads to).
    std::function<void()> OnCall;
    RENDER::VIDEOPLAYER_DELEGATE* pDelegate = nullptr;
    bool bReady = false;
    int32_t State = 0;
    int64_t Length = 0;
    int64_t Position = 0;
    int32_t FrameCount = 0;

private:
    void Record(const std::string& line);

    RENDER::RENDER_INTERFACE* pRender;
    REF_PTR<RENDER::TEXTURE2D> pFrame;
};

} // namespace TESTS
