// GAME::SLIDE_LIST: one of the slide manager's lists of slides (the ordinary ones, the camera-linked
// ones) in the order they were made, with the slides of each name. Scripts name a slide on most
// calls that reach one, and every delete looks for its slide: a lookup by name does not walk the
// list, so it costs the same in a show of two slides or of two hundred.
//
//   manager.Slides.push_back(slide);
//   SLIDE_NODE* intro = manager.Slides.Find("Intro");   // the first one made of the name
//   manager.Slides.Remove(intro);
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "ReferenceHelper.h"

namespace GAME {

class SLIDE_NODE;

class SLIDE_LIST {
public:
    using ENTRIES = std::vector<REF_PTR<SLIDE_NODE>>;
    using const_iterator = ENTRIES::const_iterator;

    SLIDE_LIST();
    ~SLIDE_LIST();
    SLIDE_LIST(const SLIDE_LIST&) = delete;
    SLIDE_LIST& operator=(const SLIDE_LIST&) = delete;

    size_t size() const { return Entries.size(); }
    bool empty() const { return Entries.empty(); }
    const REF_PTR<SLIDE_NODE>& operator[](size_t index) const { return Entries[index]; }
    const_iterator begin() const { return Entries.begin(); }
    const_iterator end() const { return Entries.end(); }
    const ENTRIES& Items() const { return Entries; }

    // The slide goes to the end of the list, under the name it has now (slides keep theirs).
    void push_back(const REF_PTR<SLIDE_NODE>& slide);
    // The slide leaves the list; false when it was not in it. The caller holds the slide.
    bool Remove(const SLIDE_NODE* slide);
    // The first slide of the list of that name, or null.
    SLIDE_NODE* Find(const std::string& name) const;
    // Whether the slide stands in the list.
    bool Contains(const SLIDE_NODE* slide) const;
    // Every slide leaves the list, handed back in its order.
    ENTRIES TakeAll();

private:
    ENTRIES Entries;
    std::unordered_map<std::string, std::vector<SLIDE_NODE*>> ByName; // each name's in list order
};

} // namespace GAME
