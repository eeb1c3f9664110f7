// The everyday operations on the item tree must cost what they touch, not the size of the show.
// Each benchmark times one operation, called from a script as a show calls it, in a show of
// 20,000 items against the same in a show of 2,000 ("ratio_to_small_show"; goal: at most 1.2):
//
// - ReLinking: a group moves between two holders on its slide, 400 times a run; the group holds
//   the show's items (in sub-groups of 100).
// - DeleteSlideItem: 100 items a run, 5 on each of 20 of the show's slides of 100 items, made
//   again (untimed) after the run so that the show keeps its size; each run starts from swept
//   caches.
// - IsSlideExists, which every delete asks of its item's name: 100 names of items a run, from
//   swept caches, in a show of 20,000 items on 200 slides; the registry answers from its bit
//   filter before its set of the doubled keys, against that set alone ("ratio_to_set_alone"; the
//   filter earns its keep while this stays clearly below 1).
// - Re-creating an unlinked group under its own name: the group with its children unlinked goes,
//   its children stay registered; the cost of the one call, per child, in a group of 8,000
//   children against one of 800 ("ratio_to_small_group").
// - TextAppearanceStart and CancelDelayedActions on one text item of 40 glyphs: the pair timed
//   1,000 times a run after 16,000 earlier pairs in a show of 20,000 items, against the first
//   1,000 pairs in a show of 2,000.
// - Re-creating an unlinked consumer of an image that 20,000 quads show: 20 times a run, then the
//   image itself is made again; against the same run while the 20,000 quads show a second image,
//   so that the first has few consumers ("ratio_to_show_without_links"). Each release of the
//   consumer takes it out of the long consumer list, and the replaced image is a candidate that
//   20,000 quads hold.
// - Re-creating the quad at the end of a chain of 10,000 images, each listed among the consumers of
//   the one before: 100 times a run, against the same images without the chain
//   ("ratio_to_show_without_links"). The chain serves; it holds nothing, so the check must not
//   follow it.
// - DeleteSlide of a slide whose 20,000 quads all show one image of another slide, against the
//   same slide whose quads each show an image of their own ("ratio_to_own_sources"), the slide
//   made again (untimed) after each run. Each quad that goes leaves its image's consumer list and
//   holders: were the one image's scanned per quad, the delete would grow with the square of the
//   quads. Both shapes have the same items and links, so that only the sharing differs.
//
// - Destroying a transparency group that holds a 6,000-long chain of lines (each holding the next
//   as its point source, the first linked under the slide, none registered) and, among them, 6,000
//   lines that are their own point sources and no longer registered: the whole show built and
//   its group destroyed, against the same show whose self-sourced lines keep their names (the
//   same calls make dummies under names of their own), so that the destroy frees none of them
//   ("ratio_to_show_keeping_them"). The chain's lines are
//   candidates among the freed ones: were what the check found reached forgotten at each release,
//   it would walk the chain up again after each of them.
// - Deleting a slide of 60,000 quads that one image lists twice each (its consumers pointed at it
//   twice over, as an Activate that runs again does), against the same calls that leave each quad
//   listed once (its first call points it at another image); each run builds the show and deletes
//   it, so both pay for the same calls ("ratio_to_listed_once"). Were an entry found by a scan
//   for the quad's next one, the delete would grow with the square of the quads.
// - 1,000 re-creations in one run of a dummy that is the parent of an item of the show, each
//   checked as its call returns, in the show of 20,000 linked items against the same calls in a
//   show of the same items without links ("ratio_to_show_without_links"): a check at a script
//   function's edge costs the way up from what was cut, not the show.
//
// - Taking the names of a 16,000-long chain of lines (each the point source of the next, the last
//   under the slide), one call each, from the last to the first, against from the first to the
//   last ("ratio_to_first_to_last"). Taken from the last, each name's line is reached through
//   the one taken before it, up the whole chain taken so far: were the way up walked again at
//   every call, the calls would cost the square of the chain.
// - 1,000 calls that each take the name of a dummy listed under the first image of a 20,000-long
//   way up through texture holds (quad k shows image k and is a child of image k+1, the last quad
//   under the slide) whose items' names were taken, against the same way whose items keep their
//   names, so that each walk stops at the first image ("ratio_to_way_keeping_names"). Once as
//   1,000 calls of their own, once inside one slide function that CallSlideFunction runs, and
//   once one in each of the 1,000 deactivate actions that DeactivateAllSlideItems fires while it
//   walks the slide (holding, for each, the item whose action runs).
//
// Every run of a script, timed or not, ends with the reach check as the next frame runs it
// (SLIDEMANAGER::ReleaseUnreachedItems), and the script functions run their own checks as they
// return: a timed call pays for releasing what it left unreached. Untimed runs then collect the
// interpreter's garbage, so that a timed run pays neither for what an untimed one left unreached
// nor for its garbage.
//
// The link and delete shows are two headless applications without a device, side by side, whose
// runs alternate; the text, image and quad rows need a device (and the text fonts), so each has
// one show that takes the measured and the baseline shape in turn (the text show grows between its
// two runs).
// Times are the thread's CPU time.

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "BenchSupport.h"
#include "SlideNodesLIB/Fonts/FontSystem.h"
#include "SlideNodesLIB/Manager/SlideRegistries.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "support/PackageWriter.h"
#include "support/ScriptTestApp.h"
#include "support/ShowPackage.h"
#include "support/TempFolder.h"

