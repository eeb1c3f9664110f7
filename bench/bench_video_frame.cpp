// One running frame of the presentation application at 1280 x 720 with 20 image items on a
// slide, in video mode: drawn into the video target, captured, its pixels handed to an exporter
// that only touches them, and the target shown in the window through the preview quad. Baseline
// in the same run: the same frame drawn straight into the back buffer (the application without
// its video target) and read back, as the capture reads the video target back. Runs of 8 frames
// of each kind alternate; "ratio_to_back_buffer" is the video frame's time over the plain one.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Orvanta/CommandLine.h"
#include "Orvanta/Orvanta.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/ProgramFlags.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "TouchingCreator.h"
#include "Wakeup.h"
#include "support/ShowPackage.h"

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int kImages = 20;
constexpr int kRun = 8;

class VIDEO_SHOW {
public:
    VIDEO_SHOW()
    {
        CmdLineSettings.bVideo = true;
        CmdLineSettings.nVideoWidth = kWidth;
        CmdLineSettings.nVideoHeight = kHeight;
        CmdLineSettings.nVideoFps = 25;
        GAME::SetVideoMakerMode(true);
        show.Files["pics\\photo.jpg"] = TESTS::SolidJpeg({256, 256, 0x4080C0});
        app.SetVideoCreator(new TOUCHING_CREATOR(kWidth, kHeight));
        app.OnOpen(show.Write());
        app.Initialize();
        app.SlideManager.bLoading = false;
        app.ReleaseLoadingScreen();
        GAME::SLIDE_NODE* slide =
            app.SlideManager.CreateSlide("bench", GEOMETRY::V3(0.0f, 1000.0f, 0.0f), false, nullptr);
        for (int i = 0; i < kImages; ++i) {
            REF_PTR<GAME::IMAGE_NODE> image(new GAME::IMAGE_NODE("image" + std::to_string(i), "pics\\photo.jpg", "",
                                                                 120.0f, 120.0f, 0.0f, 0.0f, 1.0f, 1.0f, &app));
            image->SetPosition(GEOMETRY::V3(-450.0f + float(i % 5) * 225.0f, 0.0f, 200.0f - float(i / 5) * 130.0f));
            slide->Link(image.get());
        }
        videoTarget = app.pVideoTarget;
    }
    ~VIDEO_SHOW()
    {
        app.pVideoTarget = videoTarget;
        app.Deinitialize();
        CmdLineSettings = CMDLINE_SETTINGS();
        GAME::SetVideoMakerMode(false);
    }

    // Runs frames into the video target, or (without it) into the back buffer; seconds taken.
    double Run(bool video)
    {
        app.pVideoTarget = video ? videoTarget : nullptr;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRun; ++i) {
            app.Frame();
            // The video frame waits for the renderer in its capture; the plain one waits here.
            if (!video)
                app.pRender->ReadScreen(pixels, 0, 0);
        }
        app.pVideoTarget = videoTarget;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    TESTS::SHOW_PACKAGE show;
    GAME::ORVANTA app;
    RENDER::RENDER_TARGET* videoTarget = nullptr;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kWidth) * kHeight);
};

void BM_VideoFrame(benchmark::State& state)
{
    VIDEO_SHOW show;
    show.Run(true);
    show.Run(false);
    double video = 0.0, plain = 0.0;
    for (auto _ : state) {
        const double videoRun = show.Run(true);
        const double plainRun = show.Run(false);
        video += videoRun;
        plain += plainRun;
        state.SetIterationTime(videoRun / kRun);
    }
    state.counters["ratio_to_back_buffer"] = plain > 0.0 ? video / plain : 0.0;
}
BENCHMARK(BM_VideoFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
