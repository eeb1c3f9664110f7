/*
 * Keeps slides in the order they were added, plus a per-name index of raw pointers for lookups
 * without walking the list. Entries holds the references that keep slides alive, and ByName points
 * into them. push_back, Remove and TakeAll update both together, and the last two call LeftByTop
 * on each slide that leaves.
 */
#include "SlideNodesLIB/Manager/SlideList.h"

#include <algorithm>

#include "SlideNodesLIB/Nodes/SlideNode.h"

namespace GAME {

SLIDE_LIST::SLIDE_LIST() = default;

SLIDE_LIST::~SLIDE_LIST() = default;

void SLIDE_LIST::push_back(const REF_PTR<SLIDE_NODE>& slide)
{
    Entries.push_back(slide);
    // A second slide of the same name is appended after the first, so Find keeps returning the
    // earlier one.
    ByName[slide->GetName()].push_back(slide.get());
}

bool SLIDE_LIST::Remove(const SLIDE_NODE* slide)
{
    const auto found = std::find_if(Entries.begin(), Entries.end(),
                                    [slide](const REF_PTR<SLIDE_NODE>& entry) { return entry.get() == slide; });
    if (found == Entries.end())
        return false;
    const auto named = ByName.find(slide->GetName());
    if (named != ByName.end()) {
        std::vector<SLIDE_NODE*>& slides = named->second;
        const auto place = std::find(slides.begin(), slides.end(), slide);
        if (place != slides.end())
            slides.erase(place);
        // Dropping an emptied name lets Find call front() without checking for an empty vector.
        if (slides.empty())
            ByName.erase(named);
    }
    // The list is a top of the show: the slide may no longer be reached.
    (*found)->LeftByTop();
    // Erased only after LeftByTop, while the iterator's reference still holds the slide.
    Entries.erase(found);
    return true;
}

SLIDE_NODE* SLIDE_LIST::Find(const std::string& name) const
{
    const auto named = ByName.find(name);
    return named == ByName.end() ? nullptr : named->second.front();
}

bool SLIDE_LIST::Contains(const SLIDE_NODE* slide) const
{
    const auto named = ByName.find(slide->GetName());
    return named != ByName.end() &&
           std::find(named->second.begin(), named->second.end(), slide) != named->second.end();
}

SLIDE_LIST::ENTRIES SLIDE_LIST::TakeAll()
{
    ByName.clear();
    ENTRIES slides;
    // Swapping first leaves the list already empty when each LeftByTop runs.
    slides.swap(Entries);
    for (const REF_PTR<SLIDE_NODE>& slide : slides)
        slide->LeftByTop();
    return slides;
}

} // namespace GAME
