// GAME::PICK_REGISTRY: every live item under its current pick ID (its pick colour). Items enter
// it when they are made or copied and leave it when they go; the slide manager owns it. It holds
// plain pointers: an entry never keeps an item alive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace GAME {

class NODE;

class PICK_REGISTRY {
public:
    // The item now answers to the ID; an older entry of the ID is replaced.
    void Register(uint32_t pickId, NODE* node) { entries[pickId] = node; }
    // Removes the entry of the ID only while it names this item: IDs repeat once the counter
    // has wrapped, and a younger item with the same ID keeps its entry.
    void Unregister(uint32_t pickId, const NODE* node)
    {
        const auto found = entries.find(pickId);
        if (found != entries.end() && found->second == node)
            entries.erase(found);
    }
    // The item of the ID, or null.
    NODE* Find(uint32_t pickId) const
    {
        const auto found = entries.find(pickId);
        return found == entries.end() ? nullptr : found->second;
    }
    size_t Size() const { return entries.size(); }
    void Clear() { entries.clear(); }

private:
    std::unordered_map<uint32_t, NODE*> entries;
};

} // namespace GAME
