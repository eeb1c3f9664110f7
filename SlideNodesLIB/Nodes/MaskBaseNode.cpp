/*
 * Gives mask-capable items a mask texture, a mask texcoord animation layer and the shared setup
 * for their textured HUD quads. The mask source is a file or a texture key: setting one clears the
 * other, and ReloadMask then swaps the texture and rebuilds the shader blocks. A texture is loaded
 * whenever a source is set, even while the mask is off, but FillQuadShaderData passes it to the
 * blocks only while bMaskEnabled is true. Item classes call the fill, draw and resize helpers for
 * their own quads, and the mouse overrides hand straight to the selection handlers.
 */
#include "SlideNodesLIB/Nodes/MaskBaseNode.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/ShownName.h"
#include "Render/OwnerApplication.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/HudQuad.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"

namespace GAME {
namespace {

// HUD filter codes and modes of the textured quads.
constexpr int32_t FILTER_LINEAR_MIPS = 5;
constexpr int32_t FILTER_POINT = 0;
constexpr int32_t MODE_COLOUR_LOCAL = 1;
constexpr int32_t MODE_SELECTION_LOCAL = 4;

} // namespace

MASK_BASE_NODE::MASK_BASE_NODE(int32_t type, const std::string& name, NODE_OWNER* owner)
    : NODESELECTION(type, name, owner), MaskLayer(TEXCOORD_ANIMATION::KIND_MASK, owner)
{
}

MASK_BASE_NODE::~MASK_BASE_NODE() = default;

MASK_BASE_NODE* MASK_BASE_NODE::Cast(NODE* item, const char* operation)
{
    return CastItem<MASK_BASE_NODE>(item, operation, "mask");
}

void MASK_BASE_NODE::LogNotInFamily(const NODE& item, const char* operation, const char* lacking)
{
    LOG_ERROR("node: %s: item %s has no %s\n", operation, ShownItemName(item.GetName()), lacking);
}

// --- Item base overrides -----------------------------------------------------------------------------

void MASK_BASE_NODE::OnMouseDown(int32_t layer, float x, float y, bool& handled)
{
    HandleMouseDown(layer, x, y, handled);
}

void MASK_BASE_NODE::OnMouseUp(int32_t layer, float x, float y, bool& handled)
{
    HandleMouseUp(layer, x, y, handled);
}

void MASK_BASE_NODE::OnMouseMove(int32_t layer, float x, float y, bool& handled)
{
    HandleMouseMove(layer, x, y, handled);
}

void MASK_BASE_NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    // The mask layer advances before the base Update runs for the item.
    MaskLayer.Update();
    NODESELECTION::Update(parentWorld, step, time);
}

void MASK_BASE_NODE::ReleaseResources()
{
    // The mask layer is detached before the texture is given back and before the base releases.
    MaskLayer.Detach();
    ReleaseMaskTexture();
    NODESELECTION::ReleaseResources();
}

void MASK_BASE_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName,
                              const std::string& copySlideName)
{
    NODESELECTION::CopyFrom(source, newParent, newName, copySlideName);
    // The source's class is asserted, not checked, so CopyFrom expects a mask-family source.
    auto* masked = dynamic_cast<MASK_BASE_NODE*>(source);
    CORE_ASSERT(masked);
    // The copy shares the source's texture reference instead of loading its own. The enabled flag
    // is set directly, bypassing SetMaskEnable, so nothing is loaded or released here.
    MaskLayer.Assign(masked->MaskLayer);
    bMaskEnabled = masked->bMaskEnabled;
    MaskFile = masked->MaskFile;
    MaskTextureKey = masked->MaskTextureKey;
    pMaskTexture = masked->pMaskTexture;
}

void MASK_BASE_NODE::ResetOwnAnimation()
{
    NODESELECTION::ResetOwnAnimation();
    MaskLayer.ResetLoops();
}

void MASK_BASE_NODE::ReloadTextures()
{
    // Only a file source is reloaded, and a texture found by key is left as it is.
    if (!MaskFile.empty())
        pOwner->GetTextureSection().ReloadTexture(MaskFile, MaskFile);
}

// --- The mask ---------------------------------------------------------------------------------------

void MASK_BASE_NODE::SetMaskEnable(bool on)
{
    // If the state does not change, nothing runs, not even RequireRenderer.
    if (on == bMaskEnabled)
        return;
    pOwner->RequireRenderer();
    bMaskEnabled = on;
    // Turning the mask on loads from whichever source is set, and turning it off gives the texture
    // back. OnMaskChanged runs before the blocks rebuild here, the reverse of ReloadMask.
    if (on)
        LoadMaskTexture();
    else
        ReleaseMaskTexture();
    OnMaskChanged();
    UpdateShaderData();
}

