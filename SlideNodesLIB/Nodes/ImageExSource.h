// GAME::IMAGE_EX_SOURCE: what an item that loads no texture of its own (extended image, quad)
// keeps of the item or render target that lends it one: the texture that source handed over, and
// the source itself, which the item holds (ItemLinks.h) and whose consumer list it leaves when it
// lets go.
//
//   Source.SetTexture(texture);         // SetSourceTexture: the previous texture released
//   Source.SetNode(image);              // SetSourceNode; null forgets the item, not the texture
//   Source.Release(owner, this);        // ReleaseResources
#pragma once

#include "ReferenceHelper.h"
#include "SlideNodesLIB/Nodes/ItemLinks.h"

namespace RENDER {
class TEXTURE;
}

namespace GAME {

class NODE;
class NODE_OWNER;

class IMAGE_EX_SOURCE {
public:
    // The source of the item `consumer`.
    explicit IMAGE_EX_SOURCE(NODE_BASE_STATES& consumer) : Node(consumer) {}
    ~IMAGE_EX_SOURCE();
    IMAGE_EX_SOURCE(const IMAGE_EX_SOURCE&) = delete;
    IMAGE_EX_SOURCE& operator=(const IMAGE_EX_SOURCE&) = delete;

    void SetTexture(RENDER::TEXTURE* texture);
    void SetNode(NODE_BASE_STATES* source);
    // The texture and the source item shared with another item's (a copy): the copy is not
    // entered in the source's consumer list.
    void ShareFrom(const IMAGE_EX_SOURCE& other);
    // The texture given back (section and renderer) when this was its last holder, else only
    // released; then the source forgets `consumer` and is released.
    void Release(NODE_OWNER* owner, NODE* consumer);

    RENDER::TEXTURE* GetTexture() const { return pTexture.get(); }
    NODE_BASE_STATES* GetNode() const { return Node.get(); }

private:
    REF_PTR<RENDER::TEXTURE> pTexture;
    HELD_REF<NODE_BASE_STATES> Node;
};

} // namespace GAME
