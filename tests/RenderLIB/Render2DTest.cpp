// The 2D page ring: a test producer fills the current page between flushes, a render interface
// that completes relocked draws at its end of frame (as the renderer does after presenting)
// stands in for the renderer, and the ring's protocol is followed frame by frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "Render/Render2D.h"
#include "Render/OwnerApplication.h"
#include "Render/ShaderData.h"
#include "SceneTestOwner.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"

namespace {

using RENDER::ONE_PAGE;
using RENDER::PRIMITIVE_RANGE;
using RENDER::RENDER2D;
using testing::HasSubstr;

struct DRAWN {
    RENDER::ASHADERDATA* pShaderData = nullptr;
    uint32_t ShaderDataRefs = 0;  // during the draw
    const GEOMETRY::MATRIX* pMatrix = nullptr;
    RENDER::VERTEXBUFFER* pVB = nullptr;
    std::vector<PRIMITIVE_RANGE> Ranges;
    void** ppRelock = nullptr;
    RENDER::RENDER_VB_COMPLETE_RESP* pResponse = nullptr;
    uint8_t Flag = 0;
};

// Draws with a relock address are kept until EndFrame, which writes a fresh lock into each
// address and reports the completion, as the renderer does after its presentation. With
// bCompleteAtOnce, Draw reports every buffer free at once instead.
class PAGE_RENDER : public TESTS::SCENE_RENDERER {
public:
    // Records every item. It reports the buffer free at once, returning true, when bCompleteAtOnce
    // is set or the item has no relock address. Otherwise it nulls the relock slot, keeps a copy
    // in InFlight and returns false, so the page must wait for EndFrame.
    bool Draw(const RENDER::DRAW_ITEM* item) override
    {
        // The shader data's count is read during the draw, because the page lets its request go
        // later and the count falls again.
        DRAWN drawn{item->pShaderData.get(),
                    item->pShaderData->GetRefs(),
                    item->pMatrix,
                    item->pVB,
                    item->Ranges,
                    item->ppRelock,
                    item->pResponse,
                    item->Flag};
        Draws.push_back(drawn);
        if (bCompleteAtOnce || !item->ppRelock)
            return true;
        *item->ppRelock = nullptr;
        // Only draws that keep a relock address go in flight; EndFrame completes exactly these.
        InFlight.push_back(drawn);
        return false;
    }

    void EndFrame() override
    {
        // InFlight is swapped out before any completion runs, so a draw added while completing
        // waits for the next EndFrame instead of being completed in this loop.
        std::vector<DRAWN> completed;
        completed.swap(InFlight);
        for (const DRAWN& drawn : completed) {
            *drawn.ppRelock = &Locks;  // stands for the buffer's new data pointer
            // In the ring tests the response is the ONE_PAGE itself, so this lowers that page's
            // WaitingForPage by one.
            drawn.pResponse->OnVBComplete();
        }
    }

    bool bCompleteAtOnce = false;
    std::vector<DRAWN> Draws;
    std::vector<DRAWN> InFlight;
    int Locks = 0;
};

// The owner that hands RENDER2D the recording renderer; texture give-backs are ignored.
class PAGE_APPLICATION : public RENDER::OWNER_APPLICATION {
public:
    RENDER::RENDER_INTERFACE* GetRenderInterface() override { return &Render; }
    void ReleaseSectionTexture(RENDER::TEXTURE*) override {}

    PAGE_RENDER Render;
};

// Public: the table of broken protocols drives it from lambdas.
class Render2DTest : public ::testing::Test {
public:
    // The fixture keeps one reference to the HUD shader data, so an idle count of 1 means no
    // request or item still holds it.
    Render2DTest() : hud(new RENDER::SHADERDATA_HUD) {}

    // The producer: the current page's buffer on first use (a stand-in for CreateVertexBuffer
    // of PageSize bytes), vertices written at the fill position, one request per call.
    void Produce(const std::vector<PRIMITIVE_RANGE>& ranges, uint32_t bytes = 96)
    {
        // The producer writes straight into the ring's current page.
        ONE_PAGE& page = pages.Pages[pages.CurrentPage];
        // Only the first Produce on a page installs a buffer, numbered 100 plus the page index, so
        // each page's buffer can be told apart in the draws and in the unload list.
        if (!page.pVB)
            page.pVB = TESTS::FakeVertexBuffer(100 + pages.CurrentPage);
        // Flush resets FillPosition to 0, as the ring test checks after each flush.
        pages.FillPosition += bytes;
        pages.AddRequest(hud.get(), ranges);
    }

    // A frame of the application: the producer's requests, the pages' flush, the end of frame.
    void Frame(const std::vector<PRIMITIVE_RANGE>& ranges)
    {
        // One whole frame: when the draw stays in flight, EndFrame completes it, so the page is
        // free again before the next frame.
        Produce(ranges);
        pages.Flush();
        application.Render.EndFrame();
    }

