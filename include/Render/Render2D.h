// RENDER::RENDER2D: a small ring of vertex-buffer pages for batched 2D drawing, owned by the
// application. Each page (RENDER::ONE_PAGE) has a streaming vertex buffer and the draw
// requests queued for it. Once per frame Flush hands the current page's requests to the render
// interface's Draw, with the page as completion response, and moves on to the next page as
// soon as that one is free; a page is free again when every draw of it has completed after a
// presentation.
//
//   RENDER::RENDER2D pages;              // stopped, 10 pages of 24576 bytes
//   pages.Initialize(application, 3, 16384);
//   ... each frame: pages.Flush(); render->EndFrame();
//   pages.Stop();                        // before the render interface shuts down
//
// Producers fill the current page only, between two flushes: they make its vertex buffer
// (PageSize bytes) through the render interface, write vertices from FillPosition on, and
// queue requests with AddRequest.
#pragma once

#include <cstdint>
#include <vector>

#include "Render/RenderInterface.h"

namespace RENDER {

class OWNER_APPLICATION;

constexpr int32_t RENDER2D_MAX_RANGES = 16;

// One queued draw: ranges of the page's vertex buffer drawn with the shader data. The page
// holds the reference on the shader data.
struct RENDER2D_REQUEST {
    ASHADERDATA* pShaderData = nullptr;
    PRIMITIVE_RANGE Ranges[RENDER2D_MAX_RANGES];
    int32_t RangeCount = 0;  // 0 to 16
};

class ONE_PAGE : public RENDER_VB_COMPLETE_RESP {
public:
    ONE_PAGE() = default;
    // Releases the shader data of requests still queued.
    ~ONE_PAGE() override;
    ONE_PAGE(const ONE_PAGE&) = delete;
    ONE_PAGE& operator=(const ONE_PAGE&) = delete;

    // One draw of this page completed; the last one frees the page and its requests.
    void OnVBComplete() override;
    // Releases the requests' shader data and empties the list.
    void ClearRequests();

    int32_t WaitingForPage = 0;  // draws of this page not yet completed
    int32_t AcceptedWaits = 0;   // completions received since the page was flushed
    VERTEXBUFFER* pVB = nullptr;
    void* pRelock = nullptr;     // Draw's relock address: the buffer's data after the next presentation
    std::vector<RENDER2D_REQUEST> PendingRequests;
};

class RENDER2D {
public:
    enum : int32_t { STATE_STOPPED = 0, STATE_RUNNING = 2, STATE_STOPPING = 4 };

    RENDER2D();
    RENDER2D(const RENDER2D&) = delete;
    RENDER2D& operator=(const RENDER2D&) = delete;

    // Starts the ring with the first pageCount pages (at most the 10 made) of pageSize bytes.
    void Initialize(OWNER_APPLICATION* owner, int32_t pageCount, uint32_t pageSize);
    // Draws the current page's requests and advances the ring; nothing unless running.
    void Flush();
    // Forgets draws still in flight and queued requests (logged), gives the pages' buffers back.
    void Stop();

    // Queues a draw of the current page (a reference on the shader data is taken); at most 16
    // ranges.
    void AddRequest(ASHADERDATA* shaderData, const std::vector<PRIMITIVE_RANGE>& ranges);

    OWNER_APPLICATION* pOwner = nullptr;
    int32_t State = STATE_STOPPED;
    int32_t PageCount = 10;
    int32_t CurrentPage = 0;
    uint32_t FillPosition = 0;   // write position in the current page; 0 when the ring advances
    uint32_t FlushPosition = 0;  // 0 at each flush
    uint32_t PageSize = 24576;   // bytes per page vertex buffer
    std::vector<ONE_PAGE> Pages;
};

} // namespace RENDER
