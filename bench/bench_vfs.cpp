// Reading a presentation package: open (scan + index) and reading every entry, against plain
// zlib `uncompress` of the same entry data in one loop.
//
// The package is generated once per run: 10,000 entries of 20,000 bytes (about 200 MB
// uncompressed) of text-like content, written to the temporary folder and removed at exit.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <zlib.h>

#include "BenchSupport.h"
#include "support/PackageWriter.h"
#include "vfs/Root.h"

namespace {

// 10,000 entries of 20,000 bytes give contentBytes = 200,000,000, the figure behind every
// bytes-per-second rate here.
constexpr int ENTRY_COUNT = 10000;
constexpr size_t ENTRY_SIZE = 20000;

struct BENCH_PACKAGE {
    std::string path;
    std::vector<std::string> names;            // as scripts ask for them, with '/'
    // The same content compressed separately from the package, so the raw-inflate baseline never
    // touches the package file.
    std::vector<std::vector<uint8_t>> packed;  // each entry's zlib stream
    uint64_t contentBytes = 0;

    BENCH_PACKAGE()
    {
        // The process id keeps concurrent runs from sharing one package file.
        path = (std::filesystem::temp_directory_path() / ("orvanta-bench-vfs-" + std::to_string(getpid()) + ".qsx"))
                   .string();
        TESTS::PACKAGE_WRITER writer;
        uint32_t seed = 12345;
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        static const char* const words[] = {"slide", "camera", "texture", "light", "mesh", "script",
                                            "scene", "frame", "alpha", "page", "vertex", "shader"};
        // Entry i goes to folder part(i % 100), so the 100 folders hold 100 entries each, e.g.
        // entry 250 is data\part050\entry00250.txt.
        for (int i = 0; i < ENTRY_COUNT; ++i) {
            std::string text;
            // The loop can overshoot by one token (at most a 7-letter word, a space, 5 digits and
            // a separator), which the extra 32 bytes cover before the resize trims to exactly
            // 20,000.
            text.reserve(ENTRY_SIZE + 32);
            while (text.size() < ENTRY_SIZE) {
                text += words[next() % 12];
                text += ' ';
                text += std::to_string(next() % 100000);
                // On average one token in eight ends a line.
                text += (next() % 8 == 0) ? '\n' : ' ';
            }
            text.resize(ENTRY_SIZE);
            char name[64];
            std::snprintf(name, sizeof name, "data\\part%03d\\entry%05d.txt", i % 100, i);
            std::vector<uint8_t> content = TESTS::BytesOf(text);
            writer.Add(name, content);
            packed.push_back(TESTS::ZlibCompress(content));
            names.push_back(name);
            // Stored names use '\' as written to the package; the lookup names are converted to
            // '/' so the reads go through whatever matching the package does for script-style
            // paths.
            for (char& c : names.back())
                if (c == '\\')
                    c = '/';
            contentBytes += content.size();
        }
        writer.AddCentralDirectory();
        writer.Save(path);
    }
    ~BENCH_PACKAGE() { std::remove(path.c_str()); }
};

const BENCH_PACKAGE& Package()
{
    static BENCH_PACKAGE package;
    return package;
}

void InflateAll(const BENCH_PACKAGE& package, std::vector<uint8_t>& out)
{
    for (const std::vector<uint8_t>& packed : package.packed) {
        // size must be reset for each entry because uncompress replaces it with the length it
        // wrote; out stays 20,000 bytes, exactly one entry, and is reused so no allocation is
        // timed.
        uLongf size = out.size();
        uncompress(out.data(), &size, packed.data(), packed.size());
        benchmark::DoNotOptimize(out.data());
    }
}

void ReadAll(const BENCH_PACKAGE& package, VFS::ROOT& root, std::vector<uint8_t>& bytes)
{
    for (const std::string& name : package.names) {
        // One vector is reused for every entry, so after the first read the reads need no new
        // capacity.
        root.ReadFileBytes(name, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void BM_RawInflate(benchmark::State& state)
{
    const BENCH_PACKAGE& package = Package();
    std::vector<uint8_t> out(ENTRY_SIZE);
    for (auto _ : state)
        InflateAll(package, out);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(package.contentBytes));
}
BENCHMARK(BM_RawInflate)->Unit(benchmark::kMillisecond);

void BM_OpenPackage(benchmark::State& state)
{
    const BENCH_PACKAGE& package = Package();
    for (auto _ : state) {
        // A new root each iteration makes every iteration scan and index the package from scratch.
        VFS::ROOT root;
        root.OpenPackage(package.path);
        benchmark::DoNotOptimize(root.GetPackage());
    }
}
BENCHMARK(BM_OpenPackage)->Unit(benchmark::kMillisecond);

void BM_OpenAndReadEveryEntry(benchmark::State& state)
{
    const BENCH_PACKAGE& package = Package();
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        VFS::ROOT root;
        root.OpenPackage(package.path);
        ReadAll(package, root, bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(package.contentBytes));
}
BENCHMARK(BM_OpenAndReadEveryEntry)->Unit(benchmark::kMillisecond);

void BM_OpenStreamEveryEntry(benchmark::State& state)
{
    const BENCH_PACKAGE& package = Package();
    // The package is opened once outside the loop, so only stream opening and release are timed.
    VFS::ROOT root;
    root.OpenPackage(package.path);
    for (auto _ : state) {
        for (const std::string& name : package.names)
            root.OpenStream(name)->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(package.contentBytes));
}
BENCHMARK(BM_OpenStreamEveryEntry)->Unit(benchmark::kMillisecond);

// The goals side by side: package reading against raw inflate, and the open's share of a full
// read. Each phase is timed in the same iteration so the ratios compare like with like.
void BM_Ratios(benchmark::State& state)
{
    using BENCH_SUPPORT::CLOCK;
    const BENCH_PACKAGE& package = Package();
    std::vector<uint8_t> out(ENTRY_SIZE), bytes;
    double inflate = 0, open = 0, read = 0;
    for (auto _ : state) {
        CLOCK::time_point t0 = CLOCK::now();
        InflateAll(package, out);
        CLOCK::time_point t1 = CLOCK::now();
        // The root lives for one iteration; its destruction at the end of the body falls after t3,
        // in none of the three sums.
        VFS::ROOT root;
        root.OpenPackage(package.path);
        CLOCK::time_point t2 = CLOCK::now();
        ReadAll(package, root, bytes);
        CLOCK::time_point t3 = CLOCK::now();
        inflate += BENCH_SUPPORT::SecondsBetween(t0, t1);
        open += BENCH_SUPPORT::SecondsBetween(t1, t2);
        read += BENCH_SUPPORT::SecondsBetween(t2, t3);
    }
    // With open 0.1 s, read 0.9 s and inflate 0.5 s, read_over_inflate is (0.1 + 0.9) / 0.5 = 2
    // and open_share_pct is 100 x 0.1 / 1.0 = 10.
    state.counters["read_over_inflate"] = (open + read) / inflate;
    state.counters["open_share_pct"] = 100.0 * open / (open + read);
}
// Five fixed iterations, each inflating and reading about 200 MB twice over.
BENCHMARK(BM_Ratios)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
