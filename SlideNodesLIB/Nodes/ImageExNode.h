// GAME::IMAGE_WS_NODE (type 6, "ImageExt"): the extended image, a w x h rectangle that loads no
// image of its own. It shows the texture another item lends it: an image item's shown texture, a
// video item's frame or a render target's texture. The source pushes its texture in
// (SetSourceTexture) now and whenever it changes, and keeps this item among its consumers; the
// item remembers its source (SetSourceNode) to leave that list when it lets go. Crop, mask,
// texture animation, drawing, picking and pointer handling are those of the image family.
//
//   auto view = app.Make<GAME::IMAGE_WS_NODE>("view", 2.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
//   image->SetQuadSourceFromImage(view.get());
//   view->SetSourceNode(image.get());
//
// The size never follows the source texture's aspect; forgetting the source (SetSourceNode(null))
// leaves its texture on screen.
#pragma once

#include <string>

#include "SlideNodesLIB/Nodes/ImageExBase.h"
#include "SlideNodesLIB/Nodes/ImageExSource.h"

namespace GAME {

class IMAGE_WS_NODE : public IMAGE_EX_BASE_NODE {
public:
    IMAGE_WS_NODE(const std::string& name, float width, float height, float cropLeft, float cropTop, float cropRight,
                  float cropBottom, NODE_OWNER* owner);
    // A blank item "temp" of size 0 without quad or source, to be filled by CopyFrom.
    explicit IMAGE_WS_NODE(NODE_OWNER* owner);

    void DrawSelf() override;
    // Only while ready to pick and not about transparent.
    void DrawPickSelf() override;
    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    // The quad; the texture given back when this item held it last; the source told to forget
    // this item; then the image base.
    void ReleaseResources() override;
    // Shares the source's texture and source item (the copy is no consumer of that item).
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
    void SetSourceTexture(RENDER::TEXTURE* texture) override;
    void SetSourceNode(NODE_BASE_STATES* source) override;
    // Both blocks show the source texture (the pick block only with opacity-map selection).
    void UpdateShaderData() override;

    IMAGE_EX_SOURCE Source{*this};
};

} // namespace GAME
