/*
 * Checks the reference-counted controllers that change a target on Update(dt) by rate times dt.
 * ROTATE_CONTROLLER adds to one axis of a V3. SHIFT_CONTROLLER adds to a float and enters itself
 * in a CONTROLLER_LIST, whose entries each hold a reference. Clone copies a controller onto a new
 * target, and Remove takes a shift controller out of its list.
 */
#include <gtest/gtest.h>

#include "Core/Controllers.h"

namespace {

using CORE::CONTROLLER_LIST;
using CORE::ROTATE_CONTROLLER;
using CORE::SHIFT_CONTROLLER;
using GEOMETRY::V3;

// Swapping into a local first leaves the list empty before any entry is released.
void ReleaseAll(CONTROLLER_LIST& list)
{
    CONTROLLER_LIST dropped;
    dropped.swap(list);
    for (CORE::CONTROLLER* controller : dropped)
        controller->Release();
}

TEST(RotateController, AddsToTheChosenAxisOnly)
{
    const struct {
        int axis;
        V3 expected;
    } cases[] = {
        {0, V3(9, 0, 0)}, {1, V3(0, 9, 0)}, {2, V3(0, 0, 9)}, {3, V3(0, 0, 0)}, {-1, V3(0, 0, 0)},
    };
    // 90 times 0.1 gives 9 on the chosen axis. Axis 3 and axis -1 are outside 0 to 2 and change
    // nothing.
    for (const auto& c : cases) {
        V3 angles;
        ROTATE_CONTROLLER controller(c.axis, 90.0f, &angles);
        controller.Update(0.1f);
        EXPECT_FLOAT_EQ(angles.x, c.expected.x) << c.axis;
        EXPECT_FLOAT_EQ(angles.y, c.expected.y) << c.axis;
        EXPECT_FLOAT_EQ(angles.z, c.expected.z) << c.axis;
    }
}

TEST(RotateController, CloneActsOnTheNewTargetWithOneReference)
{
    V3 first, second;
    // TakeRef gives the test its one reference. The clone starts with its own single reference.
    ROTATE_CONTROLLER* original = TakeRef(new ROTATE_CONTROLLER(2, 4.0f, &first));
    ROTATE_CONTROLLER* clone = original->Clone(&second);
    EXPECT_EQ(clone->GetRefs(), 1u);
    EXPECT_EQ(clone->Axis, 2);
    // 4 times 0.5 gives 2 on z of the clone's target only.
    clone->Update(0.5f);
    EXPECT_EQ(second.z, 2.0f);
    EXPECT_EQ(first.z, 0.0f);
    clone->Release();
    original->Release();
}

TEST(ShiftController, JoinsItsListAndShiftsItsTarget)
{
    CONTROLLER_LIST list;
    float x = 1.0f;
    // Joining the list gives the controller its only reference; the test takes none.
    SHIFT_CONTROLLER* controller = new SHIFT_CONTROLLER(&x, -2.0f, &list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], controller);
    EXPECT_EQ(controller->GetRefs(), 1u);
    for (CORE::CONTROLLER* entry : list)
        entry->Update(0.25f);
    // 1 + (-2 * 0.25) = 0.5.
    EXPECT_FLOAT_EQ(x, 0.5f);
    ReleaseAll(list);
}

TEST(ShiftController, CloneJoinsTheNewListAndAlsoReturnsAReference)
{
    CONTROLLER_LIST first, second;
    float a = 0.0f, b = 0.0f;
    SHIFT_CONTROLLER* original = new SHIFT_CONTROLLER(&a, 3.0f, &first);
    SHIFT_CONTROLLER* clone = original->Clone(&b, &second);
    EXPECT_EQ(clone->GetRefs(), 2u);  // the new list's and the caller's
    EXPECT_EQ(original->GetRefs(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], clone);
    clone->Update(1.0f);
    EXPECT_EQ(b, 3.0f);
    EXPECT_EQ(a, 0.0f);
    // Drops the caller's reference; the second list still holds one until ReleaseAll.
    clone->Release();
    ReleaseAll(first);
    ReleaseAll(second);
}

TEST(ShiftController, RemoveTakesEveryEntryOutAndReleasesIt)
{
    CONTROLLER_LIST list;
    float a = 0.0f, b = 0.0f;
    SHIFT_CONTROLLER* kept = new SHIFT_CONTROLLER(&a, 1.0f, &list);
    SHIFT_CONTROLLER* removed = new SHIFT_CONTROLLER(&b, 1.0f, &list);
    // Two list entries plus the test's own reference give the 3 checked below.
    list.push_back(TakeRef(removed));  // the same controller entered twice
    removed->AddRef();                 // our own reference, to watch the count
    ASSERT_EQ(removed->GetRefs(), 3u);

    // Both list entries go, and each gives back its reference, leaving only the test's.
    removed->Remove();
    EXPECT_EQ(removed->GetRefs(), 1u);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], kept);
    removed->Release();

    // Held only by its list, a controller is destroyed by its own Remove.
    kept->Remove();
    EXPECT_TRUE(list.empty());
}

} // namespace
