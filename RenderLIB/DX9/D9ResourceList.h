// RENDER::D9_RESOURCE_LIST: the renderer's registry of one kind of device resource, in the order
// the resources were made (the shutdown report and device resets walk them so). A resource leaves
// the list in constant time, however many others there are: a show unloads its items' buffers and
// textures one at a time, and a walk of the list per unload made every delete cost the whole show.
//
//   registry.push_back(texture);   // once, when it is made
//   registry.remove(texture);      // any number of times; only the first does anything
#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>

namespace RENDER {

template <class RESOURCE> class D9_RESOURCE_LIST {
public:
    using LIST = std::list<RESOURCE*>;
    using const_iterator = typename LIST::const_iterator;

    size_t size() const { return Items.size(); }
    bool empty() const { return Items.empty(); }
    const_iterator begin() const { return Items.begin(); }
    const_iterator end() const { return Items.end(); }
    RESOURCE* front() const { return Items.front(); }

    // A resource already listed keeps its place.
    void push_back(RESOURCE* resource)
    {
        if (resource && !Places.count(resource))
            Places.emplace(resource, Items.insert(Items.end(), resource));
    }
    void remove(const RESOURCE* resource)
    {
        const auto place = Places.find(resource);
        if (place == Places.end())
            return;
        Items.erase(place->second);
        Places.erase(place);
    }

private:
    LIST Items;
    std::unordered_map<const RESOURCE*, typename LIST::iterator> Places;
};

} // namespace RENDER
