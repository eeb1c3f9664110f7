/*
 * Implements the recording video player. Each control call appends a text line to Calls and then
 * runs OnCall, while Update only counts. The frame texture is made and unloaded through the
 * renderer given at construction, and pFrame holds the reference that creation returned.
 */
#include "support/TestVideoPlayer.h"

#include <sstream>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "Render/RenderInterface.h"
#include "Render/RenderTexture.h"

namespace TESTS {

TEST_VIDEO_PLAYER::~TEST_VIDEO_PLAYER()
{
    // The frame goes back to the renderer before the player is destroyed.
    DropFrame();
}

void TEST_VIDEO_PLAYER::MakeFrame(int32_t width, int32_t height, const std::vector<uint32_t>& pixels)
{
    // Dropping first means any previous frame is unloaded before the next one is made.
    DropFrame();
    RENDER::TEXTURE_DESC desc;
    desc.Type = RENDER::TEXTURE_TYPE_2D;
    desc.Format = RENDER::TFMT_A8R8G8B8;
    desc.Width = static_cast<uint32_t>(width);
    desc.Height = static_cast<uint32_t>(height);
    desc.Levels = 1;
    desc.Name = "test video frame";
    RENDER::TEXTURE* made = nullptr;
    pRender->CreateTexture(made, desc);
    // Assigning through Holder() adopts the created reference instead of counting it again. The
    // dynamic_cast yields null when the created texture is not 2D.
    pFrame.Holder() = dynamic_cast<RENDER::TEXTURE2D*>(made); // the created reference moves in
    // The pitch is width*4 bytes, one 32-bit word per pixel; for example, a 2 x 2 frame has a
    // pitch of 8.
    pFrame->SetLevelData(0, width, height, width * 4, pixels.data());
}

void TEST_VIDEO_PLAYER::DropFrame()
{
    if (!pFrame)
        return;
    RENDER::TEXTURE* frame = pFrame.get();
    // The holder is cleared without releasing, so UnloadTexture takes over that reference.
    pFrame.Holder() = nullptr; // the reference moves to the unload
    pRender->UnloadTexture(frame);
}

void TEST_VIDEO_PLAYER::Record(const std::string& line)
{
    Calls.push_back(line);
    if (OnCall)
        OnCall();
}

void TEST_VIDEO_PLAYER::Update(double, double)
{
    ++Updates;
}

void TEST_VIDEO_PLAYER::SeekFrame(int32_t frame)
{
    Record("SeekFrame " + std::to_string(frame));
}

void TEST_VIDEO_PLAYER::Close()
{
    Record("Close");
}

void TEST_VIDEO_PLAYER::Play(double time, bool loop)
{
    std::ostringstream line;
    // The time is streamed with default formatting, so Play(2.5, true) records "Play 2.5 loop" and
    // Play(0, false) records "Play 0 once".
    line << "Play " << time << (loop ? " loop" : " once");
    Record(line.str());
}

void TEST_VIDEO_PLAYER::Stop()
{
    Record("Stop");
}

void TEST_VIDEO_PLAYER::Rewind()
{
    Record("Rewind");
}

void TEST_VIDEO_PLAYER::SetPlaybackPosition(int64_t position)
{
    Position = position;
    Record("SetPlaybackPosition " + std::to_string(position));
}

void TEST_VIDEO_PLAYER::SetVolume(float volume)
{
    std::ostringstream line;
    line << "SetVolume " << volume;
    Record(line.str());
}

void TEST_VIDEO_PLAYER::SetMute(bool mute)
{
    Record(std::string("SetMute ") + (mute ? "1" : "0"));
}

} // namespace TESTS
