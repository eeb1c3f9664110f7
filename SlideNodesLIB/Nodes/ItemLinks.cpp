#include "SlideNodesLIB/Nodes/ItemLinks.h"

#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/ReachCandidates.h"

namespace GAME {

NODE_BASE_STATES::~NODE_BASE_STATES()
{
    if (pWaitingIn)
        pWaitingIn->Forget(*this);
}

void NODE_BASE_STATES::Assign(NODE_BASE_STATES*) {}

void NODE_BASE_STATES::RemoveTextureConsumer(NODE*) {}

void NODE_BASE_STATES::DetachHeldItems(std::vector<REF_PTR<NODE>>&) {}

void NODE_BASE_STATES::DeleteSelf()
{
    if (bLastReferenceGone) {
        delete this;
        return;
    }
    bLastReferenceGone = true;
    // Held again for the release; letting go of that hold comes back here and deletes the item.
    const REF_PTR<NODE_BASE_STATES> held(this);
    {
        std::vector<REF_PTR<NODE>> detached;
        DetachHeldItems(detached);
    }
    ReleaseResources();
}

int64_t NODE_BASE_STATES::UnexplainedReferences() const
{
    return int64_t(GetRefs()) - int64_t(ListedPlaces()) - int64_t(HeldReferences) - int64_t(ServedReferences);
}

void NODE_BASE_STATES::MarkReachCandidate()
{
    if (GetRefs() > 1)
        GetOwner()->GetSlideManager().GetReachCandidates().Add(*this);
}

void ITEM_LINKS::Hold(NODE_BASE_STATES& holder, NODE_BASE_STATES* item)
{
    item->AddRef();
    ++item->Holders[&holder];
    ++item->HeldReferences;
}

void ITEM_LINKS::Unhold(NODE_BASE_STATES& holder, NODE_BASE_STATES* item)
{
    const auto entry = item->Holders.find(&holder);
    if (entry != item->Holders.end() && --entry->second == 0)
        item->Holders.erase(entry);
    --item->HeldReferences;
    item->MarkReachCandidate();
    item->Release();
}

void ITEM_LINKS::Serve(NODE_BASE_STATES* item)
{
    item->AddRef();
    ++item->ServedReferences;
}

void ITEM_LINKS::Unserve(NODE_BASE_STATES* item)
{
    --item->ServedReferences;
    item->Release();
}

} // namespace GAME
