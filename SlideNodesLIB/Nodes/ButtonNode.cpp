/*
 * Builds the button as four quad buffers over quarters of a texture strip. Its draw and pick
 * requests share WorldMatrix and point at the buffer for the current frame, which pointer events
 * and activation change. Each request has its own shader block, filled from the shown skin and
 * also written by the mask layer. Every geometry rebuild, on a resize, mask change or crop change,
 * ends on the normal frame.
 */
#include "SlideNodesLIB/Nodes/ButtonNode.h"

#include <cmath>

#include "Core/NewBug/NewBug.h"
#include "Render/OwnerApplication.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/HudQuad.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {
namespace {

// Event codes handed to FireAction with the enter and leave actions.
constexpr int EVENT_ENTER = 13;
constexpr int EVENT_LEAVE = 14;
constexpr int32_t ADDRESS_CLAMP = 3;
// Frame f spans u from f * 0.25 to (f + 1) * 0.25, so the inactive frame 2 covers 0.5 to 0.75.
constexpr float FRAME_WIDTH = 0.25f; // of the strip, in u

} // namespace

BUTTON_NODE::BUTTON_NODE(const std::string& name, const std::string& imageFile, const std::string& alphaFile,
                         float width, float height, NODE_OWNER* owner)
    : MASK_BASE_NODE(NODE_TYPE_BUTTON, name, owner), ImageFile(imageFile), AlphaFile(alphaFile), Width(width),
      Height(height)
{
    // The picture first: a load that stops (a picture that cannot be read) leaves no quads that
    // only this button, never finished, would have unloaded.
    REF_PTR<RENDER::TEXTURE> skin;
    pOwner->GetTextureSection().LoadTexture(skin.Holder(), ImageFile, AlphaFile, nullptr, nullptr, true);
    BuildGeometry();
    Skins.push_back(skin);
    pCurrentTexture = skin;
    // Called after pCurrentTexture is set, so the blocks are first filled with skin 0.
    CreateShaderData();
}

BUTTON_NODE::BUTTON_NODE(NODE_OWNER* owner) : MASK_BASE_NODE(NODE_TYPE_BUTTON, "temp", owner)
{
    // The blank button still gets its blocks, which UpdateShaderData and ReleaseResources
    // dereference without a check.
    CreateShaderData();
}

BUTTON_NODE::~BUTTON_NODE() = default;

// The pick block first, then the draw block; the mask layer writes its settings into both.
void BUTTON_NODE::CreateShaderData()
{
    pPickShaderData.reset(new RENDER::SHADERDATA_HUD());
    pDrawShaderData.reset(new RENDER::SHADERDATA_HUD());
    for (RENDER::DRAW_ITEM* request : {&DrawRequest, &PickRequest}) {
        request->pMatrix = &WorldMatrix;
        request->pVB = pCurrentGeometry;
        // Four vertices as one strip. pVB is whichever frame is shown, and it stays null until
        // geometry exists.
        request->Ranges = {{RENDER::PRIM_TRIANGLESTRIP, 0, 4}};
    }
    DrawRequest.pShaderData = pDrawShaderData.get();
    PickRequest.pShaderData = pPickShaderData.get();
    // The mask layer is attached only after both blocks exist, and UpdateShaderData then fills
    // them.
    MaskLayer.Attach(this, pDrawShaderData.get(), pPickShaderData.get());
    UpdateShaderData();
}

// --- Geometry ---------------------------------------------------------------------------------------

void BUTTON_NODE::UnloadGeometry()
{
    RENDER::RENDER_INTERFACE* render = pOwner->GetRenderInterface();
    for (RENDER::VERTEXBUFFER*& geometry : Geometries)
        if (geometry)
            render->UnloadVertexBuffer(geometry);
    // Pointers are nulled after unloading, and the closing Show points both requests at the null
    // normal slot, so neither keeps a freed buffer.
    for (RENDER::VERTEXBUFFER*& geometry : Geometries)
        geometry = nullptr;
    Show(FRAME_NORMAL);
}