namespace {

constexpr int kSmallShow = 2000;
constexpr int kBigShow = 20000;
constexpr int kItemsPerGroup = 100;

// Slide scripts for slides "S", "T" and "S0" to "S199", each with an empty CreateSlide, and the
// picture of the image items.
std::string PackageBytes()
{
    TESTS::PACKAGE_WRITER package;
    package.Add("pics\\red.jpg", TESTS::SolidJpeg({4, 4, 0xFF0000}));
    const char* script = "function CreateSlide(name) end";
    package.Add("scripts\\slides\\S.lua", script);
    package.Add("scripts\\slides\\T.lua", script);
    for (int i = 0; i < kBigShow / kItemsPerGroup; ++i)
        package.Add("scripts\\slides\\S" + std::to_string(i) + ".lua", script);
    package.AddCentralDirectory();
    const std::vector<uint8_t>& bytes = package.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

// A headless application over the package and its script state. With a device it is started as
// a show is: the device on a small back buffer, the fonts, the slide manager.
class SHOW {
public:
    explicit SHOW(bool withDevice) : bDevice(withDevice)
    {
        folder.WriteFile("show/show.qsx", PackageBytes());
        app.OpenPackage(folder / "show/show.qsx");
        app.keepActions = false;
        if (bDevice) {
            app.VideoSettings.nWidth = 64;
            app.VideoSettings.nHeight = 64;
            app.Initialize();
            FONTSYSTEM::Init();
            app.SlideManager.Initialize();
        }
        L = CreateScriptState();
        app.AttachScriptState(L);
    }
    ~SHOW()
    {
        app.SlideManager.Deinitialize();
        app.AttachScriptState(nullptr);
        DestroyScriptState(L);
        if (bDevice) {
            app.Deinitialize();
            FONTSYSTEM::Shutdown();
        }
    }
    SHOW(const SHOW&) = delete;
    SHOW& operator=(const SHOW&) = delete;

    // Runs the text and the reach check, untimed, then collects the interpreter's garbage: no timed
    // run sweeps what an untimed one left.
    void Run(const std::string& text)
    {
        RunAsAFrame(text);
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
    // CPU seconds of one run of the text, its reach check included.
    double Time(const std::string& text)
    {
        double seconds = 0.0;
        BENCH_SUPPORT::AddCpuSeconds(seconds, [&] { RunAsAFrame(text); });
        return seconds;
    }

private:
    // Runs the text, then the reach check as the frame after the scripts would; a script error ends
    // the program, as the figures would mean nothing.
    void RunAsAFrame(const std::string& text)
    {
        if (luaL_loadbuffer(L, text.data(), text.size(), "=bench") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            std::fprintf(stderr, "bench_item_graph: %s\n", lua_tostring(L, -1));
            std::exit(1);
        }
        app.SlideManager.ReleaseUnreachedItems();
    }

    bool bDevice;
    TESTS::TEMP_FOLDER folder;

public:
    TESTS::SCRIPT_TEST_APP app;
    lua_State* L = nullptr;
};

// Functions every show's scripts share: `Group(slide, name, count)` makes a dummy holding `count`
// dummies in sub-groups of 100 (all registered on the slide); `Image(slide, name)` an image item
// of the package's picture, unlinked; `Quads(slide, count)` quads q1 to q<count> linked under the
// slide, and `ShowImage` points them all at an image.
const char* const kHelpers = R"(
function Image(slide, name) CreateImage(slide, name, 'pics\\red.jpg', '', 2, 2, 0, 0, 1, 1) end
function Quads(slide, count)
    for i = 1, count do CreateQuad(slide, 'q' .. i) Link(slide, 'q' .. i, slide) end
end
function ShowImage(slide, count, imageSlide, image)
    for i = 1, count do SetQuadSourceFromImage(slide, 'q' .. i, imageSlide, image) end
end
-- Quad qi shows image Ji of the image slide.
function ShowOwnImages(slide, count, imageSlide)
    for i = 1, count do SetQuadSourceFromImage(slide, 'q' .. i, imageSlide, 'J' .. i) end
end
function Group(slide, name, count)
    CreateDummy(slide, name)
    for g = 0, math.floor((count - 1) / 100) do
        local sub = name .. '_g' .. g
        CreateDummy(slide, sub)
        Link(slide, sub, name)
        for i = g * 100, math.min(count, (g + 1) * 100) - 1 do
            local item = name .. '_' .. i
            CreateDummy(slide, item)
            Link(slide, item, sub)
        end
    end
end
)";

void ReportRatio(benchmark::State& state, const BENCH_SUPPORT::TOTALS& totals, const char* name)
{
    state.counters[name] = totals.Ratio();
}

// --- ReLinking a big group -------------------------------------------------------------------------

std::unique_ptr<SHOW> RelinkShow(int items)
{
    auto show = std::make_unique<SHOW>(false);
    show->Run(kHelpers);
    show->Run("CreateSlideR('S', 0, 0, 0) CreateDummy('S', 'A') Link('S', 'A', 'S') CreateDummy('S', 'B') "
              "Link('S', 'B', 'S') Group('S', 'G', " +
              std::to_string(items) + ") Link('S', 'G', 'A')");
    return show;
}

void BM_ReLinkingABigGroup(benchmark::State& state)
{
    const std::unique_ptr<SHOW> big = RelinkShow(kBigShow), small = RelinkShow(kSmallShow);
    const std::string relinks = "for i = 1, 200 do ReLinking('S', 'G', 'B', 0) ReLinking('S', 'G', 'A', 0) end";
    const BENCH_SUPPORT::TOTALS totals = BENCH_SUPPORT::AlternateRuns(
        state, [&] { return big->Time(relinks) / 400; }, [&] { return small->Time(relinks) / 400; });
    ReportRatio(state, totals, "ratio_to_small_show");
}
BENCHMARK(BM_ReLinkingABigGroup)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

// --- Deleting items of a big show -------------------------------------------------------------------

// Slides S0, S1, ... of 100 linked dummies each, items i0, i1, ... dealt round the slides. Run b
// deletes 5 items on each of 20 slides, the same shape in both shows, whose names are made
// beforehand: a run times the deletes, not the making of texts.
const char* const kDeleteScript = R"(
function Make(n)
    CreateDummy(slideOf[n], nameOf[n])
    Link(slideOf[n], nameOf[n], slideOf[n])
end
slideOf, nameOf = {}, {}
for n = 0, count - 1 do
    slideOf[n] = 'S' .. (n % slides)
    nameOf[n] = 'i' .. n
end
-- The n-th of the run's 100 items: slide (20 b + n % 20) mod slides, its item 5 b + n / 20.
function ItemOfRun(b, n)
    return (b * 20 + n % 20) % slides + slides * ((b * 5 + math.floor(n / 20)) % 100)
end
function DeleteBatch(b) for n = 0, 99 do local i = ItemOfRun(b, n) DeleteSlideItem(slideOf[i], nameOf[i]) end end
function MakeBatch(b) for n = 0, 99 do Make(ItemOfRun(b, n)) end end
for s = 0, slides - 1 do CreateSlideR('S' .. s, 0, 0, 0) end
for n = 0, count - 1 do Make(n) end
)";

std::unique_ptr<SHOW> DeleteShow(int items)
{
    auto show = std::make_unique<SHOW>(false);
    show->Run("count = " + std::to_string(items) + " slides = " + std::to_string(items / kItemsPerGroup));
    show->Run(kDeleteScript);
    return show;
}

// Both shows' runs start from caches swept clean (512 MB, more than the last-level cache of the
// machines this runs on): the bigger show's tables and lists would otherwise start cold far more
// often than the smaller one's, and the ratio would measure how much of each show the caches hold
// rather than the work of a delete.
void SweepCaches()
{
    static std::vector<char> sweep(size_t(512) << 20);
    for (size_t i = 0; i < sweep.size(); i += 64)
        ++sweep[i];
    benchmark::DoNotOptimize(sweep.data());
}

void BM_DeleteSlideItemInABigShow(benchmark::State& state)
{
    const std::unique_ptr<SHOW> big = DeleteShow(kBigShow), small = DeleteShow(kSmallShow);
    int batch = 0;
    const auto run = [&](SHOW& show) {
        const std::string index = std::to_string(batch);
        SweepCaches();
        const double seconds = show.Time("DeleteBatch(" + index + ")");
        show.Run("MakeBatch(" + index + ")");
        return seconds / 100;
    };
    const BENCH_SUPPORT::TOTALS totals = BENCH_SUPPORT::AlternateRuns(
        state, [&] { return run(*big); },
        [&] {
            const double seconds = run(*small);
            ++batch; // the next pair of runs deletes the next items
            return seconds;
        });
    ReportRatio(state, totals, "ratio_to_small_show");
}
BENCHMARK(BM_DeleteSlideItemInABigShow)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(100);

// --- Asking whether a name is a slide's -------------------------------------------------------------

// The baseline is the set of doubled keys alone, as the registry kept it before the filter: the
// slides' keys, each put in as its slide is made, so that its entries lie among the show's as the
// registry's own do. Both answer the same names, none of them a slide's (as nearly every delete
// asks), each run from swept caches as a run of deletes starts.
void BM_IsSlideExistsInABigShow(benchmark::State& state)
{
    constexpr int kSlides = kBigShow / kItemsPerGroup;
    constexpr int kNamesPerRun = 100;
    SHOW show(false);
    std::unordered_set<std::string> setAlone;
    for (int s = 0; s < kSlides; ++s) {
        const std::string slide = "S" + std::to_string(s);
        show.Run("CreateSlideR('" + slide + "', 0, 0, 0)");
        setAlone.insert(slide + slide);
    }
    show.Run("for n = 0, " + std::to_string(kBigShow - 1) + " do local s = 'S' .. (n % " + std::to_string(kSlides) +
             ") CreateDummy(s, 'i' .. n) Link(s, 'i' .. n, s) end");
    const GAME::SLIDE_REGISTRIES& registries = show.app.SlideManager.Registries;

    int batch = 0;
    std::vector<std::string> names;
    const auto ask = [&](const auto& isSlide) {
        names.clear();
        for (int n = 0; n < kNamesPerRun; ++n)
            names.push_back("i" + std::to_string((batch * kNamesPerRun + n) % kBigShow));
        SweepCaches();
        int found = 0;
        double seconds = 0.0;
        BENCH_SUPPORT::AddCpuSeconds(seconds, [&] {
            for (const std::string& name : names)
                found += isSlide(name) ? 1 : 0;
        });
        benchmark::DoNotOptimize(found);
        return seconds / kNamesPerRun;
    };
    const BENCH_SUPPORT::TOTALS totals = BENCH_SUPPORT::AlternateRuns(
        state, [&] { return ask([&](const std::string& name) { return registries.IsSlideExists(name); }); },
        [&] {
            const double seconds = ask([&](const std::string& name) { return setAlone.count(name + name) != 0; });
            ++batch;
            return seconds;
        });
    state.counters["ratio_to_set_alone"] = totals.Ratio();
}
BENCHMARK(BM_IsSlideExistsInABigShow)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(100);

// --- Re-creating an unlinked group under its own name ------------------------------------------------

// The cost per child of the call that makes a new dummy under the name of an unlinked group of
// `children` (the group then goes, its children stay registered), made again after each run.
double ReplaceGroupSecondsPerChild(SHOW& show, int children)
{
    show.Run("Group('S', 'U', " + std::to_string(children) + ")");
    return show.Time("CreateDummy('S', 'U')") / children;
}

void BM_ReCreatingAnUnlinkedGroup(benchmark::State& state)
{
    SHOW show(false);
    show.Run(kHelpers);
    show.Run("CreateSlideR('S', 0, 0, 0)");
    const BENCH_SUPPORT::TOTALS totals = BENCH_SUPPORT::AlternateRuns(
        state, [&] { return ReplaceGroupSecondsPerChild(show, 8000); },
        [&] { return ReplaceGroupSecondsPerChild(show, 800); });
    state.counters["ratio_to_small_group"] = totals.Ratio();
}
BENCHMARK(BM_ReCreatingAnUnlinkedGroup)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);

