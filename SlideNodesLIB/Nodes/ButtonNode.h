// GAME::BUTTON_NODE (type 8, "Button"): the item a viewer clicks the show forward with. A w x h
// rectangle in the item's x-z plane, centred on its origin, shows one frame of a horizontal strip
// of four: normal, pressed, inactive and hover, from left to right. The frame follows the
// pointer and the item's active state; a left release over the button fires its press action.
// Further strips (skins) may be added and shown instead; the mask comes from the mask base.
//
//   auto button = app.Make<GAME::BUTTON_NODE>("next", "images\\next.png", "", 2.0f, 0.5f);
//   button->SetPressAction("intro", "OnNext");
//   button->AddButtonSkin("images\\next_dark.png", "");
//   button->ChangeButtonSkin(1);
//
// The button reacts to presses and releases whether or not an action is set, and it is picked
// with polygon selection without any mouse interest. It is never dragged.
#pragma once

#include <string>
#include <vector>

#include "Render/RenderInterface.h"
#include "SlideNodesLIB/Nodes/MaskBaseNode.h"

namespace GAME {

class BUTTON_NODE : public MASK_BASE_NODE {
public:
    // The frames of the strip, in the order of their quarters of u.
    enum FRAME : int32_t {
        FRAME_NORMAL = 0,
        FRAME_PRESSED = 1,
        FRAME_INACTIVE = 2,
        FRAME_HOVER = 3,
        FRAME_COUNT = 4,
    };

    // The geometry (the normal frame shown), skin 0 from the image file with its alpha file
    // (which may be empty), the blocks, the mask layer attached to them, the blocks filled.
    BUTTON_NODE(const std::string& name, const std::string& imageFile, const std::string& alphaFile, float width,
                float height, NODE_OWNER* owner);
    // A blank button "temp" without geometry or skins, to be filled by CopyFrom.
    explicit BUTTON_NODE(NODE_OWNER* owner);
    ~BUTTON_NODE() override;

    // --- Item base overrides. ---
    void DrawSelf() override;
    // Only while ready to pick and not about transparent.
    void DrawPickSelf() override;
    // A button is never dragged: drag stays off whatever the argument.
    void SetDragEnable(bool enable) override;
    // Nothing while frozen. Ready to draw with a geometry and a texture; ready to pick, and asking
    // for the pick pass, with polygon selection while active and not mouse blocked.
    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    // The pick colour with polygon selection, else the screen box of its two corners.
    bool HitTest(float x, float y) override;
    // The item base's event first (children, last to first; not the mask family's item-level
    // handling, which the button replaces); then, in the offer of the button's own
    // layer, a hit not handled yet: a press shows the pressed frame, a release the normal one and
    // fires the press action; a move shows hover (the enter action when the pointer comes over
    // the button), a move off shows normal with the leave action. Presses and releases need the
    // button unfrozen, active and not mouse blocked; moves do not test the block.
    void OnMouseDown(int32_t layer, float x, float y, bool& handled) override;
    void OnMouseUp(int32_t layer, float x, float y, bool& handled) override;
    void OnMouseMove(int32_t layer, float x, float y, bool& handled) override;
    // The inactive frame, then the base's (which fires the leave action under the pointer).
    void Deactivate() override;
    // The normal frame, then the base's.
    void Activate() override;
    float GetWidth() const override { return Width; }
    float GetHeight() const override { return Height; }
    // Geometry unloaded; skins given back (each when the button held it last); the mask base's.
    void ReleaseResources() override;
    // Shares the source's skins and shown texture; builds its own geometry.
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
    void UpdateShaderData() override;
    void ReloadTextures() override;
    // Width, then height: max(0, side + delta), the geometry rebuilt for each side that changes.
    void ResizeBy(float dw, float dh) override;
    void OnMaskChanged() override { BuildGeometry(); }
    void OnCropChanged() override { BuildGeometry(); }

    // --- Skins. ---
    // Loads the strip and appends it; the shown skin stays.
    void AddButtonSkin(const std::string& imageFile, const std::string& alphaFile);
    // Shows skin `index`; an index outside the list changes nothing.
    void ChangeButtonSkin(int32_t index);

    // The frame shown now: one of the four buffers, or null without geometry.
    RENDER::VERTEXBUFFER* GetCurrentGeometry() const { return pCurrentGeometry; }
    RENDER::VERTEXBUFFER* GetGeometry(FRAME frame) const { return Geometries[frame]; }

    // --- Drawing: one quad per frame of the strip ---
    REF_PTR<RENDER::SHADERDATA_HUD> pDrawShaderData;
    REF_PTR<RENDER::SHADERDATA_HUD> pPickShaderData;
    RENDER::VERTEXBUFFER* Geometries[FRAME_COUNT] = {}; // the renderer's until unloaded
    RENDER::VERTEXBUFFER* pCurrentGeometry = nullptr;

    // --- Skins ---
    REF_PTR<RENDER::TEXTURE> pCurrentTexture; // the skin shown
    std::vector<REF_PTR<RENDER::TEXTURE>> Skins; // skin 0 is the constructor's strip
    int32_t CurrentSkin = 0;
    std::string ImageFile; // of skin 0
    std::string AlphaFile;

    // --- Size ---
    float Width = 0.0f;
    float Height = 0.0f;

private:
    void CreateShaderData();
    // The four frames anew (the normal one shown); when one cannot be made, none is kept and the
    // button is not drawn.
    void BuildGeometry();
    void UnloadGeometry();
    void Show(FRAME frame);
    // Guards of presses and releases.
    bool TakesButtonPresses() const { return !bFrozen && bActive && !bMouseBlocked; }

    RENDER::DRAW_ITEM DrawRequest;
    RENDER::DRAW_ITEM PickRequest;
};

} // namespace GAME