void BUTTON_NODE::BuildGeometry()
{
    UnloadGeometry();
    const TEXCOORD_ANIMATION& mask = MaskLayer;
    const QUAD_TEXCOORDS maskCoords{mask.CropLeft, mask.CropTop, mask.CropRight, mask.CropBottom};
    for (int32_t frame = 0; frame < FRAME_COUNT; ++frame) {
        const QUAD_TEXCOORDS strip{frame * FRAME_WIDTH, 0.0f, (frame + 1) * FRAME_WIDTH, 1.0f};
        // The mask's crop is passed only while the mask is enabled.
        Geometries[frame] = CreateQuadBuffer(pOwner, Name, Width, Height, strip, bMaskEnabled ? &maskCoords : nullptr);
        // One frame missing would leave the button blank in that state only: none is kept.
        if (Geometries[frame] == nullptr) {
            UnloadGeometry();
            return;
        }
    }
    Show(FRAME_NORMAL);
}

void BUTTON_NODE::Show(FRAME frame)
{
    pCurrentGeometry = Geometries[frame];
    DrawRequest.pVB = PickRequest.pVB = pCurrentGeometry;
}

void BUTTON_NODE::ResizeBy(float dw, float dh)
{
    // Each side rebuilds on its own, so a change to both sides rebuilds the four frames twice.
    if (ResizeSide(Width, dw))
        BuildGeometry();
    if (ResizeSide(Height, dh))
        BuildGeometry();
}

// --- Frame ------------------------------------------------------------------------------------------

void BUTTON_NODE::SetDragEnable(bool)
{
    MASK_BASE_NODE::SetDragEnable(false);
}

void BUTTON_NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    if (bFrozen)
        return;
    // This is false after a failed build or with no skin, which stops drawing and, below, picking.
    bReadyToDraw = pCurrentGeometry && pCurrentTexture;
    bReadyToPick = bPolygonSelection && bReadyToDraw && bActive && !bMouseBlocked;
    if (bReadyToPick) {
        SLIDEMANAGER_SERVICES& manager = pOwner->GetSlideManager();
        manager.RequestPickOnMove();
        if (bPressInterest || bDragInterest)
            manager.RequestPickOnClick();
    }
    MASK_BASE_NODE::Update(parentWorld, step, time);
}

void BUTTON_NODE::DrawSelf()
{
    DrawHudSelf(*pDrawShaderData, DrawRequest);
}

void BUTTON_NODE::DrawPickSelf()
{
    // An alpha under EPSILON skips the pick draw, so an invisible button cannot be picked.
    if (std::fabs(Alpha) >= EPSILON)
        DrawHudPickSelf(PickRequest);
}

void BUTTON_NODE::UpdateShaderData()
{
    RENDER::SHADERDATA_HUD& draw = *pDrawShaderData;
    RENDER::SHADERDATA_HUD& pick = *pPickShaderData;
    for (RENDER::SHADERDATA_HUD* block : {&draw, &pick})
        block->MainAddressU = block->MainAddressV = ADDRESS_CLAMP;
    FillQuadShaderData(draw, pick, pCurrentTexture.get());
}

// --- Pointer ----------------------------------------------------------------------------------------

bool BUTTON_NODE::HitTest(float x, float y)
{
    return HitTestProjectedDiagonal(x, y);
}

void BUTTON_NODE::OnMouseDown(int32_t layer, float x, float y, bool& handled)
{
    if (!TakesButtonPresses())
        return;
    // The reference held until return keeps the button alive if a script run from the base event
    // removes it.
    const REF_PTR<NODE> hold = HoldForScripts();
    NODE::OnMouseDown(layer, x, y, handled);
    if (handled || layer != DrawLayer || !HitTest(x, y))
        return;
    bPointerOver = true;
    handled = true;
    // The pressed frame stays while the pointer moves over the button, since a move with
    // bPointerOver set changes nothing. A move off the button shows the normal frame.
    Show(FRAME_PRESSED);
}

void BUTTON_NODE::OnMouseUp(int32_t layer, float x, float y, bool& handled)
{
    if (!TakesButtonPresses())
        return;
    const REF_PTR<NODE> hold = HoldForScripts();
    NODE::OnMouseUp(layer, x, y, handled);
    if (handled || layer != DrawLayer || !HitTest(x, y))
        return;
    bPointerOver = true;
    handled = true;
    Show(FRAME_NORMAL);
    // The normal frame is shown before the press action's script runs.
    FirePressAction();
}

