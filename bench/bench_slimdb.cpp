// Loading a scene database: open, checksums, the whole scene tree and its clips, against reading
// the same file and computing its two checksums alone.
//
// The scene is generated once per run (about 10 MB): a chain of 100 bones, each animated by a
// keyframe controller of the clip "Walk" with 250 keys per track, and a skinned mesh of four
// parts of 50,000 vertices and 150,000 indices bound to the bones.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Core/ByteWriter.h"
#include "Core/Compression.h"
#include "SlimLIB/SlimDB.h"
#include "SlimLIB/XObject.h"
#include "support/SceneWriter.h"
#include "vfs/Root.h"

namespace {

// Each bone is one level deeper than the last, so the scene tree built below is a single chain 100
// nodes deep under the root.
constexpr int BONES = 100;
constexpr int KEYS = 250;
constexpr int PARTS = 4;
constexpr uint32_t VERTICES = 50000;
constexpr uint32_t INDICES = 150000;
// With 10 four-byte values per vertex (3 position floats, 2 u32 and 5 floats), a part's vertex
// buffer is 50,000 x 40 = 2,000,000 bytes and its 16-bit indices 300,000 bytes, so the four parts
// give about 9.2 MB of the file.
constexpr uint32_t SKIN_FORMAT = 5; // 40 bytes: position, blend weights and indices, normal, uv

// The seed is taken by reference and advanced by a linear congruential step for every position and
// index, so each part gets different data while the whole scene stays the same from run to run.
REF_PTR<SLIM::XRSKINMESH> SkinMesh(uint32_t& seed)
{
    REF_PTR<SLIM::XRSKINMESH> skin = new SLIM::XRSKINMESH("Skin");
    for (int bone = 0; bone < BONES; ++bone)
        skin->BoneNames.push_back("Bone" + std::to_string(bone));
    for (int part = 0; part < PARTS; ++part) {
        SLIM::XRMESH_GROUP group;
        group.Material = SLIM::NewXShader("Skin" + std::to_string(part), SLIM::SHADER_STANDARD_SKIN);
        group.VertexFormat = SKIN_FORMAT;
        SLIM::XRMESH_BUFFER buffer;
        CORE::BYTE_WRITER vertices;
        for (uint32_t v = 0; v < VERTICES; ++v) {
            for (int i = 0; i < 3; ++i)
                vertices.F32(static_cast<float>((seed = seed * 1664525u + 1013904223u) >> 8) / 65536.0f);
            // Bone indices cycle through 0..99 as v grows, so every bone of the list below gets
            // vertices.
            vertices.U32(0xFF000000u).U32(v % BONES).F32(0).F32(1).F32(0).F32(0.5f).F32(0.5f);
        }
        buffer.Vertices = vertices.Take();
        for (uint32_t i = 0; i < INDICES; ++i)
            buffer.Indices.push_back(static_cast<uint16_t>((seed = seed * 1664525u + 1013904223u) % VERTICES));
        // One range covers all 150,000 indices from index 0.
        buffer.Ranges.push_back(SLIM::XPRIMITIVE_RANGE{5, 0, INDICES});
        SLIM::XBONE_LIST bones;
        for (uint32_t bone = 0; bone < BONES; ++bone)
            bones.Bones.push_back(bone);
        buffer.BoneLists.push_back(bones);
        group.Buffers.push_back(std::move(buffer));
        skin->Groups.push_back(std::move(group));
    }
    return skin;
}

REF_PTR<SLIM::XOBJECT> BenchScene()
{
    // A fixed starting seed makes the generated file the same in every run.
    uint32_t seed = 2024;
    REF_PTR<SLIM::XOBJECT> root = TESTS::SceneNode("Root");
    // Walks down the chain: after each bone is attached, parent moves to it so the next bone
    // becomes its child.
    SLIM::XOBJECT* parent = root.get();
    for (int bone = 0; bone < BONES; ++bone) {
        REF_PTR<SLIM::XOBJECT> node = TESTS::SceneNode("Bone" + std::to_string(bone), TESTS::Translation(0, 1, 0));
        TESTS::PRSV_KEYS keys;
        for (int k = 0; k < KEYS; ++k) {
            // Keys are 1/30 apart, so the 250 keys of a track span t = 0 to 249/30, about 8.3.
            const float t = static_cast<float>(k) / 30.0f;
            // Adding the bone number shifts each bone's rotation phase by 0.01 per bone, so
            // neighbouring tracks differ.
            const float a = 0.01f * static_cast<float>(k + bone);
            keys.Position(t, {0, 1, 0.001f * static_cast<float>(k)})
                .Rotation(t, 0, std::sin(a), 0, std::cos(a))
                .Scale(t, {1, 1 + 0.001f * static_cast<float>(k), 1})
                .Visibility(t, 1);
        }
        node->Controllers.push_back(keys.Build("Walk"));
        parent->Children.push_back(node);
        parent = node.get();
    }
    // The mesh hangs off the root, beside the chain rather than inside it, and reuses the bone
    // names of the chain.
    root->Children.push_back(TESTS::Node(SkinMesh(seed)));
    return root;
}

// Holds the generated file for the whole run; bytes is its size on disk, used for every throughput
// figure.
struct BENCH_SCENE {
    std::filesystem::path folder;
    std::string name = "bench.slim";
    uint64_t bytes = 0;

