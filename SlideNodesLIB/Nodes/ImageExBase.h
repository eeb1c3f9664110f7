// GAME::IMAGE_EX_BASE_NODE: the rectangle shared by the image-based items that show a texture they
// do not load themselves (extended image, video, HTML image): a w x h quad in the item's x-z plane
// centred on its origin, cut by the image layer's crop and, while the mask is on, carrying the
// mask layer's crop; its colour and pick blocks, to which both layers are attached; and the hit
// test on the four projected corners. Each class says which texture the blocks show.
#pragma once

#include <string>

#include "SlideNodesLIB/Nodes/HudQuad.h"
#include "SlideNodesLIB/Nodes/ImageBaseNode.h"

namespace GAME {

class IMAGE_EX_BASE_NODE : public IMAGE_BASE_NODE {
public:
    float GetWidth() const override { return Width; }
    float GetHeight() const override { return Height; }
    // The pick colour with polygon selection, else the four projected corners.
    bool HitTest(float x, float y) override;
    // Width, then height: max(0, side + delta); the quad built again for each side that changes
    // by 1e-5 or more.
    void ResizeBy(float dw, float dh) override;
    void OnMaskChanged() override { RebuildQuad(); }
    void OnCropChanged() override { RebuildQuad(); }
    void RebuildImageGeometry() override { RebuildQuad(); }
    void RebuildMaskGeometry() override { RebuildQuad(); }

    // A new quad from the size and the layers' crops (the old buffer given back first).
    void RebuildQuad();
    bool HasQuad() const { return Quad.GetBuffer() != nullptr; }

    HUD_QUAD Quad; // vertex buffer, colour and pick blocks
    float Width = 0.0f;
    float Height = 0.0f;

protected:
    // The image base, then both layers attached to this item and its blocks. The quad is built
    // by the class once the crop is set.
    IMAGE_EX_BASE_NODE(int32_t type, const std::string& name, NODE_OWNER* owner, float width, float height);

    // The image base's copy, then the size and a quad of its own.
    void CopyQuadFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName);
    // The quad given back and the blocks emptied, then the image base's release.
    void ReleaseQuad();
};

} // namespace GAME
