// GAME::SLIDE_REGISTRIES: the name registries of the presentation's items, the slide manager's
// member Registries: one of slides and on-screen items, one of off-screen items (render targets,
// transparency groups, players).
//
// Registry keys are the slide name followed directly by the item name (item c of slide Ab and item
// bc of slide A share the key Abc); a slide is registered under its name written twice. Both
// registries follow that rule, and a name is free on a slide only while neither holds its key.
//
// Script functions find their items on nearly every call through the read-only views (Items,
// OffScreenItems), whose memo (GAME::ITEM_REGISTRY) spares a repeated lookup the joined key. What
// an item gives back when it leaves (its resources) is the manager's business: the calls that
// take an entry out hand it back to the caller, or release it only after the registry has let go.
// An entry is a top of the show (ItemLinks.h): the item of an entry that leaves is a reach
// candidate.
//
// An item that leaves takes out the entry that holds it, never whatever entry its name spells
// now: a key may have gone to a newer item (made under the same name, or under another slide
// and item name that join to the same key), and the item's own entry may be under a key that its
// slide and name no longer spell. So the registry knows the key of each item it holds.
//
//   manager.Registries.AddItem(item, "Intro", "title");        // key "Introtitle"
//   NODE* title = manager.Registries.FindItem("Intro", "title");
//   manager.Registries.EraseItem(title);
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "ReferenceHelper.h"
#include "SlideNodesLIB/Manager/ItemRegistry.h"

namespace GAME {

class NODE;
class NODE_OFFSCREEN;

class SLIDE_REGISTRIES {
public:
    using NODES_HASH = ITEM_REGISTRY<REF_PTR<NODE>>;
    using OFFSCREEN_HASH = ITEM_REGISTRY<REF_PTR<NODE_OFFSCREEN>>;

    // The reserved item names: taken on every slide.
    static const char* const RESERVED_NAMES[5];

    SLIDE_REGISTRIES();
    ~SLIDE_REGISTRIES();
    SLIDE_REGISTRIES(const SLIDE_REGISTRIES&) = delete;
    SLIDE_REGISTRIES& operator=(const SLIDE_REGISTRIES&) = delete;

    // Read-only views: the script lookups (through the memo) and the walks over every item.
    const NODES_HASH& Items() const { return NodesHash; }
    const OFFSCREEN_HASH& OffScreenItems() const { return NodesHashOffScreen; }

    // Neither reserved nor the key of an item or an off-screen item.
    bool IsItemNameFree(const std::string& slide, const std::string& name) const;
    // The key name + name holds something: the slide, or an item A of slide A that took its key.
    bool IsSlideExists(const std::string& name) const;
    // The item registered under slide + name, or null.
    NODE* FindItem(const std::string& slide, const std::string& name) const;
    NODE_OFFSCREEN* FindOffScreenItem(const std::string& slide, const std::string& name) const;
    // The name itself when free on the slide; else its trailing number (0 without one) counted up
    // until base + number is free.
    std::string UniqueItemName(const std::string& slide, const std::string& name) const;
    // The trailing decimal digits of a name: up to 18 of them (after their leading zeros, which
    // stay in the base) become the number, the rest of the name the base. Without digits base and
    // number stay as the caller set them.
    static void SplitTrailingDigits(const std::string& name, std::string& base, int64_t& number);

    // Stores the item under slide + name, replacing what the key held, and hands the replaced
    // entry back so that the caller decides what it gives back.
    REF_PTR<NODE> StoreItem(NODE* item, const std::string& slide, const std::string& name);
    // Stores the off-screen item under the key, replacing what it held.
    REF_PTR<NODE_OFFSCREEN> StoreOffScreenItem(NODE_OFFSCREEN* item, const std::string& key);
    // A key that is present is the fatal assertion of the registry.
    void AddItem(NODE* item, const std::string& slide, const std::string& name);
    void AddOffScreenItem(NODE_OFFSCREEN* item, const std::string& slide, const std::string& name);
    // Whether some key of the item registry holds the item.
    bool IsRegistered(const NODE* item) const { return ItemKeys.count(item) > 0; }
    // Erases one key of the item registry; the entry is released after the erase.
    void EraseItemKey(const std::string& key);
    // Erases the entry that holds the item, whatever its key; nothing when none does. The entry
    // is released after the erase.
    void EraseItem(const NODE* item);
    // Erases slide + the item's name from the off-screen registry when that entry holds the item;
    // an absent key is logged, a key that holds another item is left alone.
    void EraseOffScreenItem(const std::string& slide, const NODE_OFFSCREEN* item);

    // Every entry leaves its registry, which is empty when its entries are released: a value may
    // reach back into the registries as it goes.
    void ClearItems();
    OFFSCREEN_HASH TakeOffScreenItems();

private:
    // The keys of the item registry's entries, by the item each holds (an item is registered
    // under one key; the multimap keeps the registry right should one be stored twice).
    using ITEM_KEYS = std::unordered_multimap<const NODE*, std::string>;

    // Takes the entry of the key out of the registry and the key index; the entry is handed back.
    REF_PTR<NODE> TakeItemEntry(NODES_HASH::iterator entry);
    void ForgetKey(const NODE* item, const std::string& key);
    // Note a key that has just entered the item registry, or is about to leave it.
    void KeyEntered(const std::string& key);
    void KeyLeaving(const std::string& key);
    static size_t FilterBit(const std::string& key);

    NODES_HASH NodesHash;
    ITEM_KEYS ItemKeys;
    // The item registry's keys that are a name written twice: the slides', and the rare item whose
    // slide and name spell one. Every delete asks whether its item's name is a slide's, and nearly
    // always it is not: a clear bit of the filter (by the key's hash) says so from a few cache
    // lines, where even this small set would be read in a cold place (bench_item_graph weighs the
    // filter against the set alone).
    static constexpr size_t DOUBLED_KEY_FILTER_BITS = 4096;
    std::unordered_set<std::string> DoubledKeys;
    std::bitset<DOUBLED_KEY_FILTER_BITS> DoubledKeyFilter;
    OFFSCREEN_HASH NodesHashOffScreen;
};

} // namespace GAME
