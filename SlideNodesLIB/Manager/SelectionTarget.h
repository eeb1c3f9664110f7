// GAME::SELECTION_TARGET: the slide manager's pick target (its member Selection). The pick pass
// draws every pickable item in its own flat pick colour into the "select" texture and reads it
// back into a buffer; the items' hit tests then read the colour under the pointer. Items raise
// the pick requests while they update; the pass runs only when a queued pointer event needs one.
//
//   manager.Selection.CreateSelectionTarget(SELECTION_TARGET::GetSelectionSurfHeight());   // at Initialize
//   if (manager.Selection.IsPickPassNeeded(manager.Input)) ...              // draw into GetTexture()
//   manager.Selection.ReadBack();
//   manager.Selection.GetPickColor(x, y);                                   // x and y -1 to 1, y up
#pragma once

#include <cstdint>

#include "ReferenceHelper.h"

namespace RENDER {
class OFFSCREEN_BUFFER;
class TEXTURE;
} // namespace RENDER

namespace GAME {

class NODE_OWNER;
class SLIDE_INPUT;

class SELECTION_TARGET {
public:
    SELECTION_TARGET() = default;
    ~SELECTION_TARGET();
    SELECTION_TARGET(const SELECTION_TARGET&) = delete;
    SELECTION_TARGET& operator=(const SELECTION_TARGET&) = delete;

    // The renderer, the texture section and the window size.
    void SetApplication(NODE_OWNER* application) { pApplication = application; }

    // The surface's height for the next CreateSelectionTarget, for the whole process: 200 at start.
    static void SetSelectionSurfHeight(int height);
    static int GetSelectionSurfHeight();

    // (Re)creates the "select" target and its read-back buffer: H = the height clamped to 1 to
    // the largest texture side (RENDER::LargestTextureSide; a height clamped is logged as an
    // error), W = window width / height x H (height at least 1) clamped alike. Nothing without a
    // renderer.
    void CreateSelectionTarget(int height);
    // Gives the target and the buffer back to the renderer; both sizes become 0.
    void UnloadSelectionTarget();

    // --- Pick requests: raised by the items' updates, cleared by each pass ---
    void RequestPickOnMove() { bPickOnMove = true; }
    void RequestPickOnClick() { bPickOnClick = true; }
    void ClearPickRequests() { bPickOnMove = bPickOnClick = false; }
    bool IsPickOnMoveRequested() const { return bPickOnMove; }
    bool IsPickOnClickRequested() const { return bPickOnClick; }
    // A queued pointer event wants a pass: a move when a move pick is requested, any other event
    // when a click pick is; never while the mouse is blocked.
    bool IsPickPassNeeded(const SLIDE_INPUT& input) const;

    // The "select" texture the pass draws into, or null.
    RENDER::TEXTURE* GetTexture() const { return pSelectionTarget.get(); }
    const RENDER::OFFSCREEN_BUFFER* GetReadBackBuffer() const { return pSelectionBuffer.get(); }
    int32_t GetWidth() const { return SelectionWidth; }
    int32_t GetHeight() const { return SelectionHeight; }
    // Copies what the pass drew into the read-back buffer.
    void ReadBack();
    // The pick colour (opaque) under a position, x and y -1 to 1 with y up, always read inside
    // the buffer; 0xFF000000 without a buffer or for a position that is not finite.
    uint32_t GetPickColor(float x, float y) const;

private:
    NODE_OWNER* pApplication = nullptr;
    bool bPickOnMove = false;
    bool bPickOnClick = false;
    REF_PTR<RENDER::TEXTURE> pSelectionTarget;          // "select"
    REF_PTR<RENDER::OFFSCREEN_BUFFER> pSelectionBuffer; // the target read back
    int32_t SelectionWidth = 0;                         // of both
    int32_t SelectionHeight = 0;
};

} // namespace GAME
