// GAME::ITEM_REGISTRY: the slide manager's map from registry key to item, with a memo for the
// lookups that script functions make by two texts (slide name and item name), so that a call on
// an item it has found before neither joins nor hashes its key.
//
// Script functions find their item on nearly every call, and in a loop of setters over many items
// building the joined key and hashing it is a large share of the call. The interpreter keeps each
// distinct text once, at a fixed address while it lives, so the same name arguments arrive at the
// same addresses call after call: the memo remembers, by those addresses, the map entry that the
// pair found. It is a cache and nothing more:
// - a remembered entry is used only after its key has been compared with the two texts, since a
//   text that the interpreter collects leaves its address free for another one;
// - it remembers where the entry lives, not what it holds, so it always reads the current value;
// - map entries stay where they are while the map grows, so only removals can take a remembered
//   entry away: every erase, clear, swap and assignment forgets the whole memo at once. Insertions
//   leave it be: a new key never changes the entry that an existing key finds, and lookups that
//   found nothing are not remembered.
//
// Everything else is the standard unordered map's, without the node handles (extract, merge) that
// could take an entry out behind the memo's back.
//
//   GAME::ITEM_REGISTRY<REF_PTR<NODE>> items;
//   items.emplace("IntroTitle", title);
//   const auto* entry = items.Remembered(slide, item);         // null the first time
//   if (!entry) { found = items.find(key); ...; items.Remember(slide, item, *found); }
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace GAME {

// Key comparison of the item registries. Keys are a few characters long and script functions
// look one up on nearly every call: a plain loop is cheaper there than the library's compare
// call. The hash stays the standard one, so lookups and the order of a walk are unchanged.
struct REGISTRY_KEY_EQUAL {
    bool operator()(const std::string& a, const std::string& b) const
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
};

template <class VALUE>
class ITEM_REGISTRY : private std::unordered_map<std::string, VALUE, std::hash<std::string>, REGISTRY_KEY_EQUAL> {
    using MAP = std::unordered_map<std::string, VALUE, std::hash<std::string>, REGISTRY_KEY_EQUAL>;

public:
    using typename MAP::const_iterator;
    using typename MAP::iterator;
    using typename MAP::key_type;
    using typename MAP::mapped_type;
    using typename MAP::size_type;
    using typename MAP::value_type;

    explicit ITEM_REGISTRY(size_type buckets = 0) : MAP(buckets) {}
    ~ITEM_REGISTRY() = default;
    // A copy or a moved-to registry starts with an empty memo of its own; the moved-from one
    // forgets what it remembered, since its entries now live in the other.
    ITEM_REGISTRY(const ITEM_REGISTRY& other) : MAP(other) {}
    ITEM_REGISTRY(ITEM_REGISTRY&& other) : MAP(std::move(other)) { other.Forget(); }
    ITEM_REGISTRY& operator=(const ITEM_REGISTRY& other)
    {
        Forget();
        MAP::operator=(other);
        return *this;
    }
    ITEM_REGISTRY& operator=(ITEM_REGISTRY&& other)
    {
        Forget();
        other.Forget();
        MAP::operator=(std::move(other));
        return *this;
    }

    using MAP::at;
    using MAP::begin;
    using MAP::cbegin;
    using MAP::cend;
    using MAP::count;
    using MAP::emplace;
    using MAP::empty;
    using MAP::end;
    using MAP::find;
    using MAP::insert;
    using MAP::size;
    using MAP::try_emplace;
    using MAP::operator[];

    template <class... ARGS> auto erase(ARGS&&... args)
    {
        Forget();
        return MAP::erase(std::forward<ARGS>(args)...);
    }
    void clear()
    {
        Forget();
        MAP::clear();
    }
    void swap(ITEM_REGISTRY& other)
    {
        Forget();
        other.Forget();
        MAP::swap(other);
    }

    // The entry remembered for the texts, whose key is exactly `first` followed by `second`;
    // null when the memo holds none for them (whether or not the registry has the key).
    const value_type* Remembered(std::string_view first, std::string_view second) const
    {
        const MEMO_ENTRY& slot = Slot(first.data(), second.data());
        if (slot.generation != generation || slot.first != first.data() || slot.second != second.data() ||
            !IsJoinedKey(slot.entry->first, first, second))
            return nullptr;
        return slot.entry;
    }

    // Remembers `entry` (of this registry, found by its key) for the texts; nothing when its key
    // is not exactly `first` followed by `second`. The texts must stay where they are between
    // calls for the memo to help, as the interpreter's strings do.
    void Remember(std::string_view first, std::string_view second, const value_type& entry) const
    {
        if (!IsJoinedKey(entry.first, first, second))
            return;
        GrowMemo();
        Slot(first.data(), second.data()) = MEMO_ENTRY{first.data(), second.data(), &entry, generation};
    }

private:
    // The addresses only choose and quickly refuse a slot: the key comparison decides.
    struct MEMO_ENTRY {
        const char* first = nullptr;
        const char* second = nullptr;
        const value_type* entry = nullptr;
        uint64_t generation = 0; // 0: empty
    };

    // Slots for twice the entries, so that a loop over every item of a large slide keeps its
    // lookups remembered; a power of two between these bounds.
    static constexpr size_t MIN_MEMO = 64;
    static constexpr size_t MAX_MEMO = size_t(1) << 14;

    void Forget() { ++generation; }

    static bool IsJoinedKey(const std::string& key, std::string_view first, std::string_view second)
    {
        return key.size() == first.size() + second.size() && SameBytes(key.data(), first) &&
               SameBytes(key.data() + first.size(), second);
    }

    // Names are short: eight, four, two and one bytes at a time, without a library call.
    static bool SameBytes(const char* at, std::string_view text)
    {
        const char* from = text.data();
        size_t left = text.size();
        for (; left >= 8; left -= 8, at += 8, from += 8)
            if (!SameChunk<uint64_t>(at, from))
                return false;
        if (left >= 4) {
            if (!SameChunk<uint32_t>(at, from))
                return false;
            left -= 4, at += 4, from += 4;
        }
        if (left >= 2) {
            if (!SameChunk<uint16_t>(at, from))
                return false;
            left -= 2, at += 2, from += 2;
        }
        return left == 0 || *at == *from;
    }

    template <class CHUNK> static bool SameChunk(const char* a, const char* b)
    {
        CHUNK x, y;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        return x == y;
    }

    void GrowMemo() const
    {
        size_t slots = memo.empty() ? MIN_MEMO : memo.size();
        while (slots < MAX_MEMO && slots < 2 * MAP::size())
            slots *= 2;
        if (slots == memo.size())
            return;
        memo.assign(slots, MEMO_ENTRY());
        memoSlots = memo.data();
        memoMask = slots - 1;
    }

    // The direct-mapped slot of the pair of addresses. Interpreter texts are 8-byte aligned at
    // least: the low bits say nothing.
    MEMO_ENTRY& Slot(const char* first, const char* second) const
    {
        const uint64_t mixed =
            (uint64_t(reinterpret_cast<uintptr_t>(second)) ^ uint64_t(reinterpret_cast<uintptr_t>(first)) << 9) *
            0x9E3779B97F4A7C15ull;
        return memoSlots[(mixed >> 35) & memoMask];
    }

    // Before the first entry is remembered every lookup lands on this slot, which never matches
    // and is never written, so a lookup needs no test for an empty memo.
    static inline MEMO_ENTRY noSlot;

    mutable std::vector<MEMO_ENTRY> memo;
    mutable MEMO_ENTRY* memoSlots = &noSlot;
    mutable size_t memoMask = 0;
    uint64_t generation = 1;
};

} // namespace GAME
