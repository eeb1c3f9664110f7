#include "SlideNodesLIB/Nodes/ImageExSource.h"

#include "Render/OwnerApplication.h"
#include "Render/RenderTexture.h"
#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"

namespace GAME {

IMAGE_EX_SOURCE::~IMAGE_EX_SOURCE() = default;

void IMAGE_EX_SOURCE::SetTexture(RENDER::TEXTURE* texture)
{
    pTexture.reset(texture);
}

void IMAGE_EX_SOURCE::SetNode(NODE_BASE_STATES* source)
{
    Node.reset(source);
}

void IMAGE_EX_SOURCE::ShareFrom(const IMAGE_EX_SOURCE& other)
{
    pTexture = other.pTexture;
    Node = other.Node;
}

void IMAGE_EX_SOURCE::Release(NODE_OWNER* owner, NODE* consumer)
{
    RENDER::GiveBackTextureIfLast(owner, pTexture.Holder());
    // The source may hold its last reference to the consumer in its list: keep the consumer
    // and the source alive until both are done.
    const REF_PTR<NODE> keptConsumer(consumer->GetRefs() ? consumer : nullptr);
    const REF_PTR<NODE_BASE_STATES> source(Node.get());
    Node.reset();
    if (source)
        source->RemoveTextureConsumer(consumer);
}

} // namespace GAME
