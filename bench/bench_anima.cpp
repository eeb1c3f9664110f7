// One frame of 20 loaded models of 500 animated nodes, each node driven by three blended clips:
// Update + UpdateTransforms (the clips' key search, dequantisation, interpolation, blend table
// and world matrices) against a plain loop that evaluates the same keys from float arrays by
// direct indexing, blends the three clips and multiplies the same matrices; and, apart, Render
// (the drawing walk submitting the models' meshes to a headless renderer).
//
// Each model is loaded by the scene loader from one generated scene file: 25 chains of 20 nodes
// under a root, every node with 30 looping keys per track in each of the clips "A", "B" and "C",
// every 25th node with a plate mesh.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Core/Geometry/PIIIAlgebra.h"
#include "Core/Geometry/Quaternion.h"
#include "Platform/D3D9/TestHooks.h"
#include "Render/RenderObject.h"
#include "Render/RenderObjects.h"
#include "RenderLIB/DX9/D9Render.h"
#include "support/ModelOwner.h"
#include "support/SceneWriter.h"

namespace {

constexpr int MODELS = 20;
constexpr int CHAINS = 25;
constexpr int CHAIN_LENGTH = 20;
constexpr int NODES = CHAINS * CHAIN_LENGTH;
constexpr int CLIPS = 3;
constexpr int KEYS = 30;
constexpr float KEY_RATE = 10.0f; // keys per second
const char* const CLIP_NAMES[CLIPS] = {"A", "B", "C"};

// The values of key k of clip c on node n.
GEOMETRY::V3 PositionKey(int n, int c, int k)
{
    return GEOMETRY::V3(std::sin(0.3f * k + n), std::cos(0.2f * k + c), 0.1f * c + 0.01f * n);
}
void RotationKey(int n, int c, int k, float q[4])
{
    const float half = 0.5f * (0.1f * k + 0.01f * n + c);
    q[0] = 0;
    q[1] = std::sin(half);
    q[2] = 0;
    q[3] = std::cos(half);
}
GEOMETRY::V3 ScaleKey(int, int c, int k)
{
    return GEOMETRY::V3(1 + 0.01f * k, 1 + 0.02f * c, 1);
}

REF_PTR<SLIM::XOBJECT> BenchNode(int n)
{
    const std::string name = "N" + std::to_string(n);
    REF_PTR<SLIM::XOBJECT> node = n % 25 == 0 ? TESTS::Node(TESTS::PlateMesh(name, 0.2f, 0.2f, TESTS::Material("m")),
                                                            TESTS::Translation(0, 0.1f, 0))
                                              : TESTS::SceneNode(name, TESTS::Translation(0, 0.1f, 0));
    for (int c = 0; c < CLIPS; ++c) {
        TESTS::PRSV_KEYS keys;
        for (int k = 0; k < KEYS; ++k) {
            const float t = k / KEY_RATE;
            float q[4];
            RotationKey(n, c, k, q);
            keys.Position(t, PositionKey(n, c, k)).Rotation(t, q[0], q[1], q[2], q[3]).Scale(t, ScaleKey(n, c, k));
        }
        for (int track = 0; track < SLIM::XPRSVCONTROLLER::TRACK_COUNT; ++track)
            keys.Modes(track, 1, 1);
        node->Controllers.push_back(keys.Build(CLIP_NAMES[c]));
    }
    return node;
}

REF_PTR<SLIM::XOBJECT> BenchScene()
{
    REF_PTR<SLIM::XOBJECT> root = TESTS::SceneNode("Root");
    int n = 0;
    for (int chain = 0; chain < CHAINS; ++chain) {
        SLIM::XOBJECT* parent = root.get();
        for (int i = 0; i < CHAIN_LENGTH; ++i, ++n) {
            REF_PTR<SLIM::XOBJECT> node = BenchNode(n);
            parent->Children.push_back(node);
            parent = node.get();
        }
    }
    return root;
}

// The baseline's data, a copy per model as each model holds its own: float keys per node and
// clip, and the parent of each node (-1: root).
struct PLAIN_KEYS {
    std::vector<GEOMETRY::V3> Position; // model x node x clip x key
    std::vector<float> Rotation;        // model x node x clip x key x 4
    std::vector<GEOMETRY::V3> Scale;
    std::vector<int> Parent; // node
};

struct BENCH_MODELS {
    std::filesystem::path folder;
    std::unique_ptr<D3D9::ScopedAdapterOverrides> overrides;
    std::unique_ptr<TESTS::MODEL_TEST_OWNER> owner;
    std::vector<REF_PTR<RENDER::RENDEROBJECT>> models;
    PLAIN_KEYS plain;
    double time = 0.0;