    const std::vector<DRAWN>& Draws() const { return application.Render.Draws; }

    // Quads(3) gives three strips of 4 vertices starting at 0, 4 and 8.
    static std::vector<PRIMITIVE_RANGE> Quads(uint32_t count)
    {
        std::vector<PRIMITIVE_RANGE> ranges;
        for (uint32_t i = 0; i < count; ++i)
            ranges.push_back(PRIMITIVE_RANGE{RENDER::PRIM_TRIANGLESTRIP, 4 * i, 4});
        return ranges;
    }

    PAGE_APPLICATION application;
    TESTS::HELD<RENDER::SHADERDATA_HUD> hud;
    RENDER2D pages;
};

TEST_F(Render2DTest, ConstructedStoppedWithTenPages)
{
    EXPECT_EQ(pages.State, RENDER2D::STATE_STOPPED);
    EXPECT_EQ(pages.PageCount, 10);
    EXPECT_EQ(pages.PageSize, 24576u);
    EXPECT_EQ(pages.Pages.size(), 10u);
    // The ring starts stopped, and a flush in that state leaves everything as it is.
    pages.Flush();  // stopped: nothing happens
    pages.Initialize(&application, 3, 16384);
    EXPECT_EQ(pages.State, RENDER2D::STATE_RUNNING);
    EXPECT_EQ(pages.PageCount, 3);
    EXPECT_EQ(pages.PageSize, 16384u);
    // Initialize changes only the count in use; the Pages vector keeps its 10 entries.
    EXPECT_EQ(pages.Pages.size(), 10u);
}

// A flush with no requests draws nothing and does not advance CurrentPage. Stopping an idle ring
// unloads nothing, because no page ever got a buffer.
TEST_F(Render2DTest, EmptyPagesKeepTheRingWhereItIsAndAnIdleStopLogsOneLine)
{
    pages.Initialize(&application, 3, 16384);
    for (int frame = 0; frame < 4; ++frame) {
        pages.Flush();
        application.Render.EndFrame();
        EXPECT_EQ(pages.CurrentPage, 0);
    }
    EXPECT_TRUE(Draws().empty());
    TESTS::LOG_CAPTURE log;
    pages.Stop();
    EXPECT_EQ(log.Text(), "Render2D is deinitialized...\n");
    EXPECT_EQ(pages.State, RENDER2D::STATE_STOPPED);
    EXPECT_TRUE(application.Render.UnloadedVertexBuffers.empty());
}

TEST_F(Render2DTest, ThreePagesAreVisitedInTurnAndEachDrawIsAFlaggedCopy)
{
    pages.Initialize(&application, 3, 16384);
    // With three pages the ring wraps: 0, 1, 2, 0, 1, 2, 0.
    const int32_t expectedPages[] = {0, 1, 2, 0, 1, 2, 0};
    for (int32_t page : expectedPages) {
        SCOPED_TRACE(page);
        ASSERT_EQ(pages.CurrentPage, page);
        const size_t drawsBefore = Draws().size();
        Produce(Quads(2));
        pages.Flush();
        EXPECT_EQ(pages.FillPosition, 0u);
        ASSERT_EQ(Draws().size(), drawsBefore + 1);
        const DRAWN& drawn = Draws().back();
        ONE_PAGE& drawnPage = pages.Pages[page];
        EXPECT_EQ(drawn.pShaderData, hud.get());
        EXPECT_EQ(drawn.ShaderDataRefs, 4u);  // ours, the request's, the item's and its copy's
        EXPECT_EQ(drawn.pVB, TESTS::FakeVertexBuffer(100 + page));
        EXPECT_EQ(drawn.Flag, 1);
        ASSERT_NE(drawn.pMatrix, nullptr);
        EXPECT_EQ(std::memcmp(drawn.pMatrix->m, GEOMETRY::MATRIX::Identity.m, sizeof(GEOMETRY::MATRIX)), 0);
        // Draw nulled the page's relock slot; EndFrame later writes &Locks into it.
        EXPECT_EQ(drawn.ppRelock, &drawnPage.pRelock);
        EXPECT_EQ(drawn.pResponse, &drawnPage);
        ASSERT_EQ(drawn.Ranges.size(), 2u);
        EXPECT_EQ(drawn.Ranges[1].Start, 4u);
        EXPECT_EQ(drawnPage.WaitingForPage, 1);
        EXPECT_EQ(drawnPage.pRelock, nullptr);

        // The completion brings WaitingForPage from 1 to 0, and the page releases its pending
        // requests, which drops hud back to its single fixture reference.
        application.Render.EndFrame();
        EXPECT_EQ(drawnPage.WaitingForPage, 0);
        EXPECT_EQ(drawnPage.AcceptedWaits, 0);
        EXPECT_TRUE(drawnPage.PendingRequests.empty());
        EXPECT_EQ(drawnPage.pRelock, &application.Render.Locks);
        EXPECT_EQ(hud->GetRefs(), 1u);  // the finished page let its request go
    }
    // Pages beyond PageCount are never visited and never get a buffer.
    for (size_t page = 3; page < pages.Pages.size(); ++page)
        EXPECT_EQ(pages.Pages[page].pVB, nullptr) << page;
}

// With two pages, page 0 is still waiting after its draw. The second flush therefore cannot move
// on, and page 1's request stays queued and undrawn. After EndFrame frees page 0, the next flush
// draws page 1 and moves to page 0.
TEST_F(Render2DTest, TheRingWaitsForTheNextPageToComeBack)
{
    pages.Initialize(&application, 2, 16384);
    Produce(Quads(1));
    pages.Flush();  // page 0 drawn, no presentation yet
    ASSERT_EQ(pages.CurrentPage, 1);
    Produce(Quads(1));
    pages.Flush();  // page 0 is still waiting: page 1 stays queued
    EXPECT_EQ(pages.CurrentPage, 1);
    EXPECT_EQ(Draws().size(), 1u);
    EXPECT_EQ(pages.Pages[1].PendingRequests.size(), 1u);

    application.Render.EndFrame();
    pages.Flush();
    EXPECT_EQ(pages.CurrentPage, 0);
    EXPECT_EQ(Draws().size(), 2u);
}

// Requests with no ranges produce no draw. WaitingForPage counts only the two requests that were
// drawn, so one EndFrame brings it back to 0.
TEST_F(Render2DTest, RequestsWithoutRangesArePassedOverAndAddNoWait)
{
    pages.Initialize(&application, 3, 16384);
    Produce({});
    Produce(Quads(3));
    Produce({});
    Produce(Quads(1));
    pages.Flush();
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Draws()[0].Ranges.size(), 3u);
    EXPECT_EQ(Draws()[1].Ranges.size(), 1u);
    EXPECT_EQ(pages.Pages[0].WaitingForPage, 2);
    application.Render.EndFrame();
    EXPECT_EQ(pages.Pages[0].WaitingForPage, 0);
    EXPECT_EQ(hud->GetRefs(), 1u);
}

