/*
 * Batches 2D draw requests into a ring of pages. Requests collect on the current page, and Flush
 * submits them as draw items that name the page as their completion response. A page releases its
 * requests, and the shader-data references they hold, once every draw it started has completed.
 * Flush moves on only when the next page has no draws outstanding, so a page is not refilled while
 * its draws are pending. Initialize must run before AddRequest; Stop drops outstanding waits and
 * unloads the pages' vertex buffers.
 */
#include "Render/Render2D.h"

#include "Core/NewBug/NewBug.h"
#include "Render/OwnerApplication.h"
#include "Render/ShaderData.h"

namespace RENDER {

namespace {

// Pages are made up front, so Initialize may use at most this many.
constexpr int32_t kPagesMade = 10;

// The world matrix of every page draw: the vertices are already where they are drawn.
const GEOMETRY::MATRIX* PageMatrix()
{
    static const GEOMETRY::MATRIX identity = GEOMETRY::MATRIX::Identity;
    return &identity;
}

// Only the first RangeCount entries of the request's fixed array are taken.
std::vector<PRIMITIVE_RANGE> RangesOf(const RENDER2D_REQUEST& request)
{
    return std::vector<PRIMITIVE_RANGE>(request.Ranges, request.Ranges + request.RangeCount);
}

} // namespace

ONE_PAGE::~ONE_PAGE() { ClearRequests(); }

// Called once per completed draw. When the last outstanding draw finishes, both counters return to
// zero and the requests are released.
void ONE_PAGE::OnVBComplete()
{
    CORE_ASSERT(WaitingForPage>0);
    ++AcceptedWaits;
    if (--WaitingForPage == 0) {
        AcceptedWaits = 0;
        ClearRequests();
    }
}

void ONE_PAGE::ClearRequests()
{
    for (RENDER2D_REQUEST& request : PendingRequests)
        ReleaseRef(request.pShaderData);
    PendingRequests.clear();
}

RENDER2D::RENDER2D() : Pages(kPagesMade) {}

void RENDER2D::Initialize(OWNER_APPLICATION* owner, int32_t pageCount, uint32_t pageSize)
{
    // The ring uses only the first pageCount pages; with 3, Flush cycles pages 0, 1, 2, 0.
    CORE_ASSERT(pageCount > 0 && pageCount <= static_cast<int32_t>(Pages.size()));
    pOwner = owner;
    PageCount = pageCount;
    PageSize = pageSize;
    State = STATE_RUNNING;
}

void RENDER2D::AddRequest(ASHADERDATA* shaderData, const std::vector<PRIMITIVE_RANGE>& ranges)
{
    CORE_ASSERT(State == STATE_RUNNING);
    // The ranges are copied into the request's fixed-size array, so their count must fit it.
    CORE_ASSERT(ranges.size() <= RENDER2D_MAX_RANGES);
    RENDER2D_REQUEST request;
    // This reference is released by ClearRequests, when the page's draws complete or the page is
    // cleared or destroyed.
    request.pShaderData = TakeRef(shaderData);
    request.RangeCount = static_cast<int32_t>(ranges.size());
    for (size_t i = 0; i < ranges.size(); ++i)
        request.Ranges[i] = ranges[i];
    Pages[CurrentPage].PendingRequests.push_back(request);
}

// Draws that the render interface reports complete at once are counted and reported to the
// page after the loop: the last completion empties the request list being walked.
void RENDER2D::Flush()
{
    if (State != STATE_RUNNING)
        return;
    int32_t& cp = CurrentPage;
    // Example: with PageCount 3 and cp 2, next is 0.
    const int32_t next = (cp + 1) % PageCount;
    // While the next page still waits on draws, nothing is submitted and the requests stay here
    // for a later Flush.
    if (Pages[next].WaitingForPage > 0)
        return;
    CORE_ASSERT(Pages[cp].WaitingForPage==0);
    CORE_ASSERT(Pages[cp].AcceptedWaits==0);
    ONE_PAGE& page = Pages[cp];
    if (page.PendingRequests.empty())
        return;

    RENDER_INTERFACE* render = pOwner->GetRenderInterface();
    FlushPosition = 0;
    int32_t completedAtOnce = 0;
    for (const RENDER2D_REQUEST& request : page.PendingRequests) {
        // A request without ranges adds no wait and stays until the page clears its requests.
        if (request.RangeCount == 0)
            continue;
        ++page.WaitingForPage;
        const DRAW_ITEM item(request.pShaderData, PageMatrix(), page.pVB, RangesOf(request), &page.pRelock, &page);
        DRAW_ITEM flagged;
        // Draw receives a copy with Flag set to 1; the const item itself is never submitted.
        flagged.CopyConstruct(item, 1);
        if (render->Draw(&flagged))
            ++completedAtOnce;
    }
    CORE_ASSERT(Pages[cp].WaitingForPage>0);
    // Example: 4 draws with 3 reported complete at once leave WaitingForPage at 1, so the requests
    // survive until the last completion.
    while (completedAtOnce-- > 0)
        page.OnVBComplete();

    // cp refers to CurrentPage, so this advances the ring.
    cp = next;
    CORE_ASSERT(Pages[cp].PendingRequests.size()==0);
    CORE_ASSERT(Pages[cp].WaitingForPage==0);
    CORE_ASSERT(Pages[cp].AcceptedWaits==0);
    FillPosition = 0;
}

// Outstanding waits are zeroed without releasing those pages' requests; those requests go when the
// page is destroyed. Only the current page's pending requests are released here.
void RENDER2D::Stop()
{
    State = STATE_STOPPING;
    for (int32_t i = 0; i < PageCount; ++i) {
        ONE_PAGE& page = Pages[i];
        if (page.WaitingForPage != 0) {
            LOG_INFO("render2d: Stop(): page %d is still rendering\n", i);
            page.WaitingForPage = 0;
            page.AcceptedWaits = 0;
        }
    }
    ONE_PAGE& current = Pages[CurrentPage];
    if (!current.PendingRequests.empty()) {
        LOG_INFO("render2d: Stop(): %d pending requests get lost\n", static_cast<int>(current.PendingRequests.size()));
        current.ClearRequests();
    }
    for (int32_t i = 0; i < PageCount; ++i) {
        ONE_PAGE& page = Pages[i];
        if (page.pVB) {
            page.pRelock = nullptr;
            pOwner->GetRenderInterface()->UnloadVertexBuffer(page.pVB);
            page.pVB = nullptr;
        }
    }
    State = STATE_STOPPED;
    LOG_INFO("Render2D is deinitialized...\n");
}

} // namespace RENDER
