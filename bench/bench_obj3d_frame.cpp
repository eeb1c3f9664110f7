// One frame of the slide manager on a headless 1280 x 720 back buffer with 50 3D object items of
// one generated model of 20 meshes (20 small cubes, each of its own material, each turning in a
// running clip), every item with a press action and a click queued before every frame, so that
// every frame runs the pick pass. Timed: the item harness's frame in the application's order
// (update, pick pass with its read-back, clear, render, the click's dispatch) and EndFrame.
// Baseline in the same run: the same 50 render objects updated directly (transforms, clips) and
// rendered twice, into the selection target (read back; each mesh with the item's selection
// block, as the item draws it there) and into the back buffer, with EndFrame.
// Runs of 8 frames of each kind alternate, each run timed until the renderer has finished it
// (the back buffer read back), so that a busy machine slows both alike; "ratio_to_direct" is the
// manager's frame time over the direct one.

#include <benchmark/benchmark.h>

#include <vector>

#include "BenchSupport.h"
#include "ShowFrame.h"
#include "Render/RenderInterface.h"
#include "Render/RenderMeshes.h"
#include "Render/RenderObject.h"
#include "Render/RenderSurfaces.h"
#include "Render/ShaderData.h"
#include "RenderLIB/DX9/D9Render.h"
#include "SlideNodesLIB/Nodes/Obj3DNode.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "support/NodeTestApp.h"
#include "support/PackageWriter.h"
#include "support/SceneWriter.h"

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int kItems = 50;
constexpr int kMeshes = 20;
constexpr int kFramesPerRun = 8;
constexpr double kStep = 1.0 / 60.0;
constexpr const char* kModelFile = "models/bench.slim";

// 20 cubes in a 5 x 4 grid, 0.6 units wide, each of its own unlit material and turning about its
// own axis in the clip "Turn" (one turn in two seconds, looped).
std::vector<uint8_t> BenchModel()
{
    REF_PTR<SLIM::XOBJECT> root = TESTS::SceneNode("Root");
    for (int i = 0; i < kMeshes; ++i) {
        const std::string name = "Part" + std::to_string(i);
        REF_PTR<SLIM::XOBJECT> part =
            TESTS::Node(TESTS::CubeMesh(name, 0.05f, TESTS::UnlitMaterial("Paint" + std::to_string(i), "")),
                        TESTS::Translation(-0.24f + float(i % 5) * 0.12f, 0.0f, -0.18f + float(i / 5) * 0.12f));
        TESTS::PRSV_KEYS keys;
        keys.Position(0.0f, {-0.24f + float(i % 5) * 0.12f, 0.0f, -0.18f + float(i / 5) * 0.12f})
            .Rotation(0.0f, 0, 0, 0, 1)
            .Rotation(1.0f, 0, 0, 1, 0)
            .Rotation(2.0f, 0, 0, 0, -1)
            .Modes(SLIM::XPRSVCONTROLLER::ROTATION, 1, 1);
        part->Controllers.push_back(keys.Build("Turn"));
        root->Children.push_back(part);
    }
    return TESTS::SceneFileBytes(*root);
}

class OBJ3D_FRAME : public BENCH_SUPPORT::SHOW_FRAME {
public:
    OBJ3D_FRAME() : SHOW_FRAME(kWidth, kHeight)
    {
        if (!ok)
            return;
        TESTS::PACKAGE_WRITER package;
        package.Add("models\\bench.slim", BenchModel());
        app.OpenPackage(package);
        app.Manager.ResolutionScaleCoef = 1.0f; // design units are world units
        GAME::SLIDE_NODE* slide = app.Manager.CreateSlide("bench", GEOMETRY::V3(), false, nullptr);
        for (int i = 0; i < kItems; ++i) {
            const REF_PTR<GAME::OBJ3D_NODE> item = app.Make<GAME::OBJ3D_NODE>("o", kModelFile);
            item->SetPosition(GEOMETRY::V3(-3.6f + float(i % 10) * 0.8f, 0.0f, 1.6f - float(i / 10) * 0.8f));
            item->SetPressAction("bench", "Press");
            item->Play3DObjectAnimation("Turn");
            slide->Link(item.get());
            items.push_back(item.get());
        }
        ok = items.back()->Model.get() != nullptr;
    }

    void ManagerFrame() { ClickedManagerFrame(kStep); }

    void DirectFrame()
    {
        app.Advance(kStep);
        for (GAME::OBJ3D_NODE* item : items) {
            item->Model->UpdateTransforms();
            item->Model->Update(app.Time);
            app.GetBlendBuffer().Reset();
        }
        BeginPick();
        SwapMaterials(true);
        RenderAll();
        SwapMaterials(false);
        EndPick();
        Clear(app.Manager.BackColor);
        RenderAll();
        render->EndFrame();
    }

    // Seconds a frame of a run of one kind takes, until the renderer has drawn them all.
    double RunSeconds(void (OBJ3D_FRAME::*frame)())
    {
        return BENCH_SUPPORT::SecondsPerCall(
            kFramesPerRun, [&] { (this->*frame)(); }, [&] { Finish(); });
    }

private:
    void RenderAll()
    {
        for (GAME::OBJ3D_NODE* item : items)
            item->Model->Render(app.Time);
        render->Flush();
    }

    // The pick pass draws every mesh with the selection block the item made for it.
    void SwapMaterials(bool selection)
    {
        for (GAME::OBJ3D_NODE* item : items)
            for (const GAME::OBJ3D_MESH_RECORD& record : item->MeshRecords)
                record.Mesh->pMaterial.reset(selection ? static_cast<RENDER::ASHADERDATA*>(record.Selection.get())
                                                       : static_cast<RENDER::ASHADERDATA*>(record.Material.get()));
    }

    std::vector<GAME::OBJ3D_NODE*> items;
};

void BM_Obj3DItemFrame(benchmark::State& state)
{
    OBJ3D_FRAME frame;
    if (!frame.ok) {
        state.SkipWithError("no renderer or no model");
        return;
    }
    frame.RunSeconds(&OBJ3D_FRAME::ManagerFrame); // warm-up: every program compiled, every item ready
    frame.RunSeconds(&OBJ3D_FRAME::DirectFrame);
    const uint64_t compilesBefore = frame.render->ProgramCompiles;
    const BENCH_SUPPORT::TOTALS totals =
        BENCH_SUPPORT::AlternateRuns(state, [&] { return frame.RunSeconds(&OBJ3D_FRAME::ManagerFrame); },
                                     [&] { return frame.RunSeconds(&OBJ3D_FRAME::DirectFrame); });
    const double runs = static_cast<double>(state.iterations());
    state.counters["direct_ms"] = totals.BaselineMean(state, 1000.0);
    state.counters["ratio_to_direct"] = totals.Ratio();
    state.counters["compiles_per_frame"] =
        static_cast<double>(frame.render->ProgramCompiles - compilesBefore) / (runs * 2 * kFramesPerRun);
}
BENCHMARK(BM_Obj3DItemFrame)->UseManualTime()->MinTime(3.0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