void MASK_BASE_NODE::LoadMask(const std::string& file)
{
    // The file is the source and the key is the other, so a new file clears the key, and setting
    // the same file again does nothing.
    if (ReplaceMaskSource(MaskFile, MaskTextureKey, file))
        ReloadMask();
}

void MASK_BASE_NODE::LoadMaskTexcode(const std::string& key)
{
    if (ReplaceMaskSource(MaskTextureKey, MaskFile, key))
        ReloadMask();
}

bool MASK_BASE_NODE::ReplaceMaskSource(std::string& source, std::string& other, const std::string& value)
{
    // Example: with MaskFile "a", LoadMask("a") returns false; LoadMask("b") clears
    // MaskTextureKey, sets MaskFile to "b" and returns true.
    if (value == source)
        return false;
    pOwner->RequireRenderer();
    other.clear();
    source = value;
    return true;
}

void MASK_BASE_NODE::ReloadMask()
{
    // This item's hold on the old texture goes before the new load, then the blocks rebuild, and
    // only after that OnMaskChanged runs.
    ReleaseMaskTexture();
    LoadMaskTexture();
    UpdateShaderData();
    OnMaskChanged();
}

void MASK_BASE_NODE::LoadMaskTexture()
{
    REF_PTR<RENDER::TEXTURE> loaded;
    RENDER::TEXDB_SECTION& section = pOwner->GetTextureSection();
    // The file is tried before the key. With neither set, nothing is loaded and the current
    // texture stays.
    if (!MaskFile.empty())
        section.LoadTexture(loaded.Holder(), MaskFile, std::string(), nullptr, nullptr, true);
    else if (!MaskTextureKey.empty())
        section.FindTexture(loaded.Holder(), MaskTextureKey, nullptr, nullptr, nullptr, nullptr, true);
    else
        return;
    // A texture loaded before (LoadMask while the mask was off) is the same texture, still
    // counted by the new reference: dropping the old one unloads nothing.
    if (pMaskTexture != loaded)
        ReleaseMaskTexture();
    pMaskTexture = std::move(loaded);
}

void MASK_BASE_NODE::ReleaseMaskTexture()
{
    RENDER::GiveBackTextureIfLast(pOwner, pMaskTexture.Holder());
}

// --- For the item classes ---------------------------------------------------------------------------

void MASK_BASE_NODE::FillQuadShaderData(HUD_QUAD& quad, RENDER::TEXTURE* texture) const
{
    FillQuadShaderData(quad.DrawBlock(), quad.PickBlock(), texture);
}

void MASK_BASE_NODE::FillQuadShaderData(RENDER::SHADERDATA_HUD& drawBlock, RENDER::SHADERDATA_HUD& pickBlock,
                                        RENDER::TEXTURE* texture) const
{
    // A loaded mask is ignored while the mask is disabled.
    RENDER::TEXTURE* mask = bMaskEnabled ? pMaskTexture.get() : nullptr;

    FillColourShaderData(drawBlock);
    // The colour block always gets full alpha.
    drawBlock.Color[3] = 1.0f;
    drawBlock.MainFilter = FILTER_LINEAR_MIPS;
    drawBlock.DepthMode = 0;
    drawBlock.pMainTexture = texture;
    drawBlock.Mode = MODE_COLOUR_LOCAL;
    drawBlock.pMaskTexture = mask;
    drawBlock.BuildDefines();

    FillPickShaderData(pickBlock);
    pickBlock.MainFilter = FILTER_POINT;
    pickBlock.DepthMode = 0;
    // The pick block samples the texture and the mask only when the opacity map serves as the
    // selection mask; otherwise it samples neither.
    pickBlock.pMainTexture = bOpacityMapAsSelectionMask ? texture : nullptr;
    pickBlock.Mode = MODE_SELECTION_LOCAL;
    pickBlock.pMaskTexture = bOpacityMapAsSelectionMask ? mask : nullptr;
    pickBlock.BuildDefines();
}

void MASK_BASE_NODE::DrawQuad(HUD_QUAD& quad)
{
    DrawHudSelf(quad.DrawBlock(), quad.DrawRequest);
}

void MASK_BASE_NODE::DrawQuadPick(HUD_QUAD& quad)
{
    // A quad whose alpha is below EPSILON in magnitude is left out of the pick pass.
    if (std::fabs(Alpha) >= EPSILON)
        DrawHudPickSelf(quad.PickRequest);
}

bool MASK_BASE_NODE::ResizeSide(float& size, float delta)
{
    // Example: size 3 with delta -5 gives 0, not -2. A change smaller than EPSILON returns false
    // and leaves size as it was.
    const float resized = std::max(size + delta, 0.0f);
    if (std::fabs(resized - size) < EPSILON)
        return false;
    size = resized;
    return true;
}

} // namespace GAME