// Every Draw returns true, so page 0 never waits. Its three requests are drawn and released within
// the flush, and the ring moves straight on to page 1.
TEST_F(Render2DTest, DrawsCompletedAtOnceFreeThePageAfterEveryRequestWasDrawn)
{
    application.Render.bCompleteAtOnce = true;
    pages.Initialize(&application, 3, 16384);
    Produce(Quads(1));
    Produce(Quads(2));
    Produce(Quads(3));
    pages.Flush();
    EXPECT_EQ(Draws().size(), 3u);
    EXPECT_EQ(pages.CurrentPage, 1);
    EXPECT_EQ(pages.Pages[0].WaitingForPage, 0);
    EXPECT_TRUE(pages.Pages[0].PendingRequests.empty());
    EXPECT_EQ(hud->GetRefs(), 1u);
}

// The state at Stop: page 0 has finished, page 1 is in flight and page 2 has two queued requests.
// Stop logs one line for the draw in flight and one for the lost requests, unloads the buffers in
// page order and zeroes each page's counters.
TEST_F(Render2DTest, StopForgetsDrawsInFlightAndQueuedRequestsAndGivesTheBuffersBack)
{
    pages.Initialize(&application, 3, 16384);
    Frame(Quads(1));            // page 0: drawn and completed
    Produce(Quads(1));
    pages.Flush();              // page 1: in flight
    Produce(Quads(1));
    Produce(Quads(2));          // page 2: two requests queued
    ASSERT_EQ(pages.CurrentPage, 2);

    TESTS::LOG_CAPTURE log;
    pages.Stop();
    EXPECT_EQ(log.Text(), "render2d: Stop(): page 1 is still rendering\n"
                          "render2d: Stop(): 2 pending requests get lost\n"
                          "Render2D is deinitialized...\n");
    EXPECT_EQ(pages.State, RENDER2D::STATE_STOPPED);
    const std::vector<RENDER::VERTEXBUFFER*> expected = {TESTS::FakeVertexBuffer(100), TESTS::FakeVertexBuffer(101),
                                                         TESTS::FakeVertexBuffer(102)};
    EXPECT_EQ(application.Render.UnloadedVertexBuffers, expected);
    for (int32_t page = 0; page < 3; ++page) {
        EXPECT_EQ(pages.Pages[page].pVB, nullptr);
        EXPECT_EQ(pages.Pages[page].pRelock, nullptr);
        EXPECT_EQ(pages.Pages[page].WaitingForPage, 0);
        EXPECT_EQ(pages.Pages[page].AcceptedWaits, 0);
    }
    EXPECT_TRUE(pages.Pages[2].PendingRequests.empty());
    // Page 1's request stays with the page until the pages go.
    EXPECT_EQ(pages.Pages[1].PendingRequests.size(), 1u);
    // One reference is the fixture's and one is page 1's kept request.
    EXPECT_EQ(hud->GetRefs(), 2u);
    pages.Pages[1].ClearRequests();
    EXPECT_EQ(hud->GetRefs(), 1u);
}

