// Building the glyph atlas of a page of text: a fresh DejaVu Sans 16-pixel font takes a page of
// 3,000 characters (BuildAtlas: glyphs loaded and rendered, packed, the "font" texture created,
// filled and uploaded on a headless renderer), against FreeType alone rendering the page's
// distinct glyphs once on a fresh face. Goal: the atlas within 1.5 times FreeType's rendering.
// Both sides open their face outside the timing; a fresh face is what both start from (the
// first renders of a face cost about twice what renders on a warm one do).
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/FontFolders.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "SlideNodesLIB/Fonts/FontSystem.h"
#include "support/RenderOwner.h"

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kSize = 16.0f;
constexpr size_t kPageCharacters = 3000;

// Prose with capitals, digits and punctuation, as a slide's page of text holds it.
std::u16string Page()
{
    static const char16_t* const sentences[] = {
        u"The quarterly results (Q3 2024) show a 12.5% rise in revenue. ",
        u"Jump to slide 7: \"Market overview\", then press Next! ",
        u"Vivid zebras quickly fix big jumbled waxworks; ",
        u"All figures are in EUR & USD, rounded to 0.01 - see notes [1]-[9]. ",
        u"Why? Because planning, design and delivery matter, #1 to #40. ",
    };
    std::u16string page;
    for (size_t i = 0; page.size() < kPageCharacters; ++i)
        page += sentences[i % 5];
    page.resize(kPageCharacters);
    return page;
}

struct FONT_BENCH {
    FONT_BENCH() : folders({kFontFolder}), page(Page()), distinct(page.begin(), page.end())
    {
        D3D9::AdapterOverrides overrides;
        overrides.desktopMode = D3DDISPLAYMODE{1920, 1080, 60, D3DFMT_X8R8G8B8};
        scoped = std::make_unique<D3D9::ScopedAdapterOverrides>(overrides);
        owner = std::make_unique<TESTS::RENDER_OWNER>();
        ok = owner->Initialize(TESTS::RENDER_OWNER::HeadlessSettings(64, 64));
        FONTSYSTEM::Init();
        FT_Init_FreeType(&library);
    }
    ~FONT_BENCH()
    {
        FT_Done_FreeType(library);
        FONTSYSTEM::Shutdown();
    }

    FT_Face NewFace() const
    {
        FT_Face face = nullptr;
        FT_New_Face(library, kFontFile, 0, &face);
        FT_Set_Char_Size(face, 0, FT_F26Dot6(kSize * 64), 72, 72);
        return face;
    }

    void RenderDistinctWithFreeType(FT_Face face) const
    {
        for (const char16_t unit : distinct) {
            FT_Load_Glyph(face, FT_Get_Char_Index(face, unit), FT_LOAD_RENDER);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }

    GAME::FONT* NewFont() const
    {
        return TakeRef(new GAME::FONT("DejaVu Sans", "Book", false, false, kSize, owner.get()));
    }

    ScopedFontFolders folders;
    std::unique_ptr<D3D9::ScopedAdapterOverrides> scoped;
    std::unique_ptr<TESTS::RENDER_OWNER> owner;
    bool ok = false;
    std::u16string page;
    std::set<char16_t> distinct;
    FT_Library library = nullptr;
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
    using CLOCK = std::chrono::steady_clock;
    FONT_BENCH& bench = Bench();
    if (!bench.ok) {
        state.SkipWithError("no headless renderer");
        return;
    }
    double freetype = 0;
    double atlas = 0;
    bool freetypeFirst = true;
    for (auto _ : state) {
        FT_Face face = bench.NewFace();
        GAME::FONT* font = bench.NewFont();
        for (int turn = 0; turn < 2; ++turn) {
            const CLOCK::time_point start = CLOCK::now();
            if ((turn == 0) == freetypeFirst) {
                bench.RenderDistinctWithFreeType(face);
                freetype += std::chrono::duration<double>(CLOCK::now() - start).count();
            } else {
                font->BuildAtlas(bench.page);
                atlas += std::chrono::duration<double>(CLOCK::now() - start).count();
            }
        }
        freetypeFirst = !freetypeFirst;
        ReleaseRef(font);
        FT_Done_Face(face);
    }
    state.counters["atlas_over_freetype"] = atlas / freetype;
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

BENCHMARK_MAIN();
