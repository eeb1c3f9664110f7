// Building a texture: a 2048 x 2048 RGBA PNG to a DXT5 mip chain, stage by stage (read, colour
// bleeding, mip chain, DXT packing on one thread and on every processor), the whole build, and
// loading the same texture from the package's texture cache instead.
//
// The packing benchmarks check that every thread count gives the bytes of one thread; a
// mismatch ends the benchmark with an error.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "BitmapAndTexLIB/ReadBitmap.h"
#include "BitmapAndTexLIB/TexBuildHelpers/MipsAndScale.h"
#include "BitmapAndTexLIB/TexBuildHelpers/S3TC.h"
#include "BitmapAndTexLIB/TexBuildHelpers/TextureBuilder.h"
#include "BitmapAndTexLIB/TextureKey.h"
#include "TexdatabaseLIB/Texdatabase.h"
#include "support/ImageWriters.h"
#include "support/PackageWriter.h"
#include "support/TempFolder.h"
#include "support/TexdbWriter.h"
#include "vfs/Root.h"

namespace {

constexpr int SIDE = 2048;

// The picture, its package (the PNG and a texture cache holding its built texture) and the
// stages' intermediate results, made once.
struct BENCH_TEXTURE {
    TESTS::TEMP_FOLDER folder;
    VFS::ROOT root;
    std::string key;
    std::vector<uint32_t> pixels;    // as read
    std::vector<uint32_t> chain;     // the mip chain of the bled pixels
    int levels = 0;
    std::vector<uint8_t> packedOnOneThread;
    TEXDB::TEXDATABASE texdb;

    BENCH_TEXTURE()
    {
        std::vector<uint32_t> picture = TESTS::TestPicture(SIDE, SIDE);
        // A transparent band with opaque texels around it, for the bleeding to fill.
        for (int y = 900; y < 1100; ++y)
            for (int x = 0; x < SIDE; ++x)
                picture[size_t(y) * SIDE + x] &= 0x00FFFFFFu;
        key = MakeKeepKey("pics\\big.png", 'L');

        TESTS::PACKAGE_WRITER package;
        package.SetCompressionLevel(1).Add("pics\\big.png", TESTS::WritePngOfPixels(SIDE, SIDE, picture, true));
        const std::string path = folder / "bench.qsx";
        package.Save(path);
        root.OpenPackage(path);

        BITMAP_STORAGE bitmap;
        ReadBitmap("pics\\big.png", bitmap, root);
        pixels.resize(size_t(SIDE) * SIDE);
        std::memcpy(pixels.data(), bitmap.Pixels.data(), pixels.size() * 4);
        std::vector<uint32_t> bled = pixels;
        BleedIntoTransparent(SIDE, SIDE, bled.data());
        int w = 0, h = 0;
        BuildMipChain(SIDE, SIDE, bled.data(), levels, w, h, chain);
        packedOnOneThread = Pack(1);

        // The same package again, now with the texture in its cache.
        std::unique_ptr<TEXTURE_IMAGE> built = BuildTexture(key, false, root);
        TESTS::TEXDB_WRITER cache;
        cache.Add(key, *built);
        cache.AddTo(package);
        const std::string cachedPath = folder / "cached.qsx";
        package.Save(cachedPath);
        root.OpenPackage(cachedPath);
        texdb.OpenTextureDatabase(root);
    }

    std::vector<uint8_t> Pack(unsigned threads) const
    {
        std::vector<uint8_t> out;
        int outLevels = 0;
        CompressS3TC(SIDE, SIDE, RENDER::TFMT_A8R8G8B8, levels, reinterpret_cast<const uint8_t*>(chain.data()),
                     chain.size() * 4, RENDER::TFMT_DXT5, outLevels, out, threads);
        return out;
    }
};

BENCH_TEXTURE& Texture()
{
    static BENCH_TEXTURE texture;
    return texture;
}

void SetPixelBytes(benchmark::State& state, uint64_t bytesPerIteration)
{
    state.SetBytesProcessed(int64_t(state.iterations() * bytesPerIteration));
}

void BM_ReadPng(benchmark::State& state)
{
    BENCH_TEXTURE& texture = Texture();
    for (auto _ : state) {
        BITMAP_STORAGE bitmap;
        ReadBitmap("pics\\big.png", bitmap, texture.root);
        benchmark::DoNotOptimize(bitmap.Pixels.data());
    }
    SetPixelBytes(state, uint64_t(SIDE) * SIDE * 4);
}
BENCHMARK(BM_ReadPng)->Unit(benchmark::kMillisecond);

void BM_BleedIntoTransparent(benchmark::State& state)
{
    BENCH_TEXTURE& texture = Texture();
    std::vector<uint32_t> pixels;
    for (auto _ : state) {
        state.PauseTiming();
        pixels = texture.pixels;
        state.ResumeTiming();
        BleedIntoTransparent(SIDE, SIDE, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    SetPixelBytes(state, uint64_t(SIDE) * SIDE * 4);
}
BENCHMARK(BM_BleedIntoTransparent)->Unit(benchmark::kMillisecond);

void BM_BuildMipChain(benchmark::State& state)
{
    BENCH_TEXTURE& texture = Texture();
    std::vector<uint32_t> chain;
    for (auto _ : state) {
        int levels = 0, w = 0, h = 0;
        BuildMipChain(SIDE, SIDE, texture.pixels.data(), levels, w, h, chain);
        benchmark::DoNotOptimize(chain.data());
    }
    SetPixelBytes(state, uint64_t(SIDE) * SIDE * 4);
}
BENCHMARK(BM_BuildMipChain)->Unit(benchmark::kMillisecond);

// Argument: threads (0 = one per processor).
void BM_PackDxt5Chain(benchmark::State& state)
{
    BENCH_TEXTURE& texture = Texture();
    const unsigned threads = unsigned(state.range(0));
    for (auto _ : state) {
        const std::vector<uint8_t> packed = texture.Pack(threads);
        if (packed != texture.packedOnOneThread) {
            state.SkipWithError("packing on several threads changed the bytes");
            break;
        }
    }
    state.counters["threads"] = threads ? threads : std::thread::hardware_concurrency();
    SetPixelBytes(state, texture.chain.size() * 4);
}
BENCHMARK(BM_PackDxt5Chain)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildTexture(benchmark::State& state)
{
    BENCH_TEXTURE& texture = Texture();
    for (auto _ : state) {
        std::unique_ptr<TEXTURE_IMAGE> image = BuildTexture(texture.key, false, texture.root);
        benchmark::DoNotOptimize(image->Data.data());
    }
}
BENCHMARK(BM_BuildTexture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadFromTextureCache(benchmark::State& state)
{
    BENCH_TEXTURE& texture = Texture();
    for (auto _ : state) {
        std::unique_ptr<TEXTURE_IMAGE> image = texture.texdb.LoadCachedTexture(texture.key, texture.root);
        if (!image) {
            state.SkipWithError("the texture is not in the cache");
            break;
        }
        benchmark::DoNotOptimize(image->Data.data());
    }
}
BENCHMARK(BM_LoadFromTextureCache)->Unit(benchmark::kMillisecond);

} // namespace

ORVANTA_BENCH_MAIN_AWAKE()
