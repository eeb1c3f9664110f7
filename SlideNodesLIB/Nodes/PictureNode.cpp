/*
 * Loads a picture file into a texture through the owner's texture section and works out which part
 * of that possibly padded texture the picture covers. It then builds a HUD quad whose texture
 * coordinates are the item's crop scaled into that part, plus the mask layer's crop while the mask
 * is on. LoadPicture and ReloadTextures fill SourceWidth and SourceHeight, MeasureTextureRect
 * turns them into TextureRect, and BuildVertices reads TextureRect, Crop and the mask to make the
 * quad. A change to size, crop or mask therefore ends in RebuildGeometry. CopyFrom shares the
 * source's texture reference but builds its own quad.
 */
#include "SlideNodesLIB/Nodes/PictureNode.h"

#include <cmath>

#include "BitmapAndTexLIB/ReadBitmap.h"
#include "Core/NewBug/NewBug.h"
#include "Render/OwnerApplication.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {
namespace {

// Written to both the U and V address of the draw and pick blocks by UpdateShaderData.
constexpr int32_t ADDRESS_CLAMP = 3;

// Compares edge by edge within NODE::EPSILON. SetCrop and ReloadTextures use it to skip a rebuild
// when nothing moved, so 0.5 against 0.5000001 does not remake the quad.
bool SameCoords(const QUAD_TEXCOORDS& a, const QUAD_TEXCOORDS& b)
{
    return std::fabs(a.Left - b.Left) < NODE::EPSILON && std::fabs(a.Top - b.Top) < NODE::EPSILON &&
           std::fabs(a.Right - b.Right) < NODE::EPSILON && std::fabs(a.Bottom - b.Bottom) < NODE::EPSILON;
}

} // namespace

PICTURE_NODE::PICTURE_NODE(const std::string& name, const std::string& file, float width, float height,
                           NODE_OWNER* owner, bool compress)
    : MASK_BASE_NODE(NODE_TYPE_PICTURE, name, owner), Quad(&WorldMatrix), File(file), Width(width), Height(height),
      bCompress(compress)
{
    // The picture is loaded and the quad built first. The mask layer is then attached to the
    // quad's draw and pick blocks, and the shader data is filled last, once the texture is known.
    LoadPicture();
    MaskLayer.Attach(this, &Quad.DrawBlock(), &Quad.PickBlock());
    UpdateShaderData();
}

PICTURE_NODE::PICTURE_NODE(NODE_OWNER* owner) : MASK_BASE_NODE(NODE_TYPE_PICTURE, "temp", owner), Quad(&WorldMatrix)
{
    // The mask layer is wired to the quad's blocks here as well, so a blank item has them attached
    // before CopyFrom fills it.
    MaskLayer.Attach(this, &Quad.DrawBlock(), &Quad.PickBlock());
}

PICTURE_NODE::~PICTURE_NODE() = default;

void PICTURE_NODE::LoadPicture()
{
    uint32_t sourceWidth = 0, sourceHeight = 0;
    // The section writes the picture's pixel size through the two pointers. When it refuses the
    // image, pTexture stays null and MeasureTextureRect yields an empty rectangle.
    pOwner->GetTextureSection().LoadPicture(pTexture.Holder(), File, &sourceWidth, &sourceHeight, bCompress);
    // The section reports no size (0 x 0) for a picture it had loaded before when the package's
    // cache does not record the size; the file itself still tells it, rather than a rectangle
    // that shrinks the picture to the texel at (0, 0).
    if (sourceWidth == 0 && sourceHeight == 0 && pTexture) {
        // The file is read again only for its width and height.
        BITMAP_STORAGE bitmap;
        ReadBitmap(File, bitmap, pOwner->GetFileSystemRoot());
        sourceWidth = bitmap.Width;
        sourceHeight = bitmap.Height;
    }
    SourceWidth = static_cast<int32_t>(sourceWidth);
    SourceHeight = static_cast<int32_t>(sourceHeight);
    MeasureTextureRect();
    RebuildGeometry();
}

void PICTURE_NODE::MeasureTextureRect()
{
    // No texture at all: the texture section refused the image with its own error line (one
    // larger than the renderer's textures), and the picture has nothing to show. A texture of
    // another kind is still the fatal assertion.
    if (!pTexture) {
        TextureRect.Right = TextureRect.Bottom = 0.0f;
        return;
    }
    auto* pTex2D = dynamic_cast<RENDER::TEXTURE2D*>(pTexture.get());
    CORE_ASSERT(pTex2D);
    const int32_t textureWidth = pTex2D->GetWidth(), textureHeight = pTex2D->GetHeight();
    // Example: a 300 x 200 picture in a 512 x 256 texture gives Right = 300 / 512 = 0.586 and
    // Bottom = 200 / 256 = 0.781.
    TextureRect.Right = static_cast<float>(SourceWidth) / static_cast<float>(textureWidth);
    TextureRect.Bottom = static_cast<float>(SourceHeight) / static_cast<float>(textureHeight);
}

// --- Geometry ---------------------------------------------------------------------------------------

