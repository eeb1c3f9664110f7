// Video export: 250 frames of 1280 x 720 through MMFVIDEOCREATOR (buffer, sample, RGB32 to
// 4:2:0, encoder, ASF muxer) beside the ffmpeg program encoding the same raw frames with the
// same codec, rate, bit rate, B-frames and threads, timed in the same iteration. The goal is
// ours_over_ffmpeg <= 1.3 for each codec.
//
// The frames are a noisy gradient panning 8 pixels a frame, 25 of them looped, so that both
// encoders see motion; the ffmpeg program reads them from a raw file.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "Orvanta/VideoExport/MmfVideoCreator.h"
#include "support/ChildProcess.h"
#include "support/ImageWriters.h"
#include "support/TempFolder.h"

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int FPS = 25;
constexpr int BIT_RATE = 4000000;
constexpr int DISTINCT_FRAMES = 25;
constexpr int FRAMES = 250;
constexpr int PAN = 8;

// Made once; the folder and its files go at exit.
struct FRAMES_ON_DISK {
    TESTS::TEMP_FOLDER folder;
    std::vector<std::vector<uint32_t>> frames;
    std::string rawFile;

    FRAMES_ON_DISK()
    {
        const uint32_t wide = WIDTH + PAN * DISTINCT_FRAMES;
        const std::vector<uint32_t> picture = TESTS::TestPicture(wide, HEIGHT, 3);
        std::vector<uint8_t> raw;
        raw.reserve(size_t(DISTINCT_FRAMES) * WIDTH * HEIGHT * 4);
        for (int i = 0; i < DISTINCT_FRAMES; ++i) {
            std::vector<uint32_t> frame(size_t(WIDTH) * HEIGHT);
            for (int y = 0; y < HEIGHT; ++y)
                for (int x = 0; x < WIDTH; ++x)
                    frame[size_t(y) * WIDTH + x] = picture[size_t(y) * wide + x + PAN * i] | 0xFF000000u;
            const auto* bytes = reinterpret_cast<const uint8_t*>(frame.data());
            raw.insert(raw.end(), bytes, bytes + frame.size() * 4);
            frames.push_back(std::move(frame));
        }
        rawFile = folder.WriteFile("frames.bgr0", raw);
    }
};

const FRAMES_ON_DISK& Frames()
{
    static const FRAMES_ON_DISK disk;
    return disk;
}

double ExportThroughCreator(int codecId, const std::string& base)
{
    const auto start = std::chrono::steady_clock::now();
    MMFVIDEOCREATOR* creator = TakeRef(new MMFVIDEOCREATOR(base, codecId, WIDTH, HEIGHT, FPS, BIT_RATE));
    bool ok = creator->Begin();
    for (int i = 0; ok && i < FRAMES; ++i)
        ok = creator->WriteFrame(Frames().frames[i % DISTINCT_FRAMES].data());
    ok = creator->Finalize() && ok;
    ReleaseRef(creator);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok ? seconds : -1;
}

double ExportThroughFfmpeg(int codecId, const std::string& file)
{
    const auto start = std::chrono::steady_clock::now();
    const TESTS::CHILD_RESULT run = TESTS::RunChild(
        {"ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgr0", "-s",
         std::to_string(WIDTH) + "x" + std::to_string(HEIGHT), "-r", std::to_string(FPS), "-stream_loop",
         std::to_string(FRAMES / DISTINCT_FRAMES - 1), "-i", Frames().rawFile, "-frames:v", std::to_string(FRAMES),
         "-c:v", codecId == 2 ? "libx264" : "wmv2", "-b:v", std::to_string(BIT_RATE), "-bf", "0", "-threads", "0",
         "-pix_fmt", "yuv420p", "-f", "asf", file});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run.status == 0 ? seconds : -1;
}

void BM_VideoExportAgainstFfmpeg(benchmark::State& state)
{
    const int codecId = int(state.range(0));
    const FRAMES_ON_DISK& disk = Frames();
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const double creator = ExportThroughCreator(codecId, disk.folder / "ours");
        const double program = ExportThroughFfmpeg(codecId, disk.folder / "theirs.wmv");
        if (creator < 0 || program < 0) {
            state.SkipWithError("an export failed");
            return;
        }
        ours += creator;
        theirs += program;
    }
    state.counters["ours_s"] = ours / double(state.iterations());
    state.counters["ffmpeg_s"] = theirs / double(state.iterations());
    state.counters["ours_over_ffmpeg"] = ours / theirs;
}
// Codec ids 0 (Windows Media Video 8; 1 writes the same) and 2 (H.264).
BENCHMARK(BM_VideoExportAgainstFfmpeg)->Arg(0)->Arg(2)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