// Each case starts from a freshly initialized ring and must end in the fatal assertion with
// exactly the given message.
TEST_F(Render2DTest, BrokenProtocolStopsTheProgram)
{
    struct CASE {
        const char* what;
        std::function<void(Render2DTest&)> action;
        const char* message;
    };
    const CASE cases[] = {
        {"a completion nobody waits for", [](Render2DTest& t) { t.pages.Pages[0].OnVBComplete(); },
         "Assertion failed (WaitingForPage>0)"},
        {"a page with nothing to draw",
         [](Render2DTest& t) {
             t.Produce({});
             t.pages.Flush();
         },
         "Assertion failed (Pages[cp].WaitingForPage>0)"},
        {"requests queued on the next page",
         [](Render2DTest& t) {
             t.Produce(Quads(1));
             // An empty request is put on the next page so that the flush finds that page not
             // empty.
             t.pages.Pages[1].PendingRequests.push_back(RENDER::RENDER2D_REQUEST{});
             t.pages.Flush();
         },
         "Assertion failed (Pages[cp].PendingRequests.size()==0)"},
        {"a current page still counting completions",
         [](Render2DTest& t) {
             // A current page still counting accepted waits must not be flushed.
             t.pages.Pages[0].AcceptedWaits = 1;
             t.pages.Flush();
         },
         "Assertion failed (Pages[cp].AcceptedWaits==0)"},
        {"more ranges than a request holds", [](Render2DTest& t) { t.Produce(Quads(17)); },
         "Assertion failed (ranges.size() <= RENDER2D_MAX_RANGES)"},
    };
    for (const CASE& c : cases) {
        // The lambdas take the fixture by reference, so self is captured by reference here.
        Render2DTest& self = *this;
        pages.Initialize(&application, 3, 16384);
        EXPECT_EQ(TESTS::ExpectFatal([&] { c.action(self); }), c.message) << c.what;
        // Requests, counters and CurrentPage are reset so that each case's leftovers cannot set
        // off the next case's assertion.
        for (ONE_PAGE& page : pages.Pages) {
            page.ClearRequests();
            page.WaitingForPage = page.AcceptedWaits = 0;
        }
        pages.CurrentPage = 0;
    }
}

// The DRAW_ITEM constructor adds a reference to its shader data. CopyConstruct lets the item's
// previous data go, takes the source's fields and stamps the given Flag. The plain copy
// constructor keeps the source's Flag. Each destruction gives its reference back.
TEST(DrawItem, HoldsItsOwnReferenceAndCopiesCarryTheFlag)
{
    TESTS::HELD<RENDER::SHADERDATA_HUD> data(new RENDER::SHADERDATA_HUD);
    TESTS::HELD<RENDER::SHADERDATA_HUD> other(new RENDER::SHADERDATA_HUD);
    const std::vector<PRIMITIVE_RANGE> ranges = {{RENDER::PRIM_TRIANGLELIST, 3, 1}};
    void* relock = nullptr;
    {
        RENDER::DRAW_ITEM item(data.get(), &GEOMETRY::MATRIX::Identity, TESTS::FakeVertexBuffer(7), ranges, &relock,
                               nullptr);
        EXPECT_EQ(data->GetRefs(), 2u);
        EXPECT_EQ(item.Flag, 0);
        {
            RENDER::DRAW_ITEM copy(other.get(), nullptr, nullptr, {}, nullptr, nullptr);
            copy.CopyConstruct(item, 1);
            EXPECT_EQ(other->GetRefs(), 1u);  // the copy let its former block go
            EXPECT_EQ(data->GetRefs(), 3u);
            EXPECT_EQ(copy.pShaderData.get(), data.get());
            EXPECT_EQ(copy.pVB, TESTS::FakeVertexBuffer(7));
            EXPECT_EQ(copy.Ranges.size(), 1u);
            EXPECT_EQ(copy.ppRelock, &relock);
            EXPECT_EQ(copy.Flag, 1);
            const RENDER::DRAW_ITEM plain(copy);
            EXPECT_EQ(plain.Flag, 1);
            EXPECT_EQ(data->GetRefs(), 4u);
        }
        EXPECT_EQ(data->GetRefs(), 2u);
    }
    EXPECT_EQ(data->GetRefs(), 1u);
}

} // namespace
