// BENCH_SUPPORT::SHOW_FRAME: what the frame benchmarks share: a show started headless at a size,
// its renderer, the frame the slide manager draws after a click (so that the pick pass runs),
// the baseline's own pick pass into the manager's selection target, and the read-back that waits
// for the frames drawn so far.
#pragma once

#include <cstdint>
#include <vector>

#include "Render/RenderInterface.h"
#include "Render/RenderSurfaces.h"
#include "RenderLIB/DX9/D9Render.h"
#include "support/NodeTestApp.h"

namespace BENCH_SUPPORT {

class SHOW_FRAME {
public:
    // Waits for the renderer to finish the frames drawn so far.
    void Finish() { render->ReadScreen(screen, 0, 0); }

    bool ok = false;
    RENDER::D9RENDER* render = nullptr;

protected:
    SHOW_FRAME(int32_t width, int32_t height) : screen(static_cast<size_t>(width) * static_cast<size_t>(height))
    {
        ok = app.StartShow(width, height);
        if (ok)
            render = app.Renderer->D9();
    }

    // A click queued before the frame, so that every frame runs the pick pass with its read-back.
    void ClickedManagerFrame(double step)
    {
        app.Manager.Input.OnLeftButtonUp(0.0f, 0.0f);
        app.RunFrame(step);
        render->EndFrame();
    }

    // The baseline's pick pass, drawn between the two calls, as the manager's pass draws it.
    void BeginPick()
    {
        RENDER::RENDER_TARGET_COMMAND selection;
        selection.pTexture = app.Manager.pSelectionTarget.get();
        render->SetRenderTarget(&selection);
        Clear(0);
    }
    void EndPick()
    {
        render->SetPrimaryRenderTarget(nullptr);
        app.Manager.pSelectionBuffer->CaptureFrom(static_cast<RENDER::TEXTURE2D*>(app.Manager.pSelectionTarget.get()));
    }

    void Clear(uint32_t color)
    {
        RENDER::CLEAR_COMMAND clear;
        clear.bClearColor = clear.bClearDepth = clear.bClearStencil = true;
        clear.Color = color;
        render->Clear(&clear);
    }

    TESTS::NODE_TEST_APP app;

private:
    std::vector<uint32_t> screen;
};

} // namespace BENCH_SUPPORT
