// GAME::IMAGE_BASE_NODE: the base of the items whose main texture can be cropped, tiled, scrolled
// and turned (image, extended image, video, HTML image, 3D object, quad): the mask base with the
// texture-coordinate state of the main texture, the image layer.
#pragma once

#include "SlideNodesLIB/Nodes/MaskBaseNode.h"

namespace GAME {

class IMAGE_BASE_NODE : public MASK_BASE_NODE {
public:
    IMAGE_BASE_NODE(int32_t type, const std::string& name, NODE_OWNER* owner);

    // The item as a member of this family, or null; an item of another class (a text item, whose
    // only layer is its mask's, among them) is refused with a log line naming the operation.
    static IMAGE_BASE_NODE* Cast(NODE* item, const char* operation);

    // The image layer, then the mask base.
    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    void ReleaseResources() override;
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void ResetOwnAnimation() override;
    void ReloadTextures() override;

    TEXCOORD_ANIMATION& GetImageLayer() { return ImageLayer; }

    TEXCOORD_ANIMATION ImageLayer;
};

} // namespace GAME