// The frame changes before the script runs: a script that deletes the button leaves no frame.
void BUTTON_NODE::OnMouseMove(int32_t layer, float x, float y, bool& handled)
{
    if (bFrozen || !bActive)
        return;
    const REF_PTR<NODE> hold = HoldForScripts();
    NODE::OnMouseMove(layer, x, y, handled);
    if (layer != DrawLayer)
        return;
    // Trace: the first move over the button shows hover and fires enter. Further moves over it
    // only mark the event handled. A move off, or one a child already handled, shows normal and
    // fires leave.
    if (!handled && HitTest(x, y)) {
        handled = true;
        if (bPointerOver)
            return;
        bPointerOver = true;
        Show(FRAME_HOVER);
        FireAction(EnterAction, EVENT_ENTER, ItemId);
    } else if (bPointerOver) {
        bPointerOver = false;
        Show(FRAME_NORMAL);
        FireAction(LeaveAction, EVENT_LEAVE, ItemId);
    }
}

// --- Activation -------------------------------------------------------------------------------------

void BUTTON_NODE::Deactivate()
{
    Show(FRAME_INACTIVE);
    MASK_BASE_NODE::Deactivate();
}

void BUTTON_NODE::Activate()
{
    Show(FRAME_NORMAL);
    MASK_BASE_NODE::Activate();
}

// --- Skins ------------------------------------------------------------------------------------------

void BUTTON_NODE::AddButtonSkin(const std::string& imageFile, const std::string& alphaFile)
{
    REF_PTR<RENDER::TEXTURE> skin;
    pOwner->GetTextureSection().LoadTexture(skin.Holder(), imageFile, alphaFile, nullptr, nullptr, true);
    Skins.push_back(skin);
}

void BUTTON_NODE::ChangeButtonSkin(int32_t index)
{
    // With two skins, indexes 0 and 1 switch the skin, while 2 or -1 return without touching the
    // shown texture.
    if (index < 0 || static_cast<size_t>(index) >= Skins.size())
        return;
    CurrentSkin = index;
    pCurrentTexture = Skins[static_cast<size_t>(index)];
    UpdateShaderData();
}

// --- Life cycle -------------------------------------------------------------------------------------

void BUTTON_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName)
{
    SetName(source->GetName());
    MASK_BASE_NODE::CopyFrom(source, newParent, newName, copySlideName);
    auto* button = dynamic_cast<BUTTON_NODE*>(source);
    CORE_ASSERT(button);
    Width = button->Width;
    Height = button->Height;
    CurrentSkin = button->CurrentSkin;
    pCurrentTexture = button->pCurrentTexture;
    Skins = button->Skins;
    ImageFile = button->ImageFile;
    AlphaFile = button->AlphaFile;
    // BuildGeometry reads Width and Height, so it runs after they are copied.
    UpdateShaderData();
    BuildGeometry();
}

void BUTTON_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new BUTTON_NODE(pOwner));
}

void BUTTON_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitButton(this);
}

void BUTTON_NODE::ReloadTextures()
{
    MASK_BASE_NODE::ReloadTextures();
    // Only skin 0's files are named here; skins added by AddButtonSkin are left as loaded.
    if (!ImageFile.empty() || !AlphaFile.empty())
        pOwner->GetTextureSection().ReloadTexture(ImageFile, AlphaFile);
    UpdateShaderData();
}

// The blocks forget the textures given back here, which the renderer may unload.
void BUTTON_NODE::ReleaseResources()
{
    UnloadGeometry();
    // The shown texture is dropped before the skins are given back, so its reference does not stop
    // the shown skin from counting as last held.
    pCurrentTexture.reset();
    CurrentSkin = 0;
    for (REF_PTR<RENDER::TEXTURE>& skin : Skins)
        RENDER::GiveBackTextureIfLast(pOwner, skin.Holder());
    Skins.clear();
    for (RENDER::SHADERDATA_HUD* block : {pDrawShaderData.get(), pPickShaderData.get()}) {
        block->pMainTexture = block->pMaskTexture = nullptr;
        // Defines are rebuilt so each block matches its now empty texture slots.
        block->BuildDefines();
    }
    MASK_BASE_NODE::ReleaseResources();
}

} // namespace GAME
