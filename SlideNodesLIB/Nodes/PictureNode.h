// GAME::PICTURE_NODE (type 22, "Picture"): a textured w x h rectangle like the image item, made
// for one picture file whose texture may be larger than the picture (padded to powers of two):
// it shows only the part of the texture the picture covers, its texture rectangle, cut further
// by a crop of its own relative to that part. It has a mask but no image layer: its texture is
// never tiled, scrolled or turned, and it has no skins and no consumers.
//
//   auto picture = app.Make<GAME::PICTURE_NODE>("slide1", "pictures\\a.png", 4.0f, 3.0f);
//   picture->SetCrop(0.5f, 0.0f, 1.0f, 1.0f);   // the right half of the picture
#pragma once

#include <string>

#include "SlideNodesLIB/Nodes/HudQuad.h"
#include "SlideNodesLIB/Nodes/MaskBaseNode.h"

namespace GAME {

class PICTURE_NODE : public MASK_BASE_NODE {
public:
    // Loads the picture (packed when `compress`); a texture that is not 2D is the fatal assertion
    // "pTex2D". Without a texture (the section refused an image beyond the renderer's textures)
    // the picture shows nothing.
    PICTURE_NODE(const std::string& name, const std::string& file, float width, float height, NODE_OWNER* owner,
                 bool compress = true);
    // A blank picture "temp" without texture or quad, to be filled by CopyFrom.
    explicit PICTURE_NODE(NODE_OWNER* owner);
    ~PICTURE_NODE() override;

    // --- Item base overrides. ---
    void DrawSelf() override;
    // Only while ready to pick and not about transparent.
    void DrawPickSelf() override;
    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    // The pick colour with polygon selection, else its four projected corners.
    bool HitTest(float x, float y) override;
    float GetWidth() const override { return Width; }
    float GetHeight() const override { return Height; }
    // The quad let go; the texture given back when this item held it last.
    void ReleaseResources() override;
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
    // Both blocks as the image item fills them, with the texture clamped and never transformed.
    void UpdateShaderData() override;
    // The picture rebuilt in place from its file; its rectangle (and quad) follow the new size.
    void ReloadTextures() override;
    void ResizeBy(float dw, float dh) override;
    void OnMaskChanged() override { RebuildGeometry(); }
    void OnCropChanged() override { RebuildGeometry(); }

    // The part of the picture shown, relative to its texture rectangle: nothing when all four
    // are within 1e-5 of the stored crop, else stored and the quad rebuilt.
    void SetCrop(float left, float top, float right, float bottom);
    const QUAD_TEXCOORDS& GetCrop() const { return Crop; }
    // The texture rectangle's right and bottom (GetBaseCrop).
    float GetBaseCropRight() const { return TextureRect.Right; }
    float GetBaseCropBottom() const { return TextureRect.Bottom; }
    std::string GetSourceTexcode() const;

    // A new quad: the crop scaled into the texture rectangle and, while the mask is on, the mask
    // layer's crop as it stands.
    void BuildVertices();
    void RebuildGeometry();

    HUD_QUAD Quad;
    REF_PTR<RENDER::TEXTURE> pTexture; // a 2D texture
    std::string File;
    float Width = 0.0f;
    float Height = 0.0f;
    int32_t SourceWidth = 0; // pixel size of the picture
    int32_t SourceHeight = 0;
    QUAD_TEXCOORDS TextureRect; // the part of the texture the picture covers
    QUAD_TEXCOORDS Crop;
    bool bCompress = true;

private:
    void LoadPicture();
    // The texture rectangle from the source size and the texture's own size.
    void MeasureTextureRect();
};

} // namespace GAME
