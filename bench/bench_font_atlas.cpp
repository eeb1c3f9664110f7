// Building the glyph atlas of a page of text: a fresh DejaVu Sans 16-pixel font takes a page of
// 3,000 characters (BuildAtlas: glyphs loaded and rendered, packed, the "font" texture created,
// filled and uploaded on a headless renderer), against FreeType alone rendering the page's
// distinct glyphs once on a fresh face. Goal: the atlas within 1.5 times FreeType's rendering.
// Both sides open their face outside the timing; a fresh face is what both start from (the
// first renders of a face cost about twice what renders on a warm one do).
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSupport.h"
#include "FontBenchText.h"
#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/FontFolders.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "SlideNodesLIB/Fonts/FontSystem.h"
#include "support/RenderOwner.h"

namespace {

using namespace FONT_BENCH_TEXT;

struct FONT_BENCH {
    FONT_BENCH() : folders({kFontFolder})
    {
        D3D9::AdapterOverrides overrides;
        overrides.desktopMode = D3DDISPLAYMODE{1920, 1080, 60, D3DFMT_X8R8G8B8};
        scoped = std::make_unique<D3D9::ScopedAdapterOverrides>(overrides);
        owner = std::make_unique<TESTS::RENDER_OWNER>();
        ok = owner->Initialize(TESTS::RENDER_OWNER::HeadlessSettings(64, 64));
        FONTSYSTEM::Init();
    }
    ~FONT_BENCH() { FONTSYSTEM::Shutdown(); }

    FT_Face NewFace() const { return freetype.NewFace(); }
    void RenderDistinctWithFreeType(FT_Face face) const { freetype.RenderDistinct(face); }

    GAME::FONT* NewFont() const
    {
        return TakeRef(new GAME::FONT("DejaVu Sans", "Book", false, false, kSize, owner.get()));
    }

    ScopedFontFolders folders;
    std::unique_ptr<D3D9::ScopedAdapterOverrides> scoped;
    std::unique_ptr<TESTS::RENDER_OWNER> owner;
    bool ok = false;
    FREETYPE_BASELINE freetype;
    const std::u16string& page = freetype.page;
    const std::set<char16_t>& distinct = freetype.distinct;
};

FONT_BENCH& Bench()
{
    static FONT_BENCH bench;
    return bench;
}

void BM_FreeTypeRenderDistinctGlyphs(benchmark::State& state)
{
    const FONT_BENCH& bench = Bench();
    for (auto _ : state) {
        state.PauseTiming();
        FT_Face face = bench.NewFace();
        state.ResumeTiming();
        bench.RenderDistinctWithFreeType(face);
        state.PauseTiming();
        FT_Done_Face(face);
        state.ResumeTiming();
    }
    state.counters["glyphs"] = double(bench.distinct.size());
}
BENCHMARK(BM_FreeTypeRenderDistinctGlyphs)->Unit(benchmark::kMicrosecond);

void BM_BuildAtlasOfAPage(benchmark::State& state)
{
    FONT_BENCH& bench = Bench();
    if (!bench.ok) {
        state.SkipWithError("no headless renderer");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        GAME::FONT* font = bench.NewFont();
        state.ResumeTiming();
        font->BuildAtlas(bench.page);
        state.PauseTiming();
        ReleaseRef(font);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildAtlasOfAPage)->Unit(benchmark::kMicrosecond);

// Both timed in the same iteration, so the ratio compares like with like; which goes first
// alternates, so that neither always finds the font file's pages freshly touched by the other.
void BM_Ratio(benchmark::State& state)
{
    FONT_BENCH& bench = Bench();
    if (!bench.ok) {
        state.SkipWithError("no headless renderer");
        return;
    }
    const BENCH_SUPPORT::TOTALS totals = FreshRunsInTurns(
        state, bench.freetype, [&] { return bench.NewFont(); }, [&](GAME::FONT* font) { font->BuildAtlas(bench.page); },
        [](GAME::FONT* font) { ReleaseRef(font); });
    state.counters["atlas_over_freetype"] = totals.Ratio();
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

BENCHMARK_MAIN();
