// The item registry's memo of lookups by two texts: it answers only for the exact joined key,
// forgets on every change that can take an entry away, and survives insertions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "SlideNodesLIB/Manager/ItemRegistry.h"

namespace {

using REGISTRY = GAME::ITEM_REGISTRY<std::shared_ptr<int>>;

// "Abc" remembered for the texts "A" and "bc" (found by its key, as the lookups do).
struct REMEMBERED {
    REMEMBERED()
    {
        registry.emplace("Abc", std::make_shared<int>(1));
        registry.emplace("Z", std::make_shared<int>(2));
        registry.Remember(slide, item, *registry.find("Abc"));
    }
    const REGISTRY::value_type* Lookup() const { return registry.Remembered(slide, item); }

    std::string slide = "A";
    std::string item = "bc"; // short: changed in place, it keeps its address
    REGISTRY registry;
};

TEST(ItemRegistry, RemembersOnlyTheExactJoinedKey)
{
    REMEMBERED memo;
    ASSERT_NE(memo.Lookup(), nullptr);
    EXPECT_EQ(memo.Lookup()->first, "Abc");
    // The same addresses with other lengths, and another entry offered for texts it does not join.
    EXPECT_EQ(memo.registry.Remembered(std::string_view(memo.slide.data(), 1), std::string_view(memo.item.data(), 1)),
              nullptr);
    const std::string other = "Q";
    memo.registry.Remember(other, memo.item, *memo.registry.find("Z"));
    EXPECT_EQ(memo.registry.Remembered(other, memo.item), nullptr);
    // New texts at the remembered addresses (a collected string's place taken by another).
    REMEMBERED reused;
    reused.registry.emplace("Abd", std::make_shared<int>(4));
    reused.item[1] = 'd';
    EXPECT_EQ(reused.Lookup(), nullptr);
    reused.registry.Remember(reused.slide, reused.item, *reused.registry.find("Abd"));
    ASSERT_NE(reused.Lookup(), nullptr);
    EXPECT_EQ(reused.Lookup()->first, "Abd");
    reused.item[1] = 'c';
    EXPECT_EQ(reused.Lookup(), nullptr);
    // Other texts that join to the key are a different memo entry, not a wrong one.
    const std::string ab = "Ab", c = "c";
    EXPECT_EQ(memo.registry.Remembered(ab, c), nullptr);
    // A copy starts with a memo of its own: nothing of it points into the source.
    const REGISTRY copy(memo.registry);
    EXPECT_EQ(copy.Remembered(memo.slide, memo.item), nullptr);
}

TEST(ItemRegistry, ChangesThatCanRemoveEntriesForgetAndInsertionsDoNot)
{
    struct CASE {
        const char* change;
        std::function<void(REGISTRY&)> apply;
        bool remembered;
    };
    const CASE cases[] = {
        {"emplace", [](REGISTRY& r) { r.emplace("New", nullptr); }, true},
        {"operator[] of a new key", [](REGISTRY& r) { r["New"]; }, true},
        {"value replaced in place", [](REGISTRY& r) { r["Abc"] = std::make_shared<int>(3); }, true},
        {"many insertions (the table grows)",
         [](REGISTRY& r) {
             for (int i = 0; i < 1000; ++i)
                 r.emplace("k" + std::to_string(i), nullptr);
         },
         true},
        {"erase of another key", [](REGISTRY& r) { r.erase("Z"); }, false},
        {"erase by iterator", [](REGISTRY& r) { r.erase(r.find("Abc")); }, false},
        {"clear", [](REGISTRY& r) { r.clear(); }, false},
        {"swap",
         [](REGISTRY& r) {
             REGISTRY other;
             r.swap(other);
         },
         false},
        {"move assignment", [](REGISTRY& r) { r = REGISTRY(); }, false},
        {"copy assignment",
         [](REGISTRY& r) {
             const REGISTRY empty;
             r = empty;
         },
         false},
        {"move out", [](REGISTRY& r) { REGISTRY taken(std::move(r)); }, false},
    };
    for (const CASE& c : cases) {
        REMEMBERED memo;
        c.apply(memo.registry);
        EXPECT_EQ(memo.Lookup() != nullptr, c.remembered) << c.change;
        if (memo.Lookup()) {
            EXPECT_EQ(memo.Lookup(), &*memo.registry.find("Abc")) << c.change;
        }
    }
}

} // namespace
