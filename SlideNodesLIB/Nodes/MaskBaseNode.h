// GAME::MASK_BASE_NODE: the base of the items that draw a rectangle which a second texture, the
// mask, can cut out (text, button, solid, gradient, picture, and through GAME::IMAGE_BASE_NODE
// the image family). It holds the mask texture, where it comes from (an image file or a texture
// key; the file wins), whether it is on, and the texture-coordinate state of the mask layer.
//
// While the mask is on, the item class hands the mask texture to its colour block and draws with
// a second texture-coordinate set (the mask layer's crop), so the item's alpha is multiplied by
// the mask's. Switching the mask off gives the texture back; switching it on loads it again.
//
// Script functions reach an item of this family through Cast, which refuses an item of another
// class with a log line instead of treating it as one.
#pragma once

#include <string>

#include "SlideNodesLIB/Nodes/NodeSelection.h"
#include "SlideNodesLIB/Nodes/TexcoordAnimation.h"

namespace RENDER {
class TEXTURE;
} // namespace RENDER

namespace GAME {

class HUD_QUAD;

class MASK_BASE_NODE : public NODESELECTION {
public:
    MASK_BASE_NODE(int32_t type, const std::string& name, NODE_OWNER* owner);
    // Drops the mask texture reference (giving textures back is ReleaseResources' business).
    ~MASK_BASE_NODE() override;

    // The item as a member of this family, or null. An item of another class is refused with a
    // log line naming the operation; a null item gives null silently (its lookup reported it).
    static MASK_BASE_NODE* Cast(NODE* item, const char* operation);

    // --- What the item classes hear of their two texture layers ---
    // The mask was switched or reloaded.
    virtual void OnMaskChanged() = 0;
    // Either layer's crop changed.
    virtual void OnCropChanged() = 0;
    virtual void OnMaskTileChanged() {}
    virtual void OnImageTileChanged() {}
    virtual void OnMaskTexcoordAnimationChanged() {}
    virtual void OnImageTexcoordAnimationChanged() {}
    virtual void RebuildMaskGeometry() {}
    virtual void RebuildImageGeometry() {}

    // --- Overrides of the item base. ---
    // The family reacts to the pointer through the item-level handlers (hit test, hover, press,
    // enter and leave actions); classes with pointer behaviour of their own override these.
    void OnMouseDown(int32_t layer, float x, float y, bool& handled) override;
    void OnMouseUp(int32_t layer, float x, float y, bool& handled) override;
    void OnMouseMove(int32_t layer, float x, float y, bool& handled) override;
    // The mask layer, then the item base.
    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    // The mask layer detached, the mask texture given back, then the item base.
    void ReleaseResources() override;
    // The item base's copy; then the mask layer, the mask switch, file and key; the mask texture
    // is shared with the source, not loaded again.
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    // The item base's, then the mask layer's loops start again.
    void ResetOwnAnimation() override;
    // The mask file rebuilt in place (as image and alpha file).
    void ReloadTextures() override;

    // --- The mask. ---
    // Every change of the mask (as of either layer's crop) reaches the renderer: a texture to load
    // or give back, and for most classes the vertex buffer their hooks rebuild. So each setter asks
    // for the renderer (NODE_OWNER::RequireRenderer) once it knows it changes something and before
    // it does: a script function refused for want of one (in the package's
    // "scripts\videosettings.lua") leaves the item as it was, and the same call made later in the
    // show acts in full.
    //
    // Nothing when unchanged. On: the texture loaded from the file or the key; off: given back.
    // Then OnMaskChanged and UpdateShaderData. A change asks for the renderer first.
    void SetMaskEnable(bool on);
    bool IsMaskEnabled() const { return bMaskEnabled; }
    // Nothing when the file is the stored one (exact comparison). Otherwise the key is
    // forgotten, the texture reloaded from the file whether or not the mask is on, then
    // UpdateShaderData and OnMaskChanged. A change asks for the renderer first.
    void LoadMask(const std::string& file);
    // The same with a texture key that the texture section holds (else its fatal report).
    void LoadMaskTexcode(const std::string& key);
    TEXCOORD_ANIMATION& GetMaskLayer() { return MaskLayer; }
    RENDER::TEXTURE* GetMaskTexture() const { return pMaskTexture.get(); }

    // --- The mask ---
    REF_PTR<RENDER::TEXTURE> pMaskTexture;
    std::string MaskFile;
    std::string MaskTextureKey;
    TEXCOORD_ANIMATION MaskLayer;
    bool bMaskEnabled = false;

protected:
    // The texture from the file, else from the key; nothing without either.
    void LoadMaskTexture();
    // Gives the texture back when this item is its last holder; the reference is dropped anyway.
    void ReleaseMaskTexture();

    // The colour and pick blocks of a textured quad: filters 5 and 0, the item's blend factors
    // and 770/771, no depth, the main texture (in the pick block only with opacity-map
    // selection), local-space colour and selection, the multiply colour and the pick colour, the
    // mask texture while the mask is on (in the pick block only with opacity-map selection too),
    // the cull mode; then both rebuild their defines. Addressing and matrix flags are the
    // layers'.
    void FillQuadShaderData(HUD_QUAD& quad, RENDER::TEXTURE* texture) const;
    // The same for blocks an item keeps itself (the text item's glyph quads).
    void FillQuadShaderData(RENDER::SHADERDATA_HUD& drawBlock, RENDER::SHADERDATA_HUD& pickBlock,
                            RENDER::TEXTURE* texture) const;
    // The colour pass of a textured quad (ready to draw, not about transparent), and its pick pass
    // (ready to pick, and not about transparent either: a fully transparent item is not hit).
    void DrawQuad(HUD_QUAD& quad);
    void DrawQuadPick(HUD_QUAD& quad);
    // max(0, size + delta) into `size`; false (nothing stored) when that is within 1e-5 of it.
    static bool ResizeSide(float& size, float delta);

    // `item` as a member of FAMILY, or null; an item of another class is logged as lacking what
    // the family has.
    template <class FAMILY> static FAMILY* CastItem(NODE* item, const char* operation, const char* lacking)
    {
        if (!item)
            return nullptr;
        auto* member = dynamic_cast<FAMILY*>(item);
        if (!member)
            LogNotInFamily(*item, operation, lacking);
        return member;
    }

private:
    static void LogNotInFamily(const NODE& item, const char* operation, const char* lacking);
    // Makes `source` (the mask file or key) the value and the other source empty; false when
    // `source` already held it.
    bool ReplaceMaskSource(std::string& source, std::string& other, const std::string& value);
    // After a new source: the texture loaded again, the blocks filled, the item told.
    void ReloadMask();
};

} // namespace GAME