// --- Text appearance started and cancelled ----------------------------------------------------------

void BM_TextAppearanceStartAndCancel(benchmark::State& state)
{
    SHOW show(true);
    show.Run(kHelpers);
    show.Run("CreateSlideR('T', 0, 0, 0) CreateText('T', 't', 'Arial', false, false, false, 16, 'regular', 0, 0, "
             "'left', 'top', 'Forty glyphs of text that fade in, slowly', 255, 255, 255) Link('T', 't', 'T') "
             "TextAppearanceInit('T', 't', 0, 4)");
    const std::string pairs = "for i = 1, 1000 do TextAppearanceStart('T', 't', 0) CancelDelayedActions('T', 't') end";
    show.Run("CreateSlideR('S', 0, 0, 0) Group('S', 'G', " + std::to_string(kSmallShow) + ") Link('S', 'G', 'S')");
    BENCH_SUPPORT::TOTALS totals;
    for (auto _ : state) {
        // A fresh history in the small show, then 16,000 pairs and the big show.
        show.Run("TextAppearanceInit('T', 't', 0, 4)");
        const double first = show.Time(pairs);
        show.Run("DeleteSlide('S') CreateSlideR('S', 0, 0, 0) Group('S', 'G', " + std::to_string(kBigShow) +
                 ") Link('S', 'G', 'S')");
        for (int i = 0; i < 15; ++i)
            show.Run(pairs);
        const double later = show.Time(pairs);
        show.Run("DeleteSlide('S') CreateSlideR('S', 0, 0, 0) Group('S', 'G', " + std::to_string(kSmallShow) +
                 ") Link('S', 'G', 'S')");
        totals.measured += later;
        totals.baseline += first;
        state.SetIterationTime(later / 1000);
    }
    ReportRatio(state, totals, "ratio_to_small_show");
}
BENCHMARK(BM_TextAppearanceStartAndCancel)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

