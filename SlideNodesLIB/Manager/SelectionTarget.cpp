/*
 * Owns the pick render target and its read-back buffer. They are created from the renderer at a
 * height clamped to the largest texture side, with a width that follows the window's aspect. Item
 * updates raise pick requests, and IsPickPassNeeded checks them against the queued pointer events.
 * ReadBack copies the drawn texture into the buffer, and GetPickColor reads one pixel from it. The
 * target is unloaded before each creation and in the destructor. The surface height is one value
 * shared by the whole process.
 */
#include "SlideNodesLIB/Manager/SelectionTarget.h"

#include <algorithm>
#include <cmath>

#include "Core/NewBug/NewBug.h"
#include "Render/RenderInterface.h"
#include "Render/OwnerApplication.h"
#include "Render/RenderSurfaces.h"
#include "SlideNodesLIB/Manager/SlideInput.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"

namespace GAME {
namespace {

// The selection surface's height for the whole process.
int selectionSurfaceHeight = 200;

constexpr uint32_t OPAQUE_ALPHA = 0xFF000000u;
// Opaque black: the colour of no item.
constexpr uint32_t NO_PICK = OPAQUE_ALPHA;

} // namespace

SELECTION_TARGET::~SELECTION_TARGET()
{
    UnloadSelectionTarget();
}

void SELECTION_TARGET::SetSelectionSurfHeight(int height)
{
    selectionSurfaceHeight = height;
}

int SELECTION_TARGET::GetSelectionSurfHeight()
{
    return selectionSurfaceHeight;
}

void SELECTION_TARGET::UnloadSelectionTarget()
{
    // The sizes are zeroed first, so GetPickColor returns NO_PICK from here on.
    SelectionWidth = SelectionHeight = 0;
    if (pSelectionTarget == nullptr && pSelectionBuffer == nullptr)
        return;
    // Without a renderer, both references are only reset and nothing is given back.
    RENDER::RENDER_INTERFACE* render = pApplication ? pApplication->GetRenderInterface() : nullptr;
    if (pSelectionTarget) {
        if (render)
            RENDER::GiveBackTextureIfLast(pApplication, pSelectionTarget.Holder());
        pSelectionTarget.reset();
    }
    if (pSelectionBuffer) {
        if (render)
            render->UnloadOffscreenBuffer(pSelectionBuffer.Holder());
        pSelectionBuffer.reset();
    }
}

void SELECTION_TARGET::CreateSelectionTarget(int height)
{
    UnloadSelectionTarget();
    RENDER::RENDER_INTERFACE* render = pApplication ? pApplication->GetRenderInterface() : nullptr;
    if (render == nullptr)
        return;
    const int32_t largest = RENDER::LargestTextureSide(*render);
    // With a largest side of 4096, a height of 5000 becomes 4096 and is logged.
    const int32_t h = std::clamp(height, 1, largest);
    if (h != height)
        LOG_ERROR("selection target: height %d is outside 1 to %d; %d is used\n", height, largest, h);
    const float windowWidth = static_cast<float>(pApplication->GetWindowWidth());
    const float windowHeight = static_cast<float>(std::max(pApplication->GetWindowHeight(), 1));
    // For a 1920 by 1080 window and a height of 200, the width is 355.55, and 355 is used.
    const float width = windowWidth / windowHeight * static_cast<float>(h);
    // Compared as floats first: a huge or non-finite width never reaches an integer conversion.
    const int32_t w = width >= static_cast<float>(largest) ? largest : width >= 1.0f ? static_cast<int32_t>(width) : 1;
    render->CreateOffscreenBuffer(pSelectionBuffer.Holder(), static_cast<uint32_t>(w), static_cast<uint32_t>(h));

    RENDER::TEXTURE_DESC desc;
    desc.Type = RENDER::TEXTURE_TYPE_2D;
    desc.Format = 7; // X8R8G8B8
    desc.Usage = 0;
    desc.Edge = static_cast<uint32_t>(-1);
    desc.Width = static_cast<uint32_t>(w);
    desc.Height = static_cast<uint32_t>(h);
    desc.Levels = 1;
    desc.Depth = static_cast<uint32_t>(-1);
    desc.RenderTarget = true;
    desc.Name = "select";
    render->CreateTexture(pSelectionTarget.Holder(), desc);
    SelectionWidth = w;
    SelectionHeight = h;
}

bool SELECTION_TARGET::IsPickPassNeeded(const SLIDE_INPUT& input) const
{
    if (input.PointerEvents.empty() || input.bMouseBlocked)
        return false;
    for (const INPUT_EVENT& event : input.PointerEvents)
        if (event.Kind == INPUT_EVENT::MOVE ? bPickOnMove : bPickOnClick)
            return true;
    return false;
}

void SELECTION_TARGET::ReadBack()
{
    // Only a 2D texture can be captured; any other target leaves the buffer unchanged.
    if (auto* target = dynamic_cast<RENDER::TEXTURE2D*>(pSelectionTarget.get()); target && pSelectionBuffer)
        pSelectionBuffer->CaptureFrom(target);
}

// The buffer's own size places the pixel, clamped into it: a window resized after the target was
// made, or a position outside -1 to 1, still reads a pixel of the image.
uint32_t SELECTION_TARGET::GetPickColor(float x, float y) const
{
    if (pSelectionBuffer == nullptr || SelectionWidth <= 0 || SelectionHeight <= 0)
        return NO_PICK;
    if (!std::isfinite(x) || !std::isfinite(y))
        return NO_PICK;
    const float w = static_cast<float>(SelectionWidth), h = static_cast<float>(SelectionHeight);
    // With a height of 200, y = 1 gives row 0 and y = -1 gives 200, which is clamped to 199. With
    // a width of 355, x = 0 gives column 177.
    const float rowF = std::clamp(h - (y + 1.0f) * 0.5f * h, 0.0f, h - 1.0f);
    const float columnF = std::clamp((x + 1.0f) * 0.5f * w, 0.0f, w - 1.0f);
    const size_t index = static_cast<size_t>(rowF) * static_cast<size_t>(SelectionWidth) + static_cast<size_t>(columnF);
    const auto* pixels = static_cast<const uint32_t*>(pSelectionBuffer->Lock());
    // Alpha is forced opaque so that picked colours compare the same whatever alpha was drawn. A
    // buffer that fails to lock yields 0, not NO_PICK, and Unlock is still called.
    const uint32_t color = pixels ? (pixels[index] | OPAQUE_ALPHA) : 0u;
    pSelectionBuffer->Unlock();
    return color;
}

} // namespace GAME
