// What the font benchmarks share: a page of prose as a slide holds it, and FreeType alone
// rendering the page's distinct glyphs once on a fresh face, the baseline they are measured
// against.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <benchmark/benchmark.h>

#include <set>
#include <string>

#include "BenchSupport.h"

namespace FONT_BENCH_TEXT {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kSize = 16.0f;
constexpr size_t kPageCharacters = 3000;

// Prose with capitals, digits and punctuation.
inline std::u16string Page()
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

// FreeType rendering each distinct code unit of the page once, as the baseline.
class FREETYPE_BASELINE {
public:
    FREETYPE_BASELINE() : distinct(page.begin(), page.end()) { FT_Init_FreeType(&library); }
    ~FREETYPE_BASELINE() { FT_Done_FreeType(library); }
    FREETYPE_BASELINE(const FREETYPE_BASELINE&) = delete;
    FREETYPE_BASELINE& operator=(const FREETYPE_BASELINE&) = delete;

    // A face of the font file at the size, as a fresh font starts from.
    FT_Face NewFace() const
    {
        FT_Face face = nullptr;
        FT_New_Face(library, kFontFile, 0, &face);
        FT_Set_Char_Size(face, 0, FT_F26Dot6(kSize * 64), 72, 72);
        return face;
    }

    void RenderDistinct(FT_Face face) const
    {
        for (const char16_t unit : distinct) {
            FT_Load_Glyph(face, FT_Get_Char_Index(face, unit), FT_LOAD_RENDER);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }

    const std::u16string page = Page();
    const std::set<char16_t> distinct;

private:
    FT_Library library = nullptr;
};

// The ratio loop: each iteration makes a fresh face and a fresh object of ours (`make`), times
// FreeType rendering the distinct glyphs and `run` on the object, and then lets both go (`drop`).
// Which side goes first switches every iteration, so that neither always finds the font file's
// pages freshly touched by the other. FreeType's seconds are the baseline.
template <class MAKE, class RUN, class DROP>
BENCH_SUPPORT::TOTALS FreshRunsInTurns(benchmark::State& state, const FREETYPE_BASELINE& freetype, MAKE&& make,
                                       RUN&& run, DROP&& drop)
{
    BENCH_SUPPORT::TOTALS totals;
    bool freetypeFirst = true;
    for (auto _ : state) {
        FT_Face face = freetype.NewFace();
        auto* ours = make();
        BENCH_SUPPORT::InOrder(
            freetypeFirst, [&] { BENCH_SUPPORT::AddSeconds(totals.baseline, [&] { freetype.RenderDistinct(face); }); },
            [&] { BENCH_SUPPORT::AddSeconds(totals.measured, [&] { run(ours); }); });
        freetypeFirst = !freetypeFirst;
        drop(ours);
        FT_Done_Face(face);
    }
    return totals;
}

} // namespace FONT_BENCH_TEXT
