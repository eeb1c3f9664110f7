#include "SlideNodesLIB/Manager/SlideRegistries.h"

#include <utility>
#include <vector>

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Nodes/NodeOffscreen.h"

namespace GAME {
namespace {

// Few presentations hold many items; the walks over a registry go in bucket order, so the count a
// registry starts with is part of that order.
constexpr size_t REGISTRY_BUCKETS = 16;

constexpr size_t MAX_NUMBER_DIGITS = 18; // a 64-bit number always holds them, and one more count

// A key that is one name written twice, as a slide's is.
bool IsDoubled(const std::string& key)
{
    const size_t half = key.size() / 2;
    return key.size() % 2 == 0 && key.compare(0, half, key, half, half) == 0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A registry entry is a top of the show: the item that leaves one may no longer be reached.
void Leaving(NODE_BASE_STATES* item)
{
    if (item)
        item->LeftByTop();
}

// The registry's entries, leaving it empty and as it was first made.
template <class REGISTRY> REGISTRY Take(REGISTRY& registry)
{
    REGISTRY taken(REGISTRY_BUCKETS);
    taken.swap(registry);
    for (const auto& entry : taken)
        Leaving(entry.second.get());
    return taken;
}

// The value stored under the key, and what the key held before.
template <class REGISTRY, class ITEM>
typename REGISTRY::mapped_type Store(REGISTRY& registry, const std::string& key, ITEM* item)
{
    typename REGISTRY::mapped_type& entry = registry[key];
    typename REGISTRY::mapped_type replaced = std::move(entry);
    entry.reset(item);
    if (replaced.get() != item)
        Leaving(replaced.get());
    return replaced;
}

} // namespace

const char* const SLIDE_REGISTRIES::RESERVED_NAMES[5] = {"Background", "Controls", "Content", "Sound Players",
                                                         "Opacity Groups"};

SLIDE_REGISTRIES::SLIDE_REGISTRIES() : NodesHash(REGISTRY_BUCKETS), NodesHashOffScreen(REGISTRY_BUCKETS) {}

SLIDE_REGISTRIES::~SLIDE_REGISTRIES() = default;

bool SLIDE_REGISTRIES::IsItemNameFree(const std::string& slide, const std::string& name) const
{
    for (const char* reserved : RESERVED_NAMES)
        if (name == reserved)
            return false;
    const std::string key = slide + name;
    return NodesHash.count(key) == 0 && NodesHashOffScreen.count(key) == 0;
}

bool SLIDE_REGISTRIES::IsSlideExists(const std::string& name) const
{
    const std::string key = name + name;
    return DoubledKeyFilter.test(FilterBit(key)) && DoubledKeys.count(key) != 0;
}

NODE* SLIDE_REGISTRIES::FindItem(const std::string& slide, const std::string& name) const
{
    const auto found = NodesHash.find(slide + name);
    return found == NodesHash.end() ? nullptr : found->second.get();
}

NODE_OFFSCREEN* SLIDE_REGISTRIES::FindOffScreenItem(const std::string& slide, const std::string& name) const
{
    const auto found = NodesHashOffScreen.find(slide + name);
    return found == NodesHashOffScreen.end() ? nullptr : found->second.get();
}

void SLIDE_REGISTRIES::SplitTrailingDigits(const std::string& name, std::string& base, int64_t& number)
{
    size_t start = name.size();
    while (start > 0 && IsDigit(name[start - 1]))
        --start;
    if (start == name.size())
        return;
    const auto skipLeadingZeros = [&](size_t from) {
        while (from < name.size() && name[from] == '0')
            ++from;
        return from;
    };
    // Leading zeros stay in the base (a run of zeros only goes there whole), so the base and the
    // number spell the name again; digits beyond what 64 bits hold stay in the base as well.
    if (name.size() - start >= 2)
        start = skipLeadingZeros(start);
    if (name.size() - start > MAX_NUMBER_DIGITS)
        start = skipLeadingZeros(name.size() - MAX_NUMBER_DIGITS);
    base = name.substr(0, start);
    number = 0;
    for (size_t i = start; i < name.size(); ++i)
        number = number * 10 + (name[i] - '0');
}

std::string SLIDE_REGISTRIES::UniqueItemName(const std::string& slide, const std::string& name) const
{
    if (IsItemNameFree(slide, name))
        return name;
    std::string base = name;
    int64_t number = 0;
    SplitTrailingDigits(name, base, number);
    std::string candidate = base + std::to_string(number);
    while (!IsItemNameFree(slide, candidate))
        candidate = base + std::to_string(++number);
    return candidate;
}

REF_PTR<NODE> SLIDE_REGISTRIES::StoreItem(NODE* item, const std::string& slide, const std::string& name)
{
    const std::string key = slide + name;
    REF_PTR<NODE> replaced = Store(NodesHash, key, item);
    KeyEntered(key);
    if (replaced)
        ForgetKey(replaced.get(), key);
    if (item)
        ItemKeys.emplace(item, key);
    return replaced;
}

REF_PTR<NODE_OFFSCREEN> SLIDE_REGISTRIES::StoreOffScreenItem(NODE_OFFSCREEN* item, const std::string& key)
{
    return Store(NodesHashOffScreen, key, item);
}

void SLIDE_REGISTRIES::AddItem(NODE* item, const std::string& slide, const std::string& name)
{
    const std::string hname = slide + name;
    // The expression is the text of the fatal report: kept as written.
    // clang-format off
    CORE_ASSERT(NodesHash.find(hname)==NodesHash.end());
    // clang-format on
    NodesHash.emplace(hname, REF_PTR<NODE>(item));
    KeyEntered(hname);
    if (item)
        ItemKeys.emplace(item, hname);
}

void SLIDE_REGISTRIES::AddOffScreenItem(NODE_OFFSCREEN* item, const std::string& slide, const std::string& name)
{
    const std::string hname = slide + name;
    CORE_ASSERT(NodesHashOffScreen.find(hname) == NodesHashOffScreen.end());
    NodesHashOffScreen.emplace(hname, REF_PTR<NODE_OFFSCREEN>(item));
}

size_t SLIDE_REGISTRIES::FilterBit(const std::string& key)
{
    return std::hash<std::string>{}(key) % DOUBLED_KEY_FILTER_BITS;
}

void SLIDE_REGISTRIES::KeyEntered(const std::string& key)
{
    if (IsDoubled(key) && DoubledKeys.insert(key).second)
        DoubledKeyFilter.set(FilterBit(key));
}

void SLIDE_REGISTRIES::KeyLeaving(const std::string& key)
{
    if (!IsDoubled(key) || DoubledKeys.erase(key) == 0)
        return;
    // Other keys may share the bit: the filter is made again from those that stay (slides come
    // and go far more rarely than items).
    DoubledKeyFilter.reset();
    for (const std::string& doubled : DoubledKeys)
        DoubledKeyFilter.set(FilterBit(doubled));
}

void SLIDE_REGISTRIES::ForgetKey(const NODE* item, const std::string& key)
{
    auto [first, last] = ItemKeys.equal_range(item);
    for (; first != last; ++first) {
        if (first->second == key) {
            ItemKeys.erase(first);
            return;
        }
    }
}

REF_PTR<NODE> SLIDE_REGISTRIES::TakeItemEntry(NODES_HASH::iterator entry)
{
    REF_PTR<NODE> taken = std::move(entry->second);
    if (taken)
        ForgetKey(taken.get(), entry->first);
    Leaving(taken.get());
    KeyLeaving(entry->first);
    NodesHash.erase(entry);
    return taken;
}

void SLIDE_REGISTRIES::EraseItemKey(const std::string& key)
{
    const auto found = NodesHash.find(key);
    if (found != NodesHash.end())
        TakeItemEntry(found); // released after the erase
}

void SLIDE_REGISTRIES::EraseItem(const NODE* item)
{
    if (!item)
        return;
    // The keys first: erasing an entry may release the last reference to the item.
    std::vector<std::string> keys;
    for (auto [first, last] = ItemKeys.equal_range(item); first != last; ++first)
        keys.push_back(first->second);
    for (const std::string& key : keys)
        EraseItemKey(key);
}

void SLIDE_REGISTRIES::EraseOffScreenItem(const std::string& slide, const NODE_OFFSCREEN* item)
{
    const std::string& name = item->GetName();
    const auto found = NodesHashOffScreen.find(slide + name);
    if (found == NodesHashOffScreen.end()) {
        LOG_ERROR("slidemanager: no off-screen item [%s] on slide [%s] to remove\n", name.c_str(), slide.c_str());
        return;
    }
    if (found->second.get() != item)
        return; // the key went to a newer item, which stays
    const REF_PTR<NODE_OFFSCREEN> released = std::move(found->second);
    NodesHashOffScreen.erase(found);
    Leaving(released.get());
}

void SLIDE_REGISTRIES::ClearItems()
{
    ItemKeys.clear();
    DoubledKeys.clear();
    DoubledKeyFilter.reset();
    Take(NodesHash).clear();
}

SLIDE_REGISTRIES::OFFSCREEN_HASH SLIDE_REGISTRIES::TakeOffScreenItems()
{
    return Take(NodesHashOffScreen);
}

} // namespace GAME
