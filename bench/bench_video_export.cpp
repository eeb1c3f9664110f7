// Video export: 250 frames of 1280 x 720 through MMFVIDEOCREATOR (buffer, sample, RGB32 to
// 4:2:0, encoder, ASF muxer) beside the ffmpeg program encoding the same raw frames with the
// same codec, rate, bit rate, B-frames and threads, timed in the same iteration. The goal is
// ours_over_ffmpeg <= 1.3 for each codec.
//
// BM_VideoExportAgainstFfmpeg: the frames are a noisy gradient panning 8 pixels a frame, 25 of
// them looped, so that both encoders see motion; the ffmpeg program reads them from a raw file.
//
// BM_WholeShowExportAgainstFfmpeg: the bundled demo exported as the program exports it, the
// application drawing each running frame into its video target, reading it back and handing it
// to the exporter, 250 frames (10 s) of H.264 at 4 Mbit/s; beside it the ffmpeg program encodes
// the very frames the application drew, recorded once into a raw file. Our time runs from the
// exporter's Begin and from the first running frame to the end of Finalize; the loading frames
// before the show are not counted. "draw_over_ffmpeg" is the same show with an exporter that only
// touches the pixels: the drawing alone, the least an export of the show can take. Both ratios are
// counted per iteration and given as their minimum, median and maximum.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Orvanta/CommandLine.h"
#include "Orvanta/Orvanta.h"
#include "Orvanta/VideoExport/MmfVideoCreator.h"
#include "SlideNodesLIB/Nodes/ProgramFlags.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "TouchingCreator.h"
#include "Wakeup.h"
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

