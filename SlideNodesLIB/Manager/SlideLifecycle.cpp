// Slides coming and going: creation around the slide script, activation at once or after a
// delay, deletion of slides and items with their subtrees, and shifts.

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Manager/SlideVisitors.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/SlideNode.h"
#include "SlideNodesLIB/Script/ScriptCalls.h"

namespace GAME {
namespace {

// Empties the container slot of the slide that holds the item; false when none does.
bool RemoveContainer(NODE& parent, const NODE& item)
{
    auto* slide = dynamic_cast<SLIDE_NODE*>(&parent);
    HELD_REF<NODE>* slot = slide ? slide->ContainerSlot(&item) : nullptr;
    if (slot)
        slot->reset();
    return slot != nullptr;
}

} // namespace

SLIDEMANAGER::ITEM_SET SLIDEMANAGER::CollectTrees(const std::vector<NODE*>& tops)
{
    ITEM_SET found;
    std::vector<NODE*> pending(tops.rbegin(), tops.rend());
    while (!pending.empty()) {
        NODE* item = pending.back();
        pending.pop_back();
        if (!item || !found.Members.insert(item).second)
            continue;
        found.Items.push_back(item);
        const size_t before = pending.size();
        if (const auto* slide = dynamic_cast<const SLIDE_NODE*>(item))
            for (NODE* container : slide->Containers())
                pending.push_back(container);
        for (const REF_PTR<NODE>& child : item->Children)
            pending.push_back(child.get());
        std::reverse(pending.begin() + before, pending.end()); // the first child comes next
    }
    return found;
}

void SLIDEMANAGER::RemoveFromOtherLists(const ITEM_SET& subtree)
{
    // The lists outside the subtree that hold one of its items, each once.
    std::vector<REF_PTR<NODE>> outside;
    std::unordered_set<const NODE*> seen;
    for (const NODE* item : subtree.Items)
        for (NODE* lister : item->GetListers())
            if (!subtree.Members.count(lister) && seen.insert(lister).second)
                outside.emplace_back(lister);
    const auto inSubtree = [&](NODE& child) { return subtree.Members.count(&child) > 0; };
    for (const REF_PTR<NODE>& lister : outside)
        lister->Children.remove_if(inSubtree); // the entries are let go after the list has closed up
}

SLIDE_NODE* SLIDEMANAGER::CreateSlide(const std::string& name, const GEOMETRY::V3& position, bool linkToCamera,
                                      const std::function<void()>& createSlide)
{
    BeginSlideCreation(name);
    REF_PTR<SLIDE_NODE> slide(new SLIDE_NODE(name, position, pApplication, NODE_TYPE_SLIDE));
    (linkToCamera ? CameraLinkedSlides : Slides).push_back(slide);
    RegisterItem(slide.get(), name, name);
    if (createSlide)
        createSlide();
    EndSlideCreation();
    // A CreateSlide that deleted its own slide left this hold the last: the slide goes with it.
    return slide->GetRefs() > 1 ? slide.get() : nullptr;
}

void SLIDEMANAGER::ActivateSlide(const std::string& name, float delay)
{
    if (std::fabs(delay - 0.0f) < 1e-5f) {
        LOG_INFO("====== ActivateSlide %s\n", name.c_str());
        pApplication->GetScriptCalls().CallSlideActivate(name);
        return;
    }
    DelayedActivationSlide = name;
    bDelayedActivation = false;
    CORE::ATASK* task = new CORE::TTASK<bool>(&bDelayedActivation, false, true, delay, 0.0f, &bDelayedActivationChanged,
                                              0, 1.0f, 0, nullptr);
    // The task it replaces is released unfinished: its activation never happens.
    DelayedActivationTask.reset(task);
    task->Start(static_cast<float>(pApplication->GetAnimationTime()));
}

void SLIDEMANAGER::DeleteSlideItem(const std::string& item, const std::string& slide)
{
    if (Registries.IsSlideExists(item))
        DeleteSlide(item);
    else
        DeleteItem(item, slide);
}

void SLIDEMANAGER::DeleteSlide(const std::string& name)
{
    REF_PTR<SLIDE_NODE> slide(Slides.Find(name));
    SLIDE_LIST* list = &Slides;
    if (!slide) {
        slide.reset(CameraLinkedSlides.Find(name));
        list = &CameraLinkedSlides;
    }
    // The key name + name goes, unless it went to a newer slide of the name (a slide made twice),
    // which stays registered and can be deleted in its turn.
    const REF_PTR<NODE> keyed(Registries.FindItem(name, name));
    const bool keyedItem = keyed && !dynamic_cast<const SLIDE_NODE*>(keyed.get());
    if (keyed && (keyed.get() == slide.get() || keyedItem))
        Registries.EraseItemKey(name + name);
    if (!slide)
        return;
    // The containers' items are registered under the slide too: their keys go with it, so a
    // slide made again under the name can register its items afresh.
    const ITEM_SET subtree = CollectTrees({slide.get()});
    VISITOR_REMOVE_ITEM remove(*this, name);
    for (NODE* item : subtree.Items)
        item->AcceptSelf(remove);
    list->Remove(slide.get());
    RemoveFromOtherLists(subtree);
    slide->ReleaseResources();
}

void SLIDEMANAGER::DeleteItem(const std::string& itemName, const std::string& slideName)
{
    const REF_PTR<NODE> item(Registries.FindItem(slideName, itemName));
    if (!item)
        return;
    NODE* parent = item->GetParent();
    REF_PTR<NODE> root(parent ? GetRootItem(parent) : nullptr);
    if (parent && parent->Children.erase_first(item.get()) == CHILD_LIST::npos && !RemoveContainer(*parent, *item))
        LOG_ERROR("slidemanager: [%s] of slide [%s] is not among its parent's children\n", itemName.c_str(),
                  slideName.c_str());
    // An item never linked (no parent) only leaves the registry and is released.
    const ITEM_SET subtree = CollectTrees({item.get()});
    RemoveFromOtherLists(subtree);
    VISITOR_REMOVE_ITEM remove(*this, slideName);
    for (NODE* below : subtree.Items)
        below->AcceptSelf(remove);
    if (auto* slide = dynamic_cast<SLIDE_NODE*>(root.get()))
        item->UnregisterNames(slide->SavedStates);
    item->ReleaseResources();
}

void SLIDEMANAGER::ShiftSlide(const std::string& name, const GEOMETRY::V3& offset, float time)
{
    if (SLIDE_NODE* slide = FindSlide(name))
        slide->Move(time, slide->GetPosition() + offset, 0.0f, 0, 1.0f);
}

void SLIDEMANAGER::ShiftAllSlides(const GEOMETRY::V3& offset, float time)
{
    const SLIDE_LIST::ENTRIES slides = Slides.Items();
    for (const REF_PTR<SLIDE_NODE>& slide : slides)
        slide->Move(time, slide->GetPosition() + offset, 0.0f, 0, 1.0f);
}

void SLIDEMANAGER::MoveCameraToSlide(const std::string& name, float pullBack, float time)
{
    if (const SLIDE_NODE* slide = FindSlide(name))
        Camera.MoveCameraToSlide(slide->GetPosition(), pullBack, time);
}

} // namespace GAME
