// Laying out a page of text: a window-mode text item (1000 x 800) on a fresh DejaVu Sans
// 16-pixel font takes a page of 3,000 characters (Rebuild: the glyphs loaded into the font's
// atlas, tokens, wrapped lines, glyph quads and the glyph buffer), against FreeType alone
// rendering the page's distinct glyphs once on a fresh face. Goal: within 2 times FreeType's
// rendering. The item and its font are made outside the timing, as the face is for FreeType.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSupport.h"
#include "FontBenchText.h"
#include "Platform/Win32/FontFolders.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "SlideNodesLIB/Fonts/FontSystem.h"
#include "SlideNodesLIB/Nodes/TextNode.h"
#include "support/NodeTestApp.h"

namespace {

using namespace FONT_BENCH_TEXT;

struct TEXT_BENCH {
    TEXT_BENCH() : folders({kFontFolder})
    {
        ok = app.StartRenderer(64, 64);
        FONTSYSTEM::Init();
    }
    ~TEXT_BENCH() { FONTSYSTEM::Shutdown(); }

    // A new item on a font nobody has used yet.
    GAME::TEXT_NODE* NewText()
    {
        app.Manager.FontCache.clear();
        const float black[3] = {0.0f, 0.0f, 0.0f};
        return TakeRef(new GAME::TEXT_NODE("page", "DejaVu Sans", "Book", false, false, kSize, 0.0f, 0.0f,
                                           GAME::HALIGN_JUSTIFY, GAME::VALIGN_TOP, black, 0.0f, 2.0f, &app, true,
                                           1000.0f, 800.0f, 0.0f));
    }

    static void Drop(GAME::TEXT_NODE* text)
    {
        text->ReleaseResources();
        ReleaseRef(text);
    }

    ScopedFontFolders folders;
    TESTS::NODE_TEST_APP app;
    bool ok = false;
    FREETYPE_BASELINE freetype;
};

TEXT_BENCH& Bench()
{
    static TEXT_BENCH bench;
    return bench;
}

void BM_FreeTypeRenderDistinctGlyphs(benchmark::State& state)
{
    const TEXT_BENCH& bench = Bench();
    for (auto _ : state) {
        state.PauseTiming();
        FT_Face face = bench.freetype.NewFace();
        state.ResumeTiming();
        bench.freetype.RenderDistinct(face);
        state.PauseTiming();
        FT_Done_Face(face);
        state.ResumeTiming();
    }
    state.counters["glyphs"] = double(bench.freetype.distinct.size());
}
BENCHMARK(BM_FreeTypeRenderDistinctGlyphs)->Unit(benchmark::kMicrosecond);

void BM_RebuildAPage(benchmark::State& state)
{
    TEXT_BENCH& bench = Bench();
    if (!bench.ok) {
        state.SkipWithError("no headless renderer");
        return;
    }
    int32_t glyphs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GAME::TEXT_NODE* text = bench.NewText();
        state.ResumeTiming();
        text->SetText(bench.freetype.page);
        state.PauseTiming();
        glyphs = text->TextLayout.GlyphCount;
        TEXT_BENCH::Drop(text);
        state.ResumeTiming();
    }
    state.counters["quads"] = double(glyphs);
}
BENCHMARK(BM_RebuildAPage)->Unit(benchmark::kMicrosecond);

// Both timed in the same iteration, taking turns at going first.
void BM_Ratio(benchmark::State& state)
{
    TEXT_BENCH& bench = Bench();
    if (!bench.ok) {
        state.SkipWithError("no headless renderer");
        return;
    }
    const BENCH_SUPPORT::TOTALS totals = FreshRunsInTurns(
        state, bench.freetype, [&] { return bench.NewText(); },
        [&](GAME::TEXT_NODE* text) { text->SetText(bench.freetype.page); }, TEXT_BENCH::Drop);
    state.counters["rebuild_over_freetype"] = totals.Ratio();
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

BENCHMARK_MAIN();