// The ffmpeg program encoding FRAMES raw frames of the file, which holds `distinct` of them
// (looped when fewer).
double ExportThroughFfmpeg(int codecId, const std::string& rawFile, int distinct, const std::string& file)
{
    const auto start = std::chrono::steady_clock::now();
    const TESTS::CHILD_RESULT run = TESTS::RunChild(
        {"ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgr0", "-s",
         std::to_string(WIDTH) + "x" + std::to_string(HEIGHT), "-r", std::to_string(FPS), "-stream_loop",
         std::to_string((FRAMES + distinct - 1) / distinct - 1), "-i", rawFile, "-frames:v", std::to_string(FRAMES),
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
        const double program = ExportThroughFfmpeg(codecId, disk.rawFile, DISTINCT_FRAMES, disk.folder / "theirs.wmv");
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

constexpr int SHOW_CODEC = 2;

// Writes every frame it is given to a raw file.
class RAW_RECORDER : public VIDEOCREATOR {
public:
    explicit RAW_RECORDER(const std::string& path) : file(std::fopen(path.c_str(), "wb")) {}
    ~RAW_RECORDER() override
    {
        if (file)
            std::fclose(file);
    }
    bool Begin() override { return file != nullptr; }
    bool WriteFrame(const void* pixels) override
    {
        return std::fwrite(pixels, size_t(WIDTH) * 4, HEIGHT, file) == size_t(HEIGHT);
    }
    bool Finalize() override { return std::fflush(file) == 0; }

private:
    std::FILE* file;
};

// Hands everything on to an exporter, timing its Begin and noting when its Finalize ends.
class TIMED_CREATOR : public VIDEOCREATOR {
public:
    explicit TIMED_CREATOR(VIDEOCREATOR* creator) : exporter(creator) {}
    bool Begin() override
    {
        const auto start = std::chrono::steady_clock::now();
        const bool begun = exporter->Begin();
        beginSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return begun;
    }
    bool WriteFrame(const void* pixels) override { return exporter->WriteFrame(pixels); }
    bool Finalize() override
    {
        const bool finished = exporter->Finalize();
        finishedAt = std::chrono::steady_clock::now();
        return finished;
    }
    REF_PTR<VIDEOCREATOR> exporter;
    double beginSeconds = 0;
    std::chrono::steady_clock::time_point finishedAt;
};

// The demo in video mode in this process, as the program runs it without a window.
class DEMO_EXPORT {
public:
    class APPLICATION : public GAME::ORVANTA {
    public:
        // The show's own end comes after the frames exported here.
        void Close() override {}
    };

    explicit DEMO_EXPORT(VIDEOCREATOR* creator)
    {
        CmdLineSettings.bVideo = true;
        CmdLineSettings.nVideoWidth = WIDTH;
        CmdLineSettings.nVideoHeight = HEIGHT;
        CmdLineSettings.nVideoFps = FPS;
        GAME::SetVideoMakerMode(true);
        script = CreateScriptState();
        app.SlideManager.SetResponders(&app, &app);
        app.SetVideoCreator(creator);
        app.AttachScriptState(script);
        app.OnOpen(ORVANTA_DEMO_PACKAGE);
        app.Initialize();
        // Loading at the show's own step, so that every run draws the same frames.
        for (int frame = 0; frame < GAME::ORVANTA::LOAD_STEPS; ++frame)
            app.FrameHook(1.0 / FPS, app.dAnimationTime += 1.0 / FPS);
    }
    ~DEMO_EXPORT()
    {
        app.AttachScriptState(nullptr);
        DestroyScriptState(script);
        CmdLineSettings = CMDLINE_SETTINGS();
        GAME::SetVideoMakerMode(false);
    }
    // The running frames as the program's loop runs them, then the end of the show (Finalize).
    void Run()
    {
        for (int frame = 0; frame < FRAMES; ++frame)
            app.Frame();
        app.Deinitialize();
    }

    APPLICATION app;
    lua_State* script = nullptr;
};

// The whole-show case's files; the folder goes at exit.
const TESTS::TEMP_FOLDER& ShowFolder()
{
    static const TESTS::TEMP_FOLDER folder;
    return folder;
}

// The demo's FRAMES running frames as the application draws them, recorded once.
const std::string& DemoFrames()
{
    static const std::string rawFile = [] {
        const std::string path = ShowFolder() / "demo.bgr0";
        DEMO_EXPORT show(new RAW_RECORDER(path));
        show.Run();
        return path;
    }();
    return rawFile;
}

// Seconds the demo's export through the exporter takes; -1 when it failed.
double ExportDemo(VIDEOCREATOR* exporter)
{
    TIMED_CREATOR* creator = new TIMED_CREATOR(exporter);
    REF_PTR<VIDEOCREATOR> held(creator);
    DEMO_EXPORT show(creator);
    if (exporter->HasFailed())
        return -1;
    const auto start = std::chrono::steady_clock::now();
    show.Run();
    if (exporter->HasFailed())
        return -1;
    return creator->beginSeconds + std::chrono::duration<double>(creator->finishedAt - start).count();
}

// The smallest, middle and largest of the values, as counters named after `name`.
void CountSpread(benchmark::State& state, const std::string& name, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    state.counters[name + "_min"] = values.front();
    state.counters[name + "_median"] = values[values.size() / 2];
    state.counters[name + "_max"] = values.back();
}

void BM_WholeShowExportAgainstFfmpeg(benchmark::State& state)
{
    const std::string& rawFile = DemoFrames();
    const std::string folder = ShowFolder().Path();
    double ours = 0, theirs = 0, drawing = 0;
    // Each iteration's ratio: the runs alternate, so each ratio compares runs under the same load.
    std::vector<double> exportRatios, drawRatios;
    for (auto _ : state) {
        const double application =
            ExportDemo(new MMFVIDEOCREATOR(folder + "/show", SHOW_CODEC, WIDTH, HEIGHT, FPS, BIT_RATE));
        const double program = ExportThroughFfmpeg(SHOW_CODEC, rawFile, FRAMES, folder + "/show-ffmpeg.wmv");
        const double drawn = ExportDemo(new TOUCHING_CREATOR(WIDTH, HEIGHT));
        if (application < 0 || program < 0 || drawn < 0) {
            state.SkipWithError("an export failed");
            return;
        }
        ours += application;
        theirs += program;
        drawing += drawn;
        exportRatios.push_back(application / program);
        drawRatios.push_back(drawn / program);
        state.SetIterationTime(application);
    }
    state.counters["ours_s"] = ours / double(state.iterations());
    state.counters["ffmpeg_s"] = theirs / double(state.iterations());
    state.counters["draw_s"] = drawing / double(state.iterations());
    CountSpread(state, "ours_over_ffmpeg", exportRatios);
    CountSpread(state, "draw_over_ffmpeg", drawRatios);
}
BENCHMARK(BM_WholeShowExportAgainstFfmpeg)->Unit(benchmark::kSecond)->Iterations(5)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    WakeUpAll(); // the image readers
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CalmDownAll();
    return 0;
}