    BENCH_MODELS()
    {
        folder = std::filesystem::temp_directory_path() / ("orvanta-bench-anima-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        TESTS::WriteSceneFile((folder / "model.slim").string(), *BenchScene());
        D3D9::AdapterOverrides desktop;
        desktop.desktopMode = D3DDISPLAYMODE{1920, 1080, 60, D3DFMT_X8R8G8B8};
        overrides = std::make_unique<D3D9::ScopedAdapterOverrides>(desktop);
        owner = std::make_unique<TESTS::MODEL_TEST_OWNER>();
        owner->Initialize(TESTS::RENDER_OWNER::HeadlessSettings(320, 240));
        owner->OpenPackage((folder / "none.qsx").string());
        for (int i = 0; i < MODELS; ++i) {
            models.push_back(new RENDER::RENDEROBJECT(owner.get()));
            owner->Loader.LoadSlimObject("model.slim", models.back().get(), &owner->Root);
        }
        MakePlainKeys();
    }
    ~BENCH_MODELS()
    {
        for (const REF_PTR<RENDER::RENDEROBJECT>& model : models)
            owner->Loader.UnloadSlimObject("", model.get());
        models.clear();
        owner.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void MakePlainKeys()
    {
        for (int n = 0; n < NODES; ++n)
            plain.Parent.push_back(n % CHAIN_LENGTH == 0 ? -1 : n - 1);
        for (int model = 0; model < MODELS; ++model)
            for (int n = 0; n < NODES; ++n)
                for (int c = 0; c < CLIPS; ++c)
                    for (int k = 0; k < KEYS; ++k) {
                        plain.Position.push_back(PositionKey(n, c, k));
                        float q[4];
                        RotationKey(n, c, k, q);
                        plain.Rotation.insert(plain.Rotation.end(), q, q + 4);
                        plain.Scale.push_back(ScaleKey(n, c, k));
                    }
    }

    void UpdateAll()
    {
        time += 1.0 / 60.0;
        for (const REF_PTR<RENDER::RENDEROBJECT>& model : models) {
            model->UpdateTransforms();
            model->Update(time);
            owner->Blend.Reset();
        }
    }

    void RenderAll()
    {
        RENDER::CLEAR_COMMAND clear;
        clear.bClearColor = clear.bClearDepth = true;
        owner->Render->Clear(&clear);
        for (const REF_PTR<RENDER::RENDEROBJECT>& model : models)
            model->Render(time);
        owner->Render->EndFrame();
    }
};

BENCH_MODELS& Models()
{
    static BENCH_MODELS models;
    return models;
}

// The same work without the model: per node, each clip's keys around the looped time found by
// index, interpolated and blended by weight into one transform, composed and multiplied by the
// parent's world matrix.
void PlainFrame(const PLAIN_KEYS& keys, double time, std::vector<GEOMETRY::MATRIX>& world)
{
    const float span = (KEYS - 1) / KEY_RATE;
    const float t = static_cast<float>(std::fmod(time, static_cast<double>(span)));
    const float scaled = t * KEY_RATE;
    const int k = std::min(static_cast<int>(scaled), KEYS - 2);
    const float u = scaled - static_cast<float>(k);
    for (int model = 0; model < MODELS; ++model) {
        for (int n = 0; n < NODES; ++n) {
            GEOMETRY::V3 position;
            float rotation[4] = {0, 0, 0, 1};
            GEOMETRY::SCALE_RECORD scale;
            for (int c = 0; c < CLIPS; ++c) {
                const size_t at = ((static_cast<size_t>(model) * NODES + n) * CLIPS + c) * KEYS + k;
                const GEOMETRY::V3 p = keys.Position[at] + (keys.Position[at + 1] - keys.Position[at]) * u;
                float q[4];
                QuaternionSlerp(q, u, &keys.Rotation[at * 4], &keys.Rotation[(at + 1) * 4]);
                const GEOMETRY::V3 s = keys.Scale[at] + (keys.Scale[at + 1] - keys.Scale[at]) * u;
                const float f = 1.0f / static_cast<float>(c + 1); // equal weights: running mean
                position += (p - position) * f;
                scale.s += (s - scale.s) * f;
                QuaternionSlerp(rotation, f, rotation, q);
            }
            GEOMETRY::MATRIX local;
            local.ComposePRS(scale, rotation, position);
            const int parent = keys.Parent[static_cast<size_t>(n)];
            if (parent < 0)
                world[static_cast<size_t>(n)] = local;
            else
                PIII_ALGEBRA::pTable->Multiply(local, world[static_cast<size_t>(parent)],
                                               world[static_cast<size_t>(n)]);
        }
    }
    benchmark::DoNotOptimize(world.data());
}

void BM_UpdateAndTransforms(benchmark::State& state)
{
    BENCH_MODELS& models = Models();
    for (auto _ : state)
        models.UpdateAll();
}
BENCHMARK(BM_UpdateAndTransforms)->Unit(benchmark::kMillisecond);

void BM_PlainLoop(benchmark::State& state)
{
    BENCH_MODELS& models = Models();
    std::vector<GEOMETRY::MATRIX> world(NODES);
    double time = 0.0;
    for (auto _ : state)
        PlainFrame(models.plain, time += 1.0 / 60.0, world);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

void BM_Render(benchmark::State& state)
{
    BENCH_MODELS& models = Models();
    for (auto _ : state)
        models.RenderAll();
}
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);

// The goal: Update + UpdateTransforms against the plain loop, timed in the same iterations.
void BM_Ratio(benchmark::State& state)
{
    BENCH_MODELS& models = Models();
    std::vector<GEOMETRY::MATRIX> world(NODES);
    double update = 0, baseline = 0;
    for (auto _ : state) {
        const double t0 = BENCH_SUPPORT::CpuSeconds();
        models.UpdateAll();
        const double t1 = BENCH_SUPPORT::CpuSeconds();
        PlainFrame(models.plain, models.time, world);
        const double t2 = BENCH_SUPPORT::CpuSeconds();
        update += t1 - t0;
        baseline += t2 - t1;
    }
    state.counters["update_over_plain"] = update / baseline;
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

BENCHMARK_MAIN();
