/*
 * Implements the ordinary image item: a quad textured by one of several skins, each loaded from
 * files or found under a texture key. Construction loads skin 0, optionally builds the quad, then
 * Complete makes it the shown texture, attaches the image and mask layers and fills the blocks.
 * Any change of the shown texture ends in UpdateShaderData, which first hands the texture to every
 * consumer item and then fills this item's blocks. Geometry is rebuilt from Width, Height and the
 * layer crops whenever size, crop or mask changes. ReleaseResources drops consumers, quad and
 * skins in that order.
 */
#include "SlideNodesLIB/Nodes/ImageNode.h"

#include <algorithm>
#include <cmath>

#include "Core/NewBug/NewBug.h"
#include "Render/OwnerApplication.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {

IMAGE_NODE::IMAGE_NODE(const std::string& name, const std::string& imageFile, const std::string& alphaFile, float width,
                       float height, float cropLeft, float cropTop, float cropRight, float cropBottom,
                       NODE_OWNER* owner, bool build)
    : IMAGE_BASE_NODE(NODE_TYPE_IMAGE, name, owner), Quad(&WorldMatrix), ImageFile(imageFile), AlphaFile(alphaFile),
      Width(width), Height(height)
{
    REF_PTR<RENDER::TEXTURE> skin;
    uint32_t sourceWidth = 0, sourceHeight = 0;
    // The texture section writes the loaded image's pixel size into sourceWidth and sourceHeight,
    // which Complete then stores as the source size.
    pOwner->GetTextureSection().LoadTexture(skin.Holder(), ImageFile, AlphaFile, &sourceWidth, &sourceHeight, true);
    if (build)
        BuildVertices(); // after the lookup, whose fatal report would leave the buffer behind
    Complete(skin, sourceWidth, sourceHeight, {cropLeft, cropTop, cropRight, cropBottom});
}

IMAGE_NODE::IMAGE_NODE(const std::string& name, const std::string& textureKey, float width, float height,
                       float cropLeft, float cropTop, float cropRight, float cropBottom, NODE_OWNER* owner, bool build)
    : IMAGE_BASE_NODE(NODE_TYPE_IMAGE, name, owner), Quad(&WorldMatrix), Width(width), Height(height)
{
    REF_PTR<RENDER::TEXTURE> skin;
    uint32_t sourceWidth = 0, sourceHeight = 0;
    // Besides the texture, the lookup fills ImageFile and AlphaFile with the key's files, so
    // ReloadTextures can reload them later.
    pOwner->GetTextureSection().FindTexture(skin.Holder(), textureKey, &ImageFile, &AlphaFile, &sourceWidth, &sourceHeight,
                                            true);
    if (build)
        BuildVertices(); // after the lookup, whose fatal report would leave the buffer behind
    Complete(skin, sourceWidth, sourceHeight, {cropLeft, cropTop, cropRight, cropBottom});
}

IMAGE_NODE::IMAGE_NODE(NODE_OWNER* owner) : IMAGE_BASE_NODE(NODE_TYPE_IMAGE, "temp", owner), Quad(&WorldMatrix)
{
    // No skin or quad is made here, so pCurrentTexture stays null and Update keeps the blank image
    // undrawn until CopyFrom fills it.
    AttachLayers();
}

IMAGE_NODE::~IMAGE_NODE() = default;

void IMAGE_NODE::Complete(const REF_PTR<RENDER::TEXTURE>& skin, uint32_t sourceWidth, uint32_t sourceHeight,
                          const QUAD_TEXCOORDS& crop)
{
    SourceWidth = static_cast<int32_t>(sourceWidth);
    SourceHeight = static_cast<int32_t>(sourceHeight);
    // Skin 0 and the shown texture are the same texture, so CurrentSkin keeps its default of 0.
    Skins.push_back(skin);
    pCurrentTexture = skin;
    ImageLayer.Attach(this, &Quad.DrawBlock(), &Quad.PickBlock());
    ImageLayer.SetCrop(crop.Left, crop.Top, crop.Right, crop.Bottom);
    MaskLayer.Attach(this, &Quad.DrawBlock(), &Quad.PickBlock());
    UpdateShaderData();
}

