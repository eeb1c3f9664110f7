// The slide manager's visitors over item trees: removing a deleted subtree from the registry and
// the slide's groups, and copying items or off-screen items into another slide under free names.
//
//   GAME::VISITOR_REMOVE_ITEM remove(manager, "Intro");
//   item->Accept(remove);                              // every key of the subtree erased
//
//   REF_PTR<GAME::NODE> copy;
//   source->CreateInstance(copy);
//   GAME::VISITOR_COPY_ITEM visitor("Intro2", true, true, owner, copy.get(), parent);
//   source->AcceptSelf(visitor);                       // copy and its subtree registered
#pragma once

#include <string>

#include "ReferenceHelper.h"
#include "SlideNodesLIB/Nodes/NodeOffscreen.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {

class NODE;
class NODE_OWNER;
class SLIDE_NODE;
class SLIDEMANAGER;

// For the deleted item and each item below it: it leaves every transparency group of the slide
// and the item registry (the entry that holds it, which is not always slide + name: the key may
// have gone to a newer item, or be spelt by another slide and name).
class VISITOR_REMOVE_ITEM : public NODE_VISITOR {
public:
    VISITOR_REMOVE_ITEM(SLIDEMANAGER& manager, const std::string& slideName);
    ~VISITOR_REMOVE_ITEM() override;
    void VisitNode(NODE* node) override;

    SLIDEMANAGER& Manager;
    std::string SlideName;
    REF_PTR<SLIDE_NODE> Slide; // the slide of that name, or null
};

// Makes the target (a blank item of the source's class) a copy of the source under the parent,
// names it (the slide name for slides, else a free name made from the source's), registers it
// under the new slide, and with copyChildren set copies the children the same way.
class VISITOR_COPY_ITEM : public NODE_VISITOR {
public:
    VISITOR_COPY_ITEM(const std::string& newSlideName, bool copyChildren, bool secondFlag, NODE_OWNER* owner,
                      NODE* target, NODE* parent);
    ~VISITOR_COPY_ITEM() override;
    void VisitNode(NODE* source) override;

    std::string NewSlideName;
    bool bCopyChildren;
    bool bSecondFlag; // handed on to the children's visitors
    NODE_OWNER* pOwner;
    REF_PTR<NODE> Target;
    REF_PTR<NODE> Parent;
};

// Copies an off-screen item's settings into the target, names it freely within the new slide and
// registers it there.
class VISITOR_COPY_OFFSCREEN_ITEM : public NODE_OFFSCREEN_VISITOR {
public:
    VISITOR_COPY_OFFSCREEN_ITEM(const std::string& newSlideName, NODE_OWNER* owner, NODE_OFFSCREEN* target);
    void VisitOffscreen(NODE_OFFSCREEN* source) override;

    std::string NewSlideName;
    NODE_OWNER* pOwner;
    REF_PTR<NODE_OFFSCREEN> Target;
};

} // namespace GAME
