// GAME::IMAGE_NODE (type 4, "Image"): the presentation's ordinary picture, a textured w x h
// rectangle in the item's x-z plane centred on its origin. Its texture comes from an image file
// with an optional alpha file, or from a texture already loaded under a texture key. It keeps a
// list of skins (alternative textures), one of which is shown; it lends the shown texture to
// consumer items (extended image, quad) and hands them every new one. Crop, tiling, scrolling,
// rotation and the mask come from the image base.
//
//   auto image = app.Make<GAME::IMAGE_NODE>("photo", "images\\a.png", "", 2.0f, 1.0f, 0, 0, 1, 1);
//   image->AddImageSkin("images\\b.png", "");
//   image->ChangeImageSkin(1);
//
// The size never follows the texture's aspect: only ResizeBy changes it after creation.
#pragma once

#include <string>
#include <vector>

#include "SlideNodesLIB/Nodes/HudQuad.h"
#include "SlideNodesLIB/Nodes/ImageBaseNode.h"
#include "SlideNodesLIB/Nodes/TextureConsumers.h"

namespace GAME {

class IMAGE_NODE : public IMAGE_BASE_NODE {
public:
    // The texture of the image file with its alpha file (which may be empty); its pixel size
    // becomes the source size. With `build` the quad is made at once; a crop other than
    // (0, 0, 1, 1) makes it (again) in any case.
    IMAGE_NODE(const std::string& name, const std::string& imageFile, const std::string& alphaFile, float width,
               float height, float cropLeft, float cropTop, float cropRight, float cropBottom, NODE_OWNER* owner,
               bool build = true);
    // The texture loaded under the key (a key the texture section does not hold is its fatal
    // report "Cannot find texture: %s"); the key's files become the image and alpha file.
    IMAGE_NODE(const std::string& name, const std::string& textureKey, float width, float height, float cropLeft,
               float cropTop, float cropRight, float cropBottom, NODE_OWNER* owner, bool build = true);
    // A blank image "temp" without skins or quad, to be filled by CopyFrom.
    explicit IMAGE_NODE(NODE_OWNER* owner);
    ~IMAGE_NODE() override;

    // --- Item base overrides. ---
    // Removes the first consumer entry that is this item.
    void RemoveTextureConsumer(NODE* consumer) override;
    void DrawSelf() override;
    // Only while ready to pick and not about transparent: a fully transparent image is not hit.
    void DrawPickSelf() override;
    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    // The pick colour with polygon selection, else the screen box of its two corners.
    bool HitTest(float x, float y) override;
    float GetWidth() const override { return Width; }
    float GetHeight() const override { return Height; }
    // Consumers, quad and skins let go (each skin given back when this item held it last).
    void ReleaseResources() override;
    void GetTexture(RENDER::TEXTURE*& texture) override;
    // Shares the source's textures, skins and consumers; builds its own quad.
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
    // Skin 0's texture size through the image layer's crop: |right - left| x texture width over
    // |bottom - top| x texture height; 1.0 without skin 0 or for a crop without height.
    float GetSourceAspect() const override;
    // Whether the package holds exactly this entry name (slashes, case included); the disk is
    // not consulted.
    bool DoesFileExist(const std::string& file) const override;
    // Consumers receive the shown texture; then both blocks (see FillQuadShaderData).
    void UpdateShaderData() override;
    void ReloadTextures() override;
    // Width, then height: max(0, side + delta), the quad rebuilt for each side that changes.
    void ResizeBy(float dw, float dh) override;
    void OnMaskChanged() override { RebuildGeometry(); }
    void OnCropChanged() override { RebuildGeometry(); }
    void RebuildImageGeometry() override { RebuildGeometry(); }
    void RebuildMaskGeometry() override { RebuildGeometry(); }

    // --- Added virtual operations. ---
    // A new quad from the size, the image layer's crop and, while the mask is on, the mask
    // layer's crop.
    virtual void BuildVertices();
    virtual void RebuildGeometry();

    // --- Skins and consumers. ---
    void AddImageSkin(const std::string& imageFile, const std::string& alphaFile);
    void AddImageSkinTexcode(const std::string& textureKey);
    // Shows skin `index`; an index outside the list changes nothing.
    void ChangeImageSkin(int32_t index);
    // The target shows this item's texture now and whenever it changes (entered again when it
    // is already a consumer).
    void SetQuadSourceFromImage(NODE* target);
    // The key of the shown texture; empty without one.
    std::string GetSourceTexcode() const;

    HUD_QUAD Quad;                              // vertex buffer, colour and pick blocks
    REF_PTR<RENDER::TEXTURE> pCurrentTexture; // the skin shown
    std::vector<REF_PTR<RENDER::TEXTURE>> Skins; // skin 0 is the one given at creation
    int32_t CurrentSkin = 0;
    std::string ImageFile; // of skin 0
    std::string AlphaFile;
    float Width = 0.0f;
    float Height = 0.0f;
    int32_t SourceWidth = 0; // pixel size of skin 0's image as the texture section reported it
    int32_t SourceHeight = 0;
    TEXTURE_CONSUMERS Consumers;

private:
    // Skin 0 (also shown), then the layers attached to this item and its blocks, the crop set
    // and the blocks filled.
    void Complete(const REF_PTR<RENDER::TEXTURE>& skin, uint32_t sourceWidth, uint32_t sourceHeight, const QUAD_TEXCOORDS& crop);
    void AttachLayers();
};

} // namespace GAME