// --- Re-creating a consumer of an image that many quads show -----------------------------------------

// Slide S with images I and J, quads q1 to q<count> under it that show J for now, and the unlinked
// quad C showing I. `ReCreateC` makes a new C showing I; the one before goes with the reach check.
const char* const kWidelyShownScript = R"(
function ReCreateC() CreateQuad('S', 'C') SetQuadSourceFromImage('S', 'C', 'S', 'I') end
CreateSlideR('S', 0, 0, 0)
Image('S', 'I')
Image('S', 'J')
Quads('S', count)
ShowImage('S', count, 'S', 'J')
ReCreateC()
)";

// Twenty new Cs, then a new I: the replaced I is a candidate that everything showing it holds.
const char* const kConsumerRun = "for r = 1, 20 do ReCreateC() end Image('S', 'I')";

// Puts the show in the shape a run starts from, its 20,000 quads showing `image`. J is made again
// first and C then shows the run's new I: the quads leave J's list as well as I's, as a consumer
// list keeps naming an item that went on to show another source, and the image the run replaced
// goes here, untimed. A last C made here takes the first quad-sized block after all that was
// freed, which the allocator finds only once it has sorted what it was given back. Both shapes
// take the same steps.
void ShowQuadsOf(SHOW& show, const char* image)
{
    show.Run("Image('S', 'J') ShowImage('S', count, 'S', '" + std::string(image) +
             "') SetQuadSourceFromImage('S', 'C', 'S', 'I') ReCreateC()");
}

