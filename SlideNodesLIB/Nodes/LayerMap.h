// GAME::LAYER_MAP: the draw layers met by a colour or pick pass, each once, in ascending order.
// The slide manager keeps one across frames and clears it before each pass: the storage stays,
// so entering a layer allocates nothing once as many layers have been seen.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace GAME {

class LAYER_MAP {
public:
    using const_iterator = std::vector<int32_t>::const_iterator;

    // Enters the layer unless it is there already.
    void Insert(int32_t layer)
    {
        const auto at = std::lower_bound(layers.begin(), layers.end(), layer);
        if (at == layers.end() || *at != layer)
            layers.insert(at, layer);
    }
    bool Contains(int32_t layer) const { return std::binary_search(layers.begin(), layers.end(), layer); }
    void Clear() { layers.clear(); }
    bool IsEmpty() const { return layers.empty(); }
    size_t Size() const { return layers.size(); }
    const_iterator begin() const { return layers.begin(); }
    const_iterator end() const { return layers.end(); }

private:
    std::vector<int32_t> layers;
};

} // namespace GAME
