#include "SlideNodesLIB/Media/FileVideoPlayer.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/ShownName.h"
#include "Platform/MediaFoundation/mfreadwrite.h"
#include "Render/RenderInterface.h"
#include "Render/RenderTexture.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "vfs/Root.h"

namespace GAME {
namespace {

constexpr double TICKS_PER_SECOND = 10000000.0; // 100-ns units
// Frames decoded at most in one step: a long stall is caught up on over several frames instead
// of freezing the show.
constexpr int MAX_FRAMES_PER_STEP = 256;
// Frames decoded at most to reach a sought position from its key frame.
constexpr int MAX_FRAMES_PER_SEEK = 4096;
constexpr int32_t FORMAT_A8R8G8B8 = 6;

} // namespace

FILE_VIDEOPLAYER* FILE_VIDEOPLAYER::Open(NODE_OWNER* owner, const std::string& file)
{
    std::vector<uint8_t> bytes;
    if (!owner->GetFileSystemRoot().ReadFileBytes(file, bytes)) {
        LOG_ERROR("video: %s: no such file\n", ShownName(file));
        return nullptr;
    }
    if (bytes.size() > std::numeric_limits<DWORD>::max()) {
        LOG_ERROR("video: %s: the file is too large\n", ShownName(file));
        return nullptr;
    }
    REF_PTR<IMFSourceReader> reader;
    if (FAILED(MFCreateSourceReaderFromMemory(bytes.data(), static_cast<DWORD>(bytes.size()), &reader.Holder()))) {
        LOG_ERROR("video: %s: %s\n", ShownName(file), MediaFoundation::LastErrorText());
        return nullptr;
    }
    // Held until it has started: a start that fails, or that the owner refuses (a script's before
    // the show's window opens), lets it go.
    std::unique_ptr<FILE_VIDEOPLAYER> player(new FILE_VIDEOPLAYER(owner, std::move(reader), file));
    if (!player->Start())
        return nullptr;
    return player.release();
}

FILE_VIDEOPLAYER::FILE_VIDEOPLAYER(NODE_OWNER* owner, REF_PTR<IMFSourceReader> reader, const std::string& file)
    : pOwner(owner), File(file), pReader(std::move(reader))
{
}

FILE_VIDEOPLAYER::~FILE_VIDEOPLAYER()
{
    Close();
}

bool FILE_VIDEOPLAYER::Start()
{
    IMFMediaType* type = nullptr;
    UINT32 width = 0, height = 0;
    if (SUCCEEDED(pReader->GetCurrentMediaType(MF_SOURCE_READER_FIRST_VIDEO_STREAM, &type))) {
        MFGetAttributeSize(type, MF_MT_FRAME_SIZE, &width, &height);
        MFGetAttributeRatio(type, MF_MT_FRAME_RATE, &RateNumerator, &RateDenominator);
        type->Release();
    }
    LONGLONG duration = 0;
    pReader->GetDuration(&duration);
    Width = static_cast<int32_t>(width);
    Height = static_cast<int32_t>(height);
    Length = duration;
    if (RateNumerator > 0 && RateDenominator > 0)
        FrameCount = static_cast<int32_t>(
            std::lround(static_cast<double>(Length) / TICKS_PER_SECOND * RateNumerator / RateDenominator));

    RENDER::TEXTURE_DESC desc;
    desc.Type = RENDER::TEXTURE_TYPE_2D;
    desc.Format = FORMAT_A8R8G8B8;
    desc.Width = width;
    desc.Height = height;
    desc.Levels = 1;
    desc.Name = "video " + File;
    RENDER::TEXTURE* made = nullptr;
    // A frame size the renderer's textures do not take (none at all among them) is never asked for.
    RENDER::RENDER_INTERFACE* render = pOwner->GetRenderInterface();
    if (RENDER::CanMakeTexture(*render, width, height))
        render->CreateTexture(made, desc);
    pFrame.Holder() = dynamic_cast<RENDER::TEXTURE2D*>(made); // the created reference moves in
    if (!pFrame) {
        LOG_ERROR("video: %s: no texture for its frames\n", ShownName(File));
        return false;
    }
    SeekTo(0);
    return true;
}

// --- Frames -----------------------------------------------------------------------------------------

bool FILE_VIDEOPLAYER::ReadPending()
{
    if (pPending)
        return true;
    if (!pReader)
        return false;
    DWORD flags = 0;
    LONGLONG time = 0;
    REF_PTR<IMFSample> sample;
    if (FAILED(pReader->ReadSample(MF_SOURCE_READER_FIRST_VIDEO_STREAM, 0, nullptr, &flags, &time, &sample.Holder()))) {
        // A damaged rest of the file ends the video where it stands.
        LOG_ERROR("video: %s: %s\n", ShownName(File), MediaFoundation::LastErrorText());
        return false;
    }
    if (!sample)
        return false;
    pPending = std::move(sample);
    PendingTime = time;
    return true;
}

void FILE_VIDEOPLAYER::DropPending()
{
    pPending.reset();
}

void FILE_VIDEOPLAYER::Show(IMFSample* sample)
{
    IMFMediaBuffer* buffer = nullptr;
    if (FAILED(sample->GetBufferByIndex(0, &buffer)))
        return;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    const DWORD expected = static_cast<DWORD>(Width) * static_cast<DWORD>(Height) * 4;
    if (SUCCEEDED(buffer->Lock(&bytes, nullptr, &length))) {
        if (length == expected) {
            pFrame->SetLevelData(0, Width, Height, Width * 4, bytes);
            bHasFrame = true;
        }
        buffer->Unlock();
    }
    buffer->Release();
}

void FILE_VIDEOPLAYER::SeekTo(int64_t position)
{
    if (!pReader)
        return;
    position = std::max<int64_t>(0, std::min(position, Length));
    DropPending();
    if (FAILED(pReader->SetCurrentPosition(position)))
        LOG_ERROR("video: %s: %s\n", ShownName(File), MediaFoundation::LastErrorText());
    Clock = position;
    // The frames from the key frame up to the position; the first one read is shown in any case.
    bool shown = false;
    for (int i = 0; i < MAX_FRAMES_PER_SEEK && ReadPending(); ++i) {
        if (shown && PendingTime > position)
            break;
        Show(pPending.get());
        DropPending();
        shown = true;
    }
}

// --- Playback ---------------------------------------------------------------------------------------

void FILE_VIDEOPLAYER::Update(double step, double)
{
    if (State != RENDER::VIDEOPLAYER_STATE_PLAYING || !pReader)
        return;
    if (step > 0.0)
        Clock += static_cast<int64_t>(step * TICKS_PER_SECOND);
    for (int i = 0; i < MAX_FRAMES_PER_STEP; ++i) {
        if (!ReadPending()) {
            if (bLoop)
                SeekTo(0);
            else
                ReachedEnd();
            return;
        }
        if (PendingTime > Clock)
            return;
        Show(pPending.get());
        DropPending();
    }
}

void FILE_VIDEOPLAYER::ReachedEnd()
{
    State = 0;
    // The delegate's script may drop the last reference to the player.
    const REF_PTR<FILE_VIDEOPLAYER> hold(GetRefs() ? this : nullptr);
    if (pDelegate)
        pDelegate->OnVideoStop();
}

void FILE_VIDEOPLAYER::Play(double, bool loop)
{
    if (!pReader)
        return;
    bLoop = loop;
    if (State == 0 && Clock > 0 && !ReadPending())
        SeekTo(0); // played to its end: from the beginning
    State = RENDER::VIDEOPLAYER_STATE_PLAYING;
    const REF_PTR<FILE_VIDEOPLAYER> hold(GetRefs() ? this : nullptr);
    if (pDelegate)
        pDelegate->OnVideoStart();
}

void FILE_VIDEOPLAYER::Stop()
{
    if (State == RENDER::VIDEOPLAYER_STATE_PLAYING)
        State = RENDER::VIDEOPLAYER_STATE_PAUSED;
}

void FILE_VIDEOPLAYER::Rewind()
{
    SeekTo(0);
}

void FILE_VIDEOPLAYER::SeekFrame(int32_t frame)
{
    if (RateNumerator == 0 || frame < 0)
        return SeekTo(0);
    SeekTo(static_cast<int64_t>(frame) * static_cast<int64_t>(TICKS_PER_SECOND) * RateDenominator / RateNumerator);
}

void FILE_VIDEOPLAYER::SetPlaybackPosition(int64_t position)
{
    SeekTo(position);
}

void FILE_VIDEOPLAYER::Close()
{
    DropPending();
    pReader.reset();
    if (pFrame) {
        RENDER::TEXTURE* frame = pFrame.get();
        pFrame.Holder() = nullptr; // the reference moves to the unload
        pOwner->GetRenderInterface()->UnloadTexture(frame);
    }
    bHasFrame = false;
    State = 0;
}

} // namespace GAME