void IMAGE_NODE::AttachLayers()
{
    ImageLayer.Attach(this, &Quad.DrawBlock(), &Quad.PickBlock());
    MaskLayer.Attach(this, &Quad.DrawBlock(), &Quad.PickBlock());
}

// --- Geometry ---------------------------------------------------------------------------------------

void IMAGE_NODE::BuildVertices()
{
    const TEXCOORD_ANIMATION& image = ImageLayer;
    const TEXCOORD_ANIMATION& mask = MaskLayer;
    const QUAD_TEXCOORDS texture{image.CropLeft, image.CropTop, image.CropRight, image.CropBottom};
    const QUAD_TEXCOORDS maskCoords{mask.CropLeft, mask.CropTop, mask.CropRight, mask.CropBottom};
    // The mask crop is passed only while the mask is enabled; otherwise the quad is built without
    // mask coordinates.
    Quad.Build(pOwner, Name, Width, Height, texture, bMaskEnabled ? &maskCoords : nullptr);
}

void IMAGE_NODE::RebuildGeometry()
{
    // The old buffer is unloaded first, so each rebuild replaces the quad rather than adding a
    // second one.
    Quad.Unload(pOwner);
    BuildVertices();
}

void IMAGE_NODE::ResizeBy(float dw, float dh)
{
    // Each side that changes rebuilds on its own. Example: Width 2, Height 1, ResizeBy(0.5, -3)
    // gives Width 2.5 (one rebuild), then Height max(0, -2) = 0 (a second rebuild).
    if (ResizeSide(Width, dw))
        RebuildGeometry();
    if (ResizeSide(Height, dh))
        RebuildGeometry();
}

// --- Frame ------------------------------------------------------------------------------------------

void IMAGE_NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    if (bFrozen)
        return;
    // Ready only with both a vertex buffer and a shown texture.
    SetReadyToDraw(Quad.GetBuffer() && pCurrentTexture);
    IMAGE_BASE_NODE::Update(parentWorld, step, time);
}

void IMAGE_NODE::DrawSelf()
{
    DrawQuad(Quad);
}

void IMAGE_NODE::DrawPickSelf()
{
    DrawQuadPick(Quad);
}

void IMAGE_NODE::UpdateShaderData()
{
    // Consumers are updated before this item's own blocks, so they follow every skin change, copy
    // and reload.
    Consumers.ForEach([&](NODE& consumer) { consumer.SetSourceTexture(pCurrentTexture.get()); });
    FillQuadShaderData(Quad, pCurrentTexture.get());
}

// --- Pointer ----------------------------------------------------------------------------------------

bool IMAGE_NODE::HitTest(float x, float y)
{
    return HitTestProjectedDiagonal(x, y);
}

// --- Skins and consumers ----------------------------------------------------------------------------

void IMAGE_NODE::AddImageSkin(const std::string& imageFile, const std::string& alphaFile)
{
    REF_PTR<RENDER::TEXTURE> skin;
    // The skin is only appended: it is not shown, and the source size is not updated, because null
    // is passed for the size outputs.
    pOwner->GetTextureSection().LoadTexture(skin.Holder(), imageFile, alphaFile, nullptr, nullptr, true);
    Skins.push_back(skin);
}

void IMAGE_NODE::AddImageSkinTexcode(const std::string& textureKey)
{
    REF_PTR<RENDER::TEXTURE> skin;
    pOwner->GetTextureSection().FindTexture(skin.Holder(), textureKey, nullptr, nullptr, nullptr, nullptr, true);
    Skins.push_back(skin);
}

void IMAGE_NODE::ChangeImageSkin(int32_t index)
{
    // Out-of-range indexes are ignored. Example: with 2 skins, index 2 or -1 leaves both the skin
    // and the consumers unchanged.
    if (index < 0 || static_cast<size_t>(index) >= Skins.size())
        return;
    CurrentSkin = index;
    pCurrentTexture = Skins[static_cast<size_t>(index)];
    UpdateShaderData();
}

