// The rectangle, smart object, dummy, clip and 3D-sound items: kinds, blank instances and copies,
// resizing, drag permission, visiting, grouping, and the sound's file and play request.

#include <gtest/gtest.h>

#include <algorithm>

#include "SlideNodesLIB/Nodes/ClipNode.h"
#include "SlideNodesLIB/Nodes/DummyNode.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"
#include "SlideNodesLIB/Nodes/ProgramFlags.h"
#include "SlideNodesLIB/Nodes/RectangleNode.h"
#include "SlideNodesLIB/Nodes/SmartObjectNode.h"
#include "SlideNodesLIB/Nodes/Sound3DNode.h"
#include "support/LogCapture.h"
#include "support/NodeTestApp.h"
#include "support/PackageWriter.h"

namespace {

using GAME::NODE;
using GEOMETRY::V3;
using Log = std::vector<std::string>;

class SimpleItemsTest : public testing::Test {
protected:
    // One of each class, in the order of the table below.
    std::vector<REF_PTR<NODE>> MakeAll()
    {
        // The order matches the CASE tables of the tests: rectangle, smart object, dummy, clip,
        // sound. The sound's file need not exist, because a missing sound file is no error.
        return {app.Make<GAME::RECTANGLE_NODE>("r", 2.0f, 1.0f), app.Make<GAME::SMARTOBJECT_NODE>("o", 2.0f, 1.0f),
                app.Make<GAME::DUMMY_NODE>("d"), app.Make<GAME::CLIP_NODE>("c"),
                app.Make<GAME::SOUND3D_NODE>("s", "missing.wav")};
    }