// The measured and the baseline shape take turns in one show.
void BM_ReCreatingAConsumerOfAWidelyShownImage(benchmark::State& state)
{
    SHOW show(true);
    show.Run(kHelpers);
    show.Run("count = " + std::to_string(kBigShow));
    show.Run(kWidelyShownScript);
    const auto run = [&](const char* image) {
        ShowQuadsOf(show, image);
        return show.Time(kConsumerRun) / 20;
    };
    const BENCH_SUPPORT::TOTALS totals = BENCH_SUPPORT::AlternateRuns(
        state, [&] { return run("I"); }, [&] { return run("J"); });
    ReportRatio(state, totals, "ratio_to_show_without_links");
}
BENCHMARK(BM_ReCreatingAConsumerOfAWidelyShownImage)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

// --- Re-creating the quad at the end of a chain of images --------------------------------------------

// `Chain(slide, linked)`: the slide with images I1 to I10000 (registered, unlinked), each listed
// among the consumers of the one before when linked, and the unlinked quad Q showing the last.
// `ReCreateQ` makes a new Q showing it; the one before goes with the reach check.
const char* const kChainScript = R"(
function ReCreateQ(slide) CreateQuad(slide, 'Q') SetQuadSourceFromImage(slide, 'Q', slide, 'I10000') end
function Chain(slide, linked)
    CreateSlideR(slide, 0, 0, 0)
    for k = 1, 10000 do
        Image(slide, 'I' .. k)
        if linked and k > 1 then SetQuadSourceFromImage(slide, 'I' .. k, slide, 'I' .. (k - 1)) end
    end
    ReCreateQ(slide)
end
)";

double ReCreateChainEndSeconds(SHOW& show, const char* slide)
{
    return show.Time("for r = 1, 100 do ReCreateQ('" + std::string(slide) + "') end") / 100;
}

// The chain on slide S and the same images without it on slide T, in one show.
void BM_ReCreatingTheQuadAtTheEndOfAChainOfImages(benchmark::State& state)
{
    SHOW show(true);
    show.Run(kHelpers);
    show.Run(kChainScript);
    show.Run("Chain('S', true) Chain('T', false)");
    const BENCH_SUPPORT::TOTALS totals = BENCH_SUPPORT::AlternateRuns(
        state, [&] { return ReCreateChainEndSeconds(show, "S"); }, [&] { return ReCreateChainEndSeconds(show, "T"); });
    ReportRatio(state, totals, "ratio_to_show_without_links");
}
BENCHMARK(BM_ReCreatingTheQuadAtTheEndOfAChainOfImages)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100);

// --- Deleting a slide whose quads show one image -------------------------------------------------------

