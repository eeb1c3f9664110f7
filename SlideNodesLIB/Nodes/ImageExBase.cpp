/*
 * Sizes and builds the shared quad of the extended image items. The constructor and each copy
 * attach both texture layers to the quad's colour and pick blocks. RebuildQuad turns the current
 * size and the layers' crops into a fresh buffer, and includes the mask's crop only while the mask
 * is on.
 */
#include "SlideNodesLIB/Nodes/ImageExBase.h"

#include "Core/NewBug/NewBug.h"

namespace GAME {

IMAGE_EX_BASE_NODE::IMAGE_EX_BASE_NODE(int32_t type, const std::string& name, NODE_OWNER* owner, float width,
                                       float height)
    : IMAGE_BASE_NODE(type, name, owner), Quad(&WorldMatrix), Width(width), Height(height)
{
    ImageLayer.Attach(this, &Quad.DrawBlock(), &Quad.PickBlock());
    MaskLayer.Attach(this, &Quad.DrawBlock(), &Quad.PickBlock());
}

void IMAGE_EX_BASE_NODE::RebuildQuad()
{
    const TEXCOORD_ANIMATION& image = ImageLayer;
    const TEXCOORD_ANIMATION& mask = MaskLayer;
    // The layers' crop edges become the quad's corner coordinates; the mask's are passed only
    // while the mask is on, which also selects format 28.
    const QUAD_TEXCOORDS texture{image.CropLeft, image.CropTop, image.CropRight, image.CropBottom};
    const QUAD_TEXCOORDS maskCoords{mask.CropLeft, mask.CropTop, mask.CropRight, mask.CropBottom};
    Quad.Build(pOwner, Name, Width, Height, texture, bMaskEnabled ? &maskCoords : nullptr);
}

bool IMAGE_EX_BASE_NODE::HitTest(float x, float y)
{
    return HitTestProjectedCorners(x, y);
}

void IMAGE_EX_BASE_NODE::ResizeBy(float dw, float dh)
{
    if (ResizeSide(Width, dw))
        RebuildQuad();
    if (ResizeSide(Height, dh))
        RebuildQuad();
}

void IMAGE_EX_BASE_NODE::CopyQuadFrom(NODE* source, NODE* newParent, const std::string& newName,
                                      const std::string& copySlideName)
{
    SetName(source->GetName());
    IMAGE_BASE_NODE::CopyFrom(source, newParent, newName, copySlideName);
    auto* sized = dynamic_cast<IMAGE_EX_BASE_NODE*>(source);
    CORE_ASSERT(sized);
    Width = sized->Width;
    Height = sized->Height;
    // Both layers are attached again after the copy, so they point at this item and its own quad's
    // blocks.
    ImageLayer.Attach(this, &Quad.DrawBlock(), &Quad.PickBlock());
    MaskLayer.Attach(this, &Quad.DrawBlock(), &Quad.PickBlock());
    RebuildQuad();
}

void IMAGE_EX_BASE_NODE::ReleaseQuad()
{
    Quad.Release(pOwner);
    IMAGE_BASE_NODE::ReleaseResources();
}

} // namespace GAME