    TESTS::NODE_TEST_APP app;
};

TEST_F(SimpleItemsTest, KindsBlankInstancesAndDragPermission)
{
    struct CASE {
        const char* Type;
        bool Drawing;
        bool Drags;
    };
    const CASE cases[] = {
        {"rectangle", true, true}, {"SmartObject", true, false}, {"Dummy", false, false},
        {"ClipObj", true, false},  {"Sound3D", false, false},
    };
    const std::vector<REF_PTR<NODE>> items = MakeAll();
    for (size_t i = 0; i < items.size(); ++i) {
        NODE* item = items[i].get();
        EXPECT_EQ(GAME::NodeTypeName(item->Type), cases[i].Type);
        EXPECT_EQ(GAME::IsDrawingNodeType(item->Type), cases[i].Drawing) << cases[i].Type;
        // Every item is asked to allow dragging; per the table only the rectangle takes it,
        // setting both flags.
        item->SetDragEnable(true);
        EXPECT_EQ(item->bDragEnabled, cases[i].Drags) << cases[i].Type;
        EXPECT_EQ(item->bDragInterest, cases[i].Drags) << cases[i].Type;

        REF_PTR<NODE> blank;
        // A blank instance has the source's type but is named "temp" with zero width and height,
        // whatever the source was.
        item->CreateInstance(blank);
        EXPECT_EQ(blank->GetName(), "temp");
        EXPECT_EQ(blank->Type, item->Type);
        EXPECT_EQ(blank->GetWidth(), 0.0f);
        EXPECT_EQ(blank->GetHeight(), 0.0f);
    }
}

TEST_F(SimpleItemsTest, CopiesKeepNameAndSize)
{
    for (const REF_PTR<NODE>& source : MakeAll()) {
        source->SetPosition(V3(1, 2, 3));
        REF_PTR<NODE> copy;
        source->CreateInstance(copy);
        // Even with "other" passed as names, the copy must end up with the source's name, size and
        // position.
        copy->CopyFrom(source.get(), nullptr, "other", "other");
        EXPECT_EQ(copy->GetName(), source->GetName());
        EXPECT_EQ(copy->GetWidth(), source->GetWidth());
        EXPECT_EQ(copy->GetHeight(), source->GetHeight());
        EXPECT_EQ(copy->GetPosition(), V3(1, 2, 3));
    }
}

TEST_F(SimpleItemsTest, ResizeByKeepsTinyChangesAndNeverGoesBelowZero)
{
    struct CASE {
        float Width, Height, Dw, Dh;
        float NewWidth, NewHeight;
    };
    // Worked rows: 2 x 1 by (0.5, -0.25) gives 2.5 x 0.75. A change of 0.000009 leaves 2 x 1
    // exactly. 2 x 1 by (-3, -1) would give -1 x 0 and is held at 0 x 0. From 0 x 0, a change of
    // 0.00002 is kept.
    const CASE cases[] = {
        {2, 1, 0.5f, -0.25f, 2.5f, 0.75f},
        {2, 1, 0.000009f, -0.000009f, 2, 1},
        {2, 1, -3, -1, 0, 0},
        {0, 0, 0.00002f, 4, 0.00002f, 4},
    };
    for (const CASE& c : cases) {
        REF_PTR<GAME::RECTANGLE_NODE> rectangle = app.Make<GAME::RECTANGLE_NODE>("r", c.Width, c.Height);
        REF_PTR<GAME::SMARTOBJECT_NODE> smart = app.Make<GAME::SMARTOBJECT_NODE>("o", c.Width, c.Height);
        rectangle->ResizeBy(c.Dw, c.Dh);
        smart->ResizeBy(c.Dw, c.Dh);
        EXPECT_EQ(rectangle->Width, c.NewWidth);
        EXPECT_EQ(rectangle->Height, c.NewHeight);
        EXPECT_EQ(smart->Width, c.NewWidth);
        EXPECT_EQ(smart->Height, c.NewHeight);
    }
}

// Each class calls its own visitor operation, which reaches VisitNode unless overridden.
TEST_F(SimpleItemsTest, EachClassVisitsThroughItsOwnOperation)
{
    // Only VisitNode and VisitClip are overridden, so every non-clip class lands in VisitNode and
    // shows as "node".
    struct VISITOR : GAME::NODE_VISITOR {
        void VisitNode(NODE* node) override { Seen.push_back("node " + node->GetName()); }
        void VisitClip(GAME::CLIP_NODE* node) override { Seen.push_back("clip " + node->GetName()); }
        Log Seen;
    } visitor;
    const std::vector<REF_PTR<NODE>> items = MakeAll();
    for (const REF_PTR<NODE>& item : items)
        item->AcceptSelf(visitor);
    EXPECT_EQ(visitor.Seen, (Log{"node r", "node o", "node d", "clip c", "node s"}));
    // AcceptSelf visits only the item itself. Accept on the clip, once the rectangle is linked
    // under it, visits the clip and then its child.
    items[3]->Link(items[0].get());
    visitor.Seen.clear();
    items[3]->Accept(visitor);
    EXPECT_EQ(visitor.Seen, (Log{"clip c", "node r"}));
}

// A dummy moves, turns and scales its children with it; its transparency does not fade them.
TEST_F(SimpleItemsTest, ADummyCarriesItsChildrenButDoesNotFadeThem)
{
    REF_PTR<GAME::DUMMY_NODE> group = app.Make<GAME::DUMMY_NODE>("group");
    REF_PTR<GAME::RECTANGLE_NODE> child = app.Make<GAME::RECTANGLE_NODE>("child", 1.0f, 1.0f);
    group->Link(child.get());
    child->SetPosition(V3(1, 0, 0));
    group->SetPosition(V3(0, 0, 5));
    // Traced: the child at (1, 0, 0) is scaled by 2 to (2, 0, 0), turned to (0, 0, -2), then moved
    // by the group's (0, 0, 5) to (0, 0, 3).
    group->SetRotation(V3(0, 1.5707963f, 0)); // +x turns to -z
    group->SetScale(V3(2, 2, 2));
    group->Transparency = 0.5f;
    app.UpdateFrame({group.get()});
    const V3 place = child->WorldMatrix.GetRow(3);
    EXPECT_NEAR(place.x, 0.0f, 1e-5f);
    EXPECT_NEAR(place.z, 3.0f, 1e-5f);
    GAME::LAYER_MAP layers;
    // Rendered at alpha 1: the group takes its own 0.5, while its child stays at 1.
    group->Render(1.0f, layers);
    EXPECT_EQ(child->Alpha, 1.0f);
    EXPECT_EQ(group->Alpha, 0.5f);
}

TEST_F(SimpleItemsTest, ASoundReadsItsFileThroughTheRootAndAMissingOneIsNoError)
{
    // The package holds only "sounds\\bell.wav", so the second sound's file is missing.
    app.OpenPackage(TESTS::PACKAGE_WRITER().Add("sounds\\bell.wav", "RIFF-bell"));
    TESTS::LOG_CAPTURE log;
    REF_PTR<GAME::SOUND3D_NODE> bell = app.Make<GAME::SOUND3D_NODE>("bell", "sounds\\bell.wav");
    REF_PTR<GAME::SOUND3D_NODE> missing = app.Make<GAME::SOUND3D_NODE>("missing", "sounds\\none.wav");
    EXPECT_EQ(bell->FileBytes, TESTS::BytesOf("RIFF-bell"));
    EXPECT_TRUE(missing->FileBytes.empty());
    EXPECT_EQ(log.Count("ERROR"), 0u);

    REF_PTR<NODE> copy;
    bell->CreateInstance(copy);
    // A blank instance carries neither a file name nor bytes; both come only from CopyFrom.
    auto* copied = static_cast<GAME::SOUND3D_NODE*>(copy.get());
    EXPECT_TRUE(copied->FileName.empty() && copied->FileBytes.empty());
    // A play request raised on the source before the copy must not carry over to the copy.
    bell->Play3DSound(2.0f);
    copied->CopyFrom(bell.get(), nullptr, "s", "s");
    EXPECT_EQ(copied->FileName, "sounds\\bell.wav");
    EXPECT_EQ(copied->FileBytes, TESTS::BytesOf("RIFF-bell"));
    EXPECT_FALSE(copied->bPlayRequested);
    EXPECT_FALSE(copied->PlayTask);
}

// The request stays raised for the given time after the last call; a time of 0 or sound switched
// off schedules nothing.
TEST_F(SimpleItemsTest, PlayRequestsLastTheirTimeAfterTheLatestCall)
{
    REF_PTR<GAME::SOUND3D_NODE> sound = app.Make<GAME::SOUND3D_NODE>("s", "none.wav");
    // Moves the application clock to `time` in steps of at most 0.05 s, updating the sound once
    // for each step. The 1e-9 margin ends the loop despite rounding in the summed steps.
    auto at = [&](double time) {
        while (app.Time < time - 1e-9) {
            const double step = std::min(0.05, time - app.Time);
            app.Advance(step);
            sound->Update(GEOMETRY::MATRIX::Identity, step, app.Time);
        }
        return sound->bPlayRequested;
    };
    sound->Play3DSound(0.0f);
    EXPECT_FALSE(sound->bPlayRequested || sound->PlayTask);
    // With sound switched off, even a time of 2 schedules nothing. Sound is switched back on
    // before the check, because the setting is shared by the whole program.
    GAME::SetSoundEnabled(false);
    sound->Play3DSound(2.0f);
    GAME::SetSoundEnabled(true);
    EXPECT_FALSE(sound->bPlayRequested || sound->PlayTask);

    // First call at time 0 for 2 s. The call at 1.0 moves the end to 3.0, so the request is still
    // up at 2.9 and down at 3.0, with the task and the change flag cleared.
    sound->Play3DSound(2.0f);
    EXPECT_TRUE(at(1.0));
    sound->Play3DSound(2.0f);
    EXPECT_TRUE(at(2.9));
    EXPECT_FALSE(at(3.0));
    EXPECT_FALSE(sound->PlayTask);
    EXPECT_FALSE(sound->bPlayRequestChanged);
    EXPECT_TRUE(sound->Tasks.empty()); // the play task is the item's own, not in its task list
}

} // namespace