// Slide S of 20,000 quads, all showing image I of slide T or each its own image Ji of it, made
// (untimed) and deleted; per quad. The delete starts from swept caches, as in DeleteSlideItem.
double DeleteSlideOfQuadsSecondsPerQuad(SHOW& show, bool sharingOneImage)
{
    const std::string count = std::to_string(kBigShow);
    show.Run("CreateSlideR('S', 0, 0, 0) Quads('S', " + count + ") " +
             (sharingOneImage ? "ShowImage('S', " + count + ", 'T', 'I')" : "ShowOwnImages('S', " + count + ", 'T')"));
    SweepCaches();
    return show.Time("DeleteSlide('S')") / kBigShow;
}

void BM_DeleteSlideOfQuadsShowingOneImage(benchmark::State& state)
{
    SHOW show(true);
    show.Run(kHelpers);
    show.Run("CreateSlideR('T', 0, 0, 0) Image('T', 'I') for i = 1, " + std::to_string(kBigShow) +
             " do Image('T', 'J' .. i) end");
    const BENCH_SUPPORT::TOTALS totals = BENCH_SUPPORT::AlternateRuns(
        state, [&] { return DeleteSlideOfQuadsSecondsPerQuad(show, true); },
        [&] { return DeleteSlideOfQuadsSecondsPerQuad(show, false); });
    ReportRatio(state, totals, "ratio_to_own_sources");
}
BENCHMARK(BM_DeleteSlideOfQuadsShowingOneImage)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);

// --- Freeing self-sourced lines beside a chain of point sources --------------------------------------

constexpr int kChainLines = 6000;

// `LineShow(freed)`: slide S, the chain C1..C6000 (C1 linked under S, each C<k> holding C<k+1> as
// its point source) and the self-sourced lines F1..F6000, all members of group g in turns, then
// every C<k> and F<k> made a dummy under its name; unless `freed`, the F<k> keep theirs and the
// dummies take names X<k> of their own.
const char* const kLineShowScript = R"(
function LineShow(freed)
    CreateSlideR('S', 0, 0, 0)
    CreateTransparencyGroup('S', 'g')
    for k = 1, count do
        CreateLine('S', 'C' .. k, 0.1, 255, 0, 0)
        CreateLine('S', 'F' .. k, 0.1, 0, 255, 0)
        AddLinePointSource('S', 'F' .. k, 'F' .. k)
        AddItemTransparencyGroup('S', 'g', 'C' .. k)
        AddItemTransparencyGroup('S', 'g', 'F' .. k)
    end
    Link('S', 'C1', 'S')
    for k = 1, count - 1 do AddLinePointSource('S', 'C' .. k, 'C' .. (k + 1)) end
    for k = 1, count do
        CreateDummy('S', 'C' .. k)
        CreateDummy('S', (freed and 'F' or 'X') .. k)
    end
end
)";

// The show built and its group destroyed; the slide and what is left go afterwards, untimed.
double LineShowSeconds(SHOW& show, bool freed)
{
    const double seconds =
        show.Time(std::string("LineShow(") + (freed ? "true" : "false") + ") DestroyTransparencyGroup('S', 'g')");
    show.Run("DeleteSlide('S') for k = 1, count do for _, line in ipairs({'F', 'C', 'X'}) do "
             "DeleteSlideItem('S', line .. k) end end");
    return seconds;
}

