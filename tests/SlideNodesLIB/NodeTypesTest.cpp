// Item type names, the drawing-item rule and the statistics text.

#include <gtest/gtest.h>

#include "SlideNodesLIB/Nodes/NodeStatistics.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "support/FatalCapture.h"
#include "support/NodeTestApp.h"
#include "support/TestNodes.h"

namespace {

using GAME::NodeTypeName;

// The table's index is the type id, and names are compared exactly, case included.
TEST(NodeTypes, NamesOfEveryIdExactly)
{
    const char* const expected[] = {
        "Slide",       "SlidesRoot", "transitionobject",
        "Dummy",       "Image",      "ImageMask",
        "ImageExt",    "Video",      "Button",
        "Object3D",    "TouchPanel", "PaintPanel",
        "Sound3D",     "Number",     "Text",
        "ImageHTML",   "Line",       "Timeline",
        "Piechart",    "ClipObj",    "Solid",
        "Gradient",    "Picture",    "TextA",
        "TextEdit",    "TextEditA",  "Background",
        "Content",     "Controls",   "ClipWindow",
        "SmartObject", "rectangle",  "Quad",
    };
    // The loop covers every id from 0 to one below NODE_TYPE_COUNT.
    for (int32_t id = 0; id < GAME::NODE_TYPE_COUNT; ++id)
        EXPECT_EQ(NodeTypeName(id), expected[id]) << id;
}

TEST(NodeTypes, AnIdOutsideTheTableIsFatal)
{
    // -1 lies below the table, 33 is one past its last entry ("Quad" at 32), and 1000 is far out;
    // each must end in the same fatal assertion.
    for (int32_t id : {-1, 33, 1000})
        EXPECT_EQ(TESTS::ExpectFatal([id] { NodeTypeName(id); }), "Assertion failed (0)") << id;
}

// Items of every id are counted alive; only the non-drawing ids stay out of the drawing count.
TEST(NodeTypes, StatisticsCountDrawingItemsByTypeId)
{
    TESTS::NODE_TEST_APP app;
    const GAME::NODE_STATISTICS& statistics = GAME::NODE_STATISTICS::Get();
    {
        // The items live only in this block: leaving it releases them, so both counts below must
        // fall back to 0.
        std::vector<REF_PTR<TESTS::TEST_NODE>> items;
        for (int32_t id = 0; id < GAME::NODE_TYPE_COUNT; ++id)
            items.emplace_back(new TESTS::TEST_NODE("n", id, &app));
        EXPECT_EQ(statistics.Items, 33);
        // 33 ids minus the 6 non-drawing ones (Slide, SlidesRoot, Dummy, TouchPanel, Sound3D,
        // Background) gives 27.
        EXPECT_EQ(statistics.DrawingItems, 27); // all but 0, 1, 3, 10, 12, 26
        for (int32_t id : {0, 1, 3, 10, 12, 26})
            EXPECT_FALSE(GAME::IsDrawingNodeType(id)) << id;
        for (int32_t id : {19, 27, 28, 30, 31})
            EXPECT_TRUE(GAME::IsDrawingNodeType(id)) << id;
    }
    EXPECT_EQ(statistics.Items, 0);
    EXPECT_EQ(statistics.DrawingItems, 0);
}

TEST(NodeStatistics, Texts)
{
    struct CASE {
        int32_t Drawing, Drawn;
        const char16_t* Text;
    };
    // For example, 11 drawing and 5 drawn reads 5/10 at 50%; with no drawing items the percent is
    // a bare "0%".
    const CASE cases[] = {
        {11, 5, u"visible items: 5/10 (50.000%)"}, {1, 1, u"visible items: 1/1 (100.000%)"},
        {1, 0, u"visible items: 0/1 (100.000%)"},  {0, 0, u"visible items: 0/0 (0%)"},
        {4, 1, u"visible items: 1/3 (33.333%)"},
    };
    // A local object, not the counting singleton, so the values set here touch no live counts.
    GAME::NODE_STATISTICS statistics;
    for (const CASE& c : cases) {
        statistics.DrawingItems = c.Drawing;
        statistics.DrawnItems = c.Drawn;
        EXPECT_EQ(statistics.GetText(), c.Text) << c.Drawing << " " << c.Drawn;
        // GetText also leaves its result in Text.
        EXPECT_EQ(statistics.Text, c.Text);
    }
}

} // namespace