void PICTURE_NODE::BuildVertices()
{
    const float right = TextureRect.Right, bottom = TextureRect.Bottom;
    // The crop is relative to the picture, so each edge is scaled by the texture rectangle. With
    // Right = 0.586, a crop right of 0.5 samples up to u = 0.293, the middle of the picture.
    const QUAD_TEXCOORDS texture{Crop.Left * right, Crop.Top * bottom, Crop.Right * right, Crop.Bottom * bottom};
    const TEXCOORD_ANIMATION& mask = MaskLayer;
    const QUAD_TEXCOORDS maskCoords{mask.CropLeft, mask.CropTop, mask.CropRight, mask.CropBottom};
    // The mask coordinates are passed only while the mask is on, so switching the mask must
    // rebuild the quad, which OnMaskChanged does.
    Quad.Build(pOwner, Name, Width, Height, texture, bMaskEnabled ? &maskCoords : nullptr);
}

void PICTURE_NODE::RebuildGeometry()
{
    // Quad.Unload comes before BuildVertices, so each rebuild starts from an unloaded quad.
    Quad.Unload(pOwner);
    BuildVertices();
}

void PICTURE_NODE::SetCrop(float left, float top, float right, float bottom)
{
    const QUAD_TEXCOORDS crop{left, top, right, bottom};
    if (SameCoords(crop, Crop))
        return;
    pOwner->RequireRenderer(); // before the crop changes: see MASK_BASE_NODE
    Crop = crop;
    OnCropChanged();
}

void PICTURE_NODE::ResizeBy(float dw, float dh)
{
    // Each side that ResizeSide reports as changed rebuilds the quad; when both sides change, the
    // quad is built twice.
    if (ResizeSide(Width, dw))
        RebuildGeometry();
    if (ResizeSide(Height, dh))
        RebuildGeometry();
}

// --- Frame ------------------------------------------------------------------------------------------

void PICTURE_NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    // A frozen picture skips the base update too.
    if (bFrozen)
        return;
    // Ready only with both a vertex buffer and a texture; a refused picture stays hidden, but the
    // base update still runs.
    SetReadyToDraw(Quad.GetBuffer() && pTexture);
    MASK_BASE_NODE::Update(parentWorld, step, time);
}

void PICTURE_NODE::DrawSelf()
{
    DrawQuad(Quad);
}

void PICTURE_NODE::DrawPickSelf()
{
    DrawQuadPick(Quad);
}

void PICTURE_NODE::UpdateShaderData()
{
    // Both blocks get clamped addressing and no texture matrix before FillQuadShaderData writes
    // the rest.
    for (RENDER::SHADERDATA_HUD* block : {&Quad.DrawBlock(), &Quad.PickBlock()}) {
        block->MainAddressU = block->MainAddressV = ADDRESS_CLAMP;
        block->bMainMatrix = false;
    }
    FillQuadShaderData(Quad, pTexture.get());
}

// --- Pointer ----------------------------------------------------------------------------------------

bool PICTURE_NODE::HitTest(float x, float y)
{
    return HitTestProjectedCorners(x, y);
}

// --- Life cycle -------------------------------------------------------------------------------------

std::string PICTURE_NODE::GetSourceTexcode() const
{
    // Without a texture there is no key, and an empty string is returned.
    if (!pTexture)
        return std::string();
    return pOwner->GetTextureSection().GetTextureKey(pTexture.get());
}

void PICTURE_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName)
{
    SetName(source->GetName());
    MASK_BASE_NODE::CopyFrom(source, newParent, newName, copySlideName);
    auto* picture = dynamic_cast<PICTURE_NODE*>(source);
    CORE_ASSERT(picture);
    Width = picture->Width;
    Height = picture->Height;
    TextureRect = picture->TextureRect;
    Crop = picture->Crop;
    File = picture->File;
    SourceWidth = picture->SourceWidth;
    SourceHeight = picture->SourceHeight;
    bCompress = picture->bCompress;
    // The texture reference is shared rather than loaded again.
    pTexture = picture->pTexture;
    // A fresh quad is built from the copied rectangle and crop; the source's buffer is not shared.
    BuildVertices();
    UpdateShaderData();
}

void PICTURE_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new PICTURE_NODE(pOwner));
}

void PICTURE_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitPicture(this);
}

void PICTURE_NODE::ReleaseResources()
{
    Quad.Release(pOwner);
    // The texture goes back to the renderer only when this item is its last holder, so copies that
    // share it keep drawing.
    RENDER::GiveBackTextureIfLast(pOwner, pTexture.Holder());
    MASK_BASE_NODE::ReleaseResources();
}

void PICTURE_NODE::ReloadTextures()
{
    MASK_BASE_NODE::ReloadTextures();
    if (!File.empty()) {
        // The stored size is passed in and read back, so the section may leave it or change it.
        uint32_t sourceWidth = static_cast<uint32_t>(SourceWidth), sourceHeight = static_cast<uint32_t>(SourceHeight);
        pOwner->GetTextureSection().ReloadPicture(File, &sourceWidth, &sourceHeight);
        SourceWidth = static_cast<int32_t>(sourceWidth);
        SourceHeight = static_cast<int32_t>(sourceHeight);
        // The old rectangle is kept to tell whether the quad's texture coordinates are now stale.
        const QUAD_TEXCOORDS before = TextureRect;
        MeasureTextureRect();
        // Vertices made for the old rectangle would show the padding, or cut the picture.
        if (!SameCoords(before, TextureRect))
            RebuildGeometry();
    }
    // The blocks are refilled even when there is no file, after the base reload.
    UpdateShaderData();
}

} // namespace GAME
