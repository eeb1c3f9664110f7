/*
 * Adds the image layer to the mask base and keeps it in step with the item's lifecycle. The layer
 * is updated before the base, detached before the base releases, assigned from the source after
 * the base copies, and has its loops reset after the base's animation reset.
 */
#include "SlideNodesLIB/Nodes/ImageBaseNode.h"

#include "Core/NewBug/NewBug.h"

namespace GAME {

IMAGE_BASE_NODE::IMAGE_BASE_NODE(int32_t type, const std::string& name, NODE_OWNER* owner)
    : MASK_BASE_NODE(type, name, owner), ImageLayer(TEXCOORD_ANIMATION::KIND_IMAGE, owner)
{
}

IMAGE_BASE_NODE* IMAGE_BASE_NODE::Cast(NODE* item, const char* operation)
{
    // Script operations use this checked cast; the label names the family in the log line of a
    // refusal.
    return CastItem<IMAGE_BASE_NODE>(item, operation, "image layer");
}

void IMAGE_BASE_NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    ImageLayer.Update();
    MASK_BASE_NODE::Update(parentWorld, step, time);
}

void IMAGE_BASE_NODE::ReleaseResources()
{
    ImageLayer.Detach();
    MASK_BASE_NODE::ReleaseResources();
}

void IMAGE_BASE_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName,
                               const std::string& copySlideName)
{
    MASK_BASE_NODE::CopyFrom(source, newParent, newName, copySlideName);
    auto* image = dynamic_cast<IMAGE_BASE_NODE*>(source);
    CORE_ASSERT(image);
    ImageLayer.Assign(image->ImageLayer);
}

void IMAGE_BASE_NODE::ResetOwnAnimation()
{
    MASK_BASE_NODE::ResetOwnAnimation();
    ImageLayer.ResetLoops();
}

void IMAGE_BASE_NODE::ReloadTextures()
{
    MASK_BASE_NODE::ReloadTextures();
}

} // namespace GAME
