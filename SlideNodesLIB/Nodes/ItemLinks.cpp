#include "SlideNodesLIB/Nodes/ItemLinks.h"

#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/ReachCandidates.h"

namespace GAME {
namespace {

// While an item goes with its last reference: the items whose last reference went meanwhile, in
// the order they went (the first is the one going).
std::vector<NODE_BASE_STATES*>* pGoing = nullptr;

} // namespace

NODE_BASE_STATES::~NODE_BASE_STATES()
{
    if (pWaitingIn)
        pWaitingIn->Forget(*this);
    if (MemoEntry.pMemo)
        MemoEntry.pMemo->Forget(*this);
}

void NODE_BASE_STATES::Assign(NODE_BASE_STATES*) {}

void NODE_BASE_STATES::RemoveTextureConsumer(NODE*) {}

void NODE_BASE_STATES::DetachHeldItems(std::vector<REF_PTR<NODE>>&) {}

// An item that goes may let go of the last reference to another, which lets go of the next, down
// a chain of any length (a line that follows a line that follows another, an image whose child
// shows the next image): each waits until the one before has gone, so that no chain of items runs
// the stack out. Nothing can reach a waiting item: no reference to it is left.
void NODE_BASE_STATES::DeleteSelf()
{
    if (bLastReferenceGone) {
        delete this;
        return;
    }
    if (pGoing) {
        pGoing->push_back(this);
        return;
    }
    std::vector<NODE_BASE_STATES*> going{this};
    struct GOING_SCOPE {
        explicit GOING_SCOPE(std::vector<NODE_BASE_STATES*>& items) { pGoing = &items; }
        ~GOING_SCOPE() { pGoing = nullptr; }
    } scope(going);
    for (size_t next = 0; next < going.size(); ++next)
        going[next]->GoWithLastReference();
}

void NODE_BASE_STATES::GoWithLastReference()
{
    bLastReferenceGone = true;
    // Nothing holds the item any more: what the memo found through it goes from the memo before
    // the item lets go of it.
    if (MemoEntry.pMemo)
        MemoEntry.pMemo->Forget(*this);
    // Held again for the release; letting go of that hold comes back to DeleteSelf, which
    // deletes the item.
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
    GetOwner()->GetSlideManager().GetReachCandidates().Add(*this);
}

void NODE_BASE_STATES::CutFrom(const NODE_BASE_STATES& holder)
{
    if (MemoEntry.pMemo)
        MemoEntry.pMemo->HoldCut(holder, *this);
    if (GetRefs() > 1)
        MarkReachCandidate();
}

void NODE_BASE_STATES::LeftByTop()
{
    if (GetRefs() > 1)
        MarkReachCandidate();
}

// References to a top come and go (a lookup holds the item for a moment); only the drop that
// leaves no reference the links do not explain ends its being a top.
void NODE_BASE_STATES::ReferenceDropped()
{
    if (UnexplainedReferences() != 0)
        return;
    bHearsDrops = false;
    if (MemoEntry.pMemo)
        MemoEntry.pMemo->TopLetGo(*this);
    MarkReachCandidate();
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
    item->CutFrom(holder);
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
