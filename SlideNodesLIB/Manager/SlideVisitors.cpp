/*
 * Three visitors over item trees. VISITOR_REMOVE_ITEM takes each visited item out of the slide's
 * transparency groups, when the slide exists, and out of the manager's registries.
 * VISITOR_COPY_ITEM fills a blank target from its source, then names and registers it. For each
 * child it makes a blank of the child's class and visits the child with a visitor of its own, so
 * the subtree is copied depth-first. VISITOR_COPY_OFFSCREEN_ITEM does the same for a single
 * off-screen item, without children.
 */
#include "SlideNodesLIB/Manager/SlideVisitors.h"

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"

namespace GAME {

// The slide is looked up once, here. When no slide has that name, VisitNode only skips the group
// removal; the registry erase still happens.
VISITOR_REMOVE_ITEM::VISITOR_REMOVE_ITEM(SLIDEMANAGER& manager, const std::string& slideName)
    : Manager(manager), SlideName(slideName), Slide(manager.FindSlide(slideName))
{
}

VISITOR_REMOVE_ITEM::~VISITOR_REMOVE_ITEM() = default;

void VISITOR_REMOVE_ITEM::VisitNode(NODE* node)
{
    if (Slide)
        Slide->RemoveFromTransparencyGroups(node);
    Manager.Registries.EraseItem(node);
}

VISITOR_COPY_ITEM::VISITOR_COPY_ITEM(const std::string& newSlideName, bool copyChildren, bool secondFlag,
                                     NODE_OWNER* owner, NODE* target, NODE* parent)
    : NewSlideName(newSlideName), bCopyChildren(copyChildren), bSecondFlag(secondFlag), pOwner(owner), Target(target),
      Parent(parent)
{
}

VISITOR_COPY_ITEM::~VISITOR_COPY_ITEM() = default;

void VISITOR_COPY_ITEM::VisitNode(NODE* source)
{
    SLIDEMANAGER_SERVICES& manager = pOwner->GetSlideManager();
    // The content is copied before naming and registering, so the SetName below replaces whatever
    // name the copy brought with it.
    Target->CopyFrom(source, Parent.get(), NewSlideName, NewSlideName);
    const bool namedAfterSlide = Target->Type == NODE_TYPE_SLIDE || Target->Type == NODE_TYPE_TRANSITION;
    // Slides and transitions take the new slide's own name. Any other item gets a name that
    // UniqueItemName derives from the source's name within the new slide.
    Target->SetName(namedAfterSlide ? NewSlideName : manager.UniqueItemName(NewSlideName, source->GetName()));
    manager.AddItem(Target.get(), NewSlideName, Target->GetName());
    const TREE_WALK_LEVEL level;
    // With copyChildren unset, or when the walk level reports it was not entered, the target keeps
    // no copied children.
    if (!bCopyChildren || !level.Entered())
        return;
    // Released children of the source (null entries) have nothing to copy.
    const std::vector<REF_PTR<NODE>> children = source->Children.Items();
    // Whatever children the target holds at this point are dropped, so only the copies made below
    // remain.
    Target->Children.clear();
    for (const REF_PTR<NODE>& child : children) {
        if (!child)
            continue;
        REF_PTR<NODE> blank;
        // CreateInstance gives a blank of the child's own class. It is pushed under the target
        // before its visit, so it already sits in the tree when it registers.
        child->CreateInstance(blank);
        Target->Children.push_back(blank);
        // The flags pass on unchanged, so every level of the subtree is copied the same way.
        VISITOR_COPY_ITEM visitor(NewSlideName, bCopyChildren, bSecondFlag, pOwner, blank.get(), Target.get());
        child->AcceptSelf(visitor);
    }
}

VISITOR_COPY_OFFSCREEN_ITEM::VISITOR_COPY_OFFSCREEN_ITEM(const std::string& newSlideName, NODE_OWNER* owner,
                                                         NODE_OFFSCREEN* target)
    : NewSlideName(newSlideName), pOwner(owner), Target(target)
{
}

void VISITOR_COPY_OFFSCREEN_ITEM::VisitOffscreen(NODE_OFFSCREEN* source)
{
    SLIDEMANAGER_SERVICES& manager = pOwner->GetSlideManager();
    Target->Assign(source);
    // The name is made unique within the new slide from the source's name, and the item is
    // registered under that name.
    const std::string name = manager.UniqueItemName(NewSlideName, source->GetName());
    Target->SetName(name);
    manager.AddOffScreenItem(Target.get(), NewSlideName, name);
}

} // namespace GAME