void BM_FreeingSelfSourcedLinesBesideAChain(benchmark::State& state)
{
    SHOW show(true);
    show.Run("count = " + std::to_string(kChainLines));
    show.Run(kLineShowScript);
    // The first show built touches memory the process never had: a run of each shape, untimed.
    LineShowSeconds(show, true);
    LineShowSeconds(show, false);
    const BENCH_SUPPORT::TOTALS totals = BENCH_SUPPORT::AlternateRuns(
        state, [&] { return LineShowSeconds(show, true); }, [&] { return LineShowSeconds(show, false); });
    ReportRatio(state, totals, "ratio_to_show_keeping_them");
}
BENCHMARK(BM_FreeingSelfSourcedLinesBesideAChain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// --- Deleting quads an image lists twice ---------------------------------------------------------------

constexpr int kTwiceListedQuads = 60000;

// Slide Q of quads that image I of slide T lists twice each (both passes point every quad at I),
// or once (the first pass points them at J), then deleted.
double DeleteQuadsListedSeconds(SHOW& show, bool twice)
{
    const std::string count = std::to_string(kTwiceListedQuads);
    return show.Time("CreateSlideR('Q', 0, 0, 0) Quads('Q', " + count + ") ShowImage('Q', " + count + ", 'T', '" +
                     (twice ? "I" : "J") + "') ShowImage('Q', " + count + ", 'T', 'I') DeleteSlide('Q')");
}

void BM_DeletingQuadsAnImageListsTwice(benchmark::State& state)
{
    SHOW show(true);
    show.Run(kHelpers);
    show.Run("CreateSlideR('T', 0, 0, 0) Image('T', 'I') Image('T', 'J')");
    const BENCH_SUPPORT::TOTALS totals = BENCH_SUPPORT::AlternateRuns(
        state, [&] { return DeleteQuadsListedSeconds(show, true); },
        [&] { return DeleteQuadsListedSeconds(show, false); });
    ReportRatio(state, totals, "ratio_to_listed_once");
}
BENCHMARK(BM_DeletingQuadsAnImageListsTwice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

// --- Re-creating a parent of an item of the show, each call checked as it returns ----------------------

// The big show's items in groups, linked under the slide or not; c names one of them.
std::unique_ptr<SHOW> ParentShow(bool linked)
{
    auto show = std::make_unique<SHOW>(false);
    show->Run(kHelpers);
    show->Run("CreateSlideR('S', 0, 0, 0) Group('S', 'G', " + std::to_string(kBigShow) + ")" +
              (linked ? " Link('S', 'G', 'S')" : ""));
    show->Run("c = 'G_' .. " + std::to_string(kBigShow / 2));
    return show;
}

void BM_ReCreatingAParentOfAnItemCallByCall(benchmark::State& state)
{
    const std::unique_ptr<SHOW> linked = ParentShow(true), unlinked = ParentShow(false);
    const std::string calls = "for i = 1, 1000 do CreateDummy('S', 'd') Link('S', c, 'd') end";
    const BENCH_SUPPORT::TOTALS totals = BENCH_SUPPORT::AlternateRuns(
        state, [&] { return linked->Time(calls) / 1000; }, [&] { return unlinked->Time(calls) / 1000; });
    ReportRatio(state, totals, "ratio_to_show_without_links");
}
BENCHMARK(BM_ReCreatingAParentOfAnItemCallByCall)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

// --- Taking the names along a chain of point sources ------------------------------------------------

constexpr int kPointSourceChain = 16000;

// `PointSourceChain()`: slide S with lines P1..P<count>, each P<k+1> holding P<k> as its point
// source, and P<count> under the slide.
const char* const kPointSourceChainScript = R"(
function PointSourceChain()
    CreateSlideR('S', 0, 0, 0)
    for k = 1, count do CreateLine('S', 'P' .. k, 0.1, 255, 0, 0) end
    for k = 1, count - 1 do AddLinePointSource('S', 'P' .. (k + 1), 'P' .. k) end
    Link('S', 'P' .. count, 'S')
end
function TakeChainNames(first, last, step) for k = first, last, step do CreateDummy('S', 'P' .. k) end end
function DropChain() DeleteSlide('S') for k = 1, count do DeleteSlideItem('S', 'P' .. k) end end
)";

double TakeChainNamesSeconds(SHOW& show, bool lastFirst)
{
    show.Run("PointSourceChain()");
    const double seconds = show.Time(lastFirst ? "TakeChainNames(count, 1, -1)" : "TakeChainNames(1, count, 1)");
    show.Run("DropChain()");
    return seconds;
}

void BM_TakingTheNamesAlongAChainOfPointSources(benchmark::State& state)
{
    SHOW show(true);
    show.Run("count = " + std::to_string(kPointSourceChain));
    show.Run(kPointSourceChainScript);
    // The first chain built touches memory the process never had: a run of each order, untimed.
    TakeChainNamesSeconds(show, true);
    TakeChainNamesSeconds(show, false);
    const BENCH_SUPPORT::TOTALS totals = BENCH_SUPPORT::AlternateRuns(
        state, [&] { return TakeChainNamesSeconds(show, true); }, [&] { return TakeChainNamesSeconds(show, false); });
    ReportRatio(state, totals, "ratio_to_first_to_last");
}
BENCHMARK(BM_TakingTheNamesAlongAChainOfPointSources)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

// --- Taking the names of dummies below a long way up through texture holds --------------------------

constexpr int kTextureWay = 20000;
constexpr int kDummyCalls = 1000;

// `TextureWay(slide, keepNames)`: images I1..I<count> and quads Q1..Q<count> on the slide, quad k
// showing image k and a child of image k+1, the last quad under the slide; unless `keepNames`,
// every image and quad has its name taken by a dummy, so that both registries hold as many keys.
// Beside the way stand `calls` dummies A1..A<calls> under the slide, each with the deactivate
// action TakeNextDummyName. `DummiesUnderTheWay(slide, run)` lists `calls` new dummies under I1,
// and `TakeDummyNames(slide, run)` takes their names, one call each: the dummies stay, listed
// under I1. TakeNextDummyName takes the next one's name.
const char* const kTextureWayScript = R"(
function TextureWay(slide, keepNames)
    CreateSlideR(slide, 0, 0, 0)
    for k = 1, count do
        Image(slide, 'I' .. k)
        CreateQuad(slide, 'Q' .. k)
        SetQuadSourceFromImage(slide, 'Q' .. k, slide, 'I' .. k)
    end
    for k = 1, count - 1 do Link(slide, 'Q' .. k, 'I' .. (k + 1)) end
    Link(slide, 'Q' .. count, slide)
    if not keepNames then
        for k = 1, count do CreateDummy(slide, 'I' .. k) CreateDummy(slide, 'Q' .. k) end
    end
    for a = 1, calls do
        CreateDummy(slide, 'A' .. a)
        Link(slide, 'A' .. a, slide)
        SetDeactivateAction(slide, 'A' .. a, 'TakeNextDummyName')
    end
end
function DummyName(run, d) return 'D' .. run .. '_' .. d end
function DummiesUnderTheWay(slide, run)
    for d = 1, calls do CreateDummy(slide, DummyName(run, d)) Link(slide, DummyName(run, d), 'I1') end
end
function TakeDummyNames(slide, run) for d = 1, calls do CreateDummy(slide, DummyName(run, d)) end end
function TakeDummyNamesOfThisRun() TakeDummyNames(runSlide, runNumber) end
function TakeNextDummyName()
    taken = taken + 1
    CreateDummy(runSlide, DummyName(runNumber, taken))
end
)";