void IMAGE_NODE::SetQuadSourceFromImage(NODE* target)
{
    if (!target)
        return;
    // The target gets the texture at once and then on every later change; push_back does not check
    // for duplicates, so a target entered twice receives each texture twice.
    target->SetSourceTexture(pCurrentTexture.get());
    Consumers.push_back(target);
}

void IMAGE_NODE::RemoveTextureConsumer(NODE* consumer)
{
    // Only the first entry goes, so a target entered twice remains a consumer once.
    Consumers.erase_first(consumer);
}

std::string IMAGE_NODE::GetSourceTexcode() const
{
    if (!pCurrentTexture)
        return std::string();
    return pOwner->GetTextureSection().GetTextureKey(pCurrentTexture.get());
}

void IMAGE_NODE::GetTexture(RENDER::TEXTURE*& texture)
{
    texture = TakeRef(pCurrentTexture.get());
}

float IMAGE_NODE::GetSourceAspect() const
{
    // Measures skin 0, not the shown skin. Example: a 800x600 skin 0 with crop (0, 0, 1, 0.5)
    // gives 800 / 300 ≈ 2.67.
    auto* texture = dynamic_cast<RENDER::TEXTURE2D*>(Skins.empty() ? nullptr : Skins.front().get());
    if (!texture)
        return 1.0f;
    const float width = std::fabs(ImageLayer.CropRight - ImageLayer.CropLeft) * static_cast<float>(texture->GetWidth());
    const float height =
        std::fabs(ImageLayer.CropBottom - ImageLayer.CropTop) * static_cast<float>(texture->GetHeight());
    // A crop without height has no aspect; it reads as square, as an image without a skin does.
    if (!(height > 0.0f))
        return 1.0f;
    return width / height;
}

bool IMAGE_NODE::DoesFileExist(const std::string& file) const
{
    return pOwner->GetTextureSection().FileExists(file);
}

// --- Life cycle -------------------------------------------------------------------------------------

void IMAGE_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName)
{
    SetName(source->GetName());
    IMAGE_BASE_NODE::CopyFrom(source, newParent, newName, copySlideName);
    auto* image = dynamic_cast<IMAGE_NODE*>(source);
    CORE_ASSERT(image);
    Width = image->Width;
    Height = image->Height;
    SourceWidth = image->SourceWidth;
    SourceHeight = image->SourceHeight;
    CurrentSkin = image->CurrentSkin;
    pCurrentTexture = image->pCurrentTexture;
    Skins = image->Skins;
    ImageFile = image->ImageFile;
    AlphaFile = image->AlphaFile;
    // The layers are attached to this item's own blocks before the quad is rebuilt, because the
    // shared crop values shape the new geometry.
    AttachLayers();
    RebuildGeometry();
    // Consumers are copied after the quad is built, so the UpdateShaderData call below also sends
    // this copy's texture to the source's consumers.
    Consumers = image->Consumers;
    UpdateShaderData();
}

void IMAGE_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new IMAGE_NODE(pOwner));
}

void IMAGE_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitImage(this);
}

void IMAGE_NODE::ReleaseResources()
{
    // Consumers are cleared without being told, so they keep the texture they were last given.
    Consumers.clear();
    Quad.Release(pOwner);
    // The shown texture is dropped before the skins, so that this item's only remaining reference
    // is the skin it shares, and GiveBackTextureIfLast can see when this item holds that texture
    // last.
    pCurrentTexture.reset();
    CurrentSkin = 0;
    for (REF_PTR<RENDER::TEXTURE>& skin : Skins)
        RENDER::GiveBackTextureIfLast(pOwner, skin.Holder());
    Skins.clear();
    IMAGE_BASE_NODE::ReleaseResources();
}

void IMAGE_NODE::ReloadTextures()
{
    IMAGE_BASE_NODE::ReloadTextures();
    // Only skin 0's files are reloaded, and only when at least one name is known. A blank image
    // never filled by CopyFrom has neither, so it skips the reload.
    if (!ImageFile.empty() || !AlphaFile.empty())
        pOwner->GetTextureSection().ReloadTexture(ImageFile, AlphaFile);
    UpdateShaderData();
}

} // namespace GAME