    BENCH_SCENE()
    {
        // The process id in the folder name keeps concurrent runs from writing over each other's
        // file.
        folder = std::filesystem::temp_directory_path() / ("orvanta-bench-slimdb-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        TESTS::WriteSceneFile((folder / name).string(), *BenchScene());
        bytes = std::filesystem::file_size(folder / name);
    }
    ~BENCH_SCENE()
    {
        // The error_code overload keeps removal from throwing while static objects are destroyed
        // at exit.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// The function-local static builds the scene on first call; each benchmark calls it through
// OpenFolder before its timed loop, so generation is never timed.
const BENCH_SCENE& Scene()
{
    static BENCH_SCENE scene;
    return scene;
}

// The files of the bench folder, as a presentation without package reads them.
void OpenFolder(VFS::ROOT& root)
{
    root.OpenPackage((Scene().folder / "none.qsx").string());
}

void ReadAndChecksum(VFS::ROOT& root)
{
    // A fresh vector per call, so each iteration includes allocating the file's bytes.
    std::vector<uint8_t> bytes;
    root.ReadFileBytes(Scene().name, bytes);
    // DoNotOptimize keeps both checksums from being discarded as unused results.
    benchmark::DoNotOptimize(ComputeCrc32(CRC32_INITIAL, bytes.data(), bytes.size()));
    benchmark::DoNotOptimize(ComputeAdler32(ADLER32_INITIAL, bytes.data(), bytes.size()));
}

void LoadSceneAndClips(VFS::ROOT& root)
{
    // The database is constructed and opened anew on every call, so each iteration pays for the
    // open as well as the tree load.
    SLIM::SLIMDB database(Scene().name);
    database.Open(root);
    REF_PTR<SLIM::XOBJECT> scene;
    database.LoadScene(scene);
    // Closed before clips are collected: collection works on the in-memory tree only.
    database.Close();
    const std::vector<SLIM::SOURCE_CLIP> clips = SLIM::CollectClips(scene.get());
    benchmark::DoNotOptimize(clips.data());
}

void BM_ReadAndChecksum(benchmark::State& state)
{
    VFS::ROOT root;
    OpenFolder(root);
    for (auto _ : state)
        ReadAndChecksum(root);
    // Both benchmarks report the file size per iteration, so their bytes-per-second figures
    // compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Scene().bytes));
}
BENCHMARK(BM_ReadAndChecksum)->Unit(benchmark::kMillisecond);

void BM_LoadSceneAndClips(benchmark::State& state)
{
    VFS::ROOT root;
    OpenFolder(root);
    for (auto _ : state)
        LoadSceneAndClips(root);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Scene().bytes));
}
BENCHMARK(BM_LoadSceneAndClips)->Unit(benchmark::kMillisecond);

// The goal side by side: the load against the read with checksums, timed in the same iterations.
void BM_Ratio(benchmark::State& state)
{
    using BENCH_SUPPORT::CLOCK;
    VFS::ROOT root;
    OpenFolder(root);
    double read = 0, load = 0;
    for (auto _ : state) {
        const CLOCK::time_point t0 = CLOCK::now();
        ReadAndChecksum(root);
        const CLOCK::time_point t1 = CLOCK::now();
        LoadSceneAndClips(root);
        const CLOCK::time_point t2 = CLOCK::now();
        // Only the two measured intervals are summed; loop overhead between iterations counts in
        // neither.
        read += BENCH_SUPPORT::SecondsBetween(t0, t1);
        load += BENCH_SUPPORT::SecondsBetween(t1, t2);
    }
    // A value of 3, for example, means the load took three times as long as reading and
    // checksumming the file.
    state.counters["load_over_read"] = load / read;
    // Decimal megabytes: a 10,000,000-byte file shows as 10.
    state.counters["file_MB"] = static_cast<double>(Scene().bytes) / 1e6;
}
// A fixed 20 iterations: each one does both phases, so automatic iteration tuning would mix their
// costs.
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