// Where a run's calls are made: one by one, inside one slide function that CallSlideFunction runs,
// or one in each deactivate action that DeactivateAllSlideItems fires.
enum class CALLS_MADE { ONE_BY_ONE, IN_A_SLIDE_FUNCTION, IN_ACTIONS };

// The way whose names were taken is on slide S, the one that keeps them on slide T, in one show.
// Each run lists new dummies under the first image; those of earlier runs stay there.
class TEXTURE_WAY_SHOW {
public:
    TEXTURE_WAY_SHOW() : show(true)
    {
        show.Run(kHelpers);
        show.Run("count = " + std::to_string(kTextureWay) + " calls = " + std::to_string(kDummyCalls));
        show.Run(kTextureWayScript);
        show.Run("TextureWay('S', false) TextureWay('T', true)");
    }
    // CPU seconds of the run's calls on the slide. The slide's script, run before a slide function
    // or an action, defines only CreateSlide: the functions above stay in force.
    double Seconds(const char* slide, CALLS_MADE made)
    {
        const std::string run = std::to_string(++runs);
        const std::string quoted = std::string("'") + slide + "'";
        show.Run("DummiesUnderTheWay(" + quoted + ", " + run + ") runSlide = " + quoted + " runNumber = " + run +
                 " taken = 0 ActivateAllSlideItems(" + quoted + ")");
        switch (made) {
        case CALLS_MADE::ONE_BY_ONE: return show.Time("TakeDummyNames(" + quoted + ", " + run + ")");
        case CALLS_MADE::IN_A_SLIDE_FUNCTION:
            return show.Time("CallSlideFunction(" + quoted + ", 'TakeDummyNamesOfThisRun')");
        case CALLS_MADE::IN_ACTIONS: return show.Time("DeactivateAllSlideItems(" + quoted + ")");
        }
        return 0.0;
    }

private:
    SHOW show;
    int runs = 0;
};

void TakingDummyNamesBelowALongWay(benchmark::State& state, CALLS_MADE made)
{
    TEXTURE_WAY_SHOW show;
    show.Seconds("S", made); // a run of each, untimed: the first touches memory anew
    show.Seconds("T", made);
    const BENCH_SUPPORT::TOTALS totals = BENCH_SUPPORT::AlternateRuns(
        state, [&] { return show.Seconds("S", made) / kDummyCalls; },
        [&] { return show.Seconds("T", made) / kDummyCalls; });
    ReportRatio(state, totals, "ratio_to_way_keeping_names");
}

void BM_TakingDummyNamesBelowALongWayCallByCall(benchmark::State& state)
{
    TakingDummyNamesBelowALongWay(state, CALLS_MADE::ONE_BY_ONE);
}
BENCHMARK(BM_TakingDummyNamesBelowALongWayCallByCall)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);

void BM_TakingDummyNamesBelowALongWayInASlideFunction(benchmark::State& state)
{
    TakingDummyNamesBelowALongWay(state, CALLS_MADE::IN_A_SLIDE_FUNCTION);
}
BENCHMARK(BM_TakingDummyNamesBelowALongWayInASlideFunction)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(10);

void BM_TakingDummyNamesBelowALongWayInActions(benchmark::State& state)
{
    TakingDummyNamesBelowALongWay(state, CALLS_MADE::IN_ACTIONS);
}
BENCHMARK(BM_TakingDummyNamesBelowALongWayInActions)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);

} // namespace

// The image items read their pictures through the image readers, which must be awake.
ORVANTA_BENCH_MAIN_AWAKE()
