// The slide manager's font cache and its Xerces start-up, on the item harness.
#include <gtest/gtest.h>

#include <xercesc/util/PlatformUtils.hpp>

#include <memory>

#include "FontTesting.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "SlideNodesLIB/Manager/XmlData.h"
#include "support/NodeTestApp.h"
#include "support/PackageWriter.h"
#include "support/TempFolder.h"
#include "vfs/Root.h"

namespace FONT_TESTS {
namespace {

class FontCacheTest : public FontSystemTest {
protected:
    void SetUp() override
    {
        FontSystemTest::SetUp();
        UseFontFolders({"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation2"});
        FONTSYSTEM::Init();
        App = std::make_unique<TESTS::NODE_TEST_APP>();
    }
    void TearDown() override
    {
        App.reset();
        FontSystemTest::TearDown();
    }

    std::unique_ptr<TESTS::NODE_TEST_APP> App;
};

// One font per family, style, two settings and size (within 1e-5); the cache keeps it until
// Deinitialize, after which the same request builds a new font.
TEST_F(FontCacheTest, GetFontSharesOneFontPerRequest)
{
    GAME::SLIDEMANAGER& manager = App->Manager;
    GAME::FONT* arial = manager.GetFont("Arial", "Regular", 0, 0, 30.0f);
    ASSERT_NE(arial, nullptr);
    EXPECT_EQ(arial->GetSource(), kLiberationSansRegular);
    EXPECT_EQ(manager.GetFont("Arial", "Regular", 0, 0, 30.000001f), arial);

    struct CASE {
        const char* family;
        const char* style;
        int setting1;
        int setting2;
        float size;
    };
    const CASE others[] = {
        {"Arial", "Bold", 0, 0, 30.0f},    {"DejaVu Sans", "Regular", 0, 0, 30.0f}, {"Arial", "Regular", 1, 0, 30.0f},
        {"Arial", "Regular", 0, 1, 30.0f}, {"Arial", "Regular", 0, 0, 30.1f},
    };
    for (const CASE& c : others) {
        GAME::FONT* font = manager.GetFont(c.family, c.style, c.setting1, c.setting2, c.size);
        EXPECT_NE(font, arial) << c.family << " " << c.style << " " << c.setting1 << c.setting2 << " " << c.size;
        EXPECT_EQ(manager.GetFont(c.family, c.style, c.setting1, c.setting2, c.size), font);
    }
    // Any non-zero setting is the same flag.
    EXPECT_EQ(manager.GetFont("Arial", "Regular", 7, 0, 30.0f), manager.GetFont("Arial", "Regular", 1, 0, 30.0f));
    EXPECT_EQ(manager.FontCache.size(), 6u);

    REF_PTR<GAME::FONT> held(arial);
    manager.Deinitialize();
    EXPECT_TRUE(manager.FontCache.empty());
    EXPECT_EQ(held->GetRefs(), 1u);
    EXPECT_NE(manager.GetFont("Arial", "Regular", 0, 0, 30.0f), held.get());
}

bool XercesRuns()
{
    return xercesc::XMLPlatformUtils::fgMemoryManager != nullptr;
}

// Xerces starts with Initialize and stops when the manager goes; Deinitialize keeps it for
// the XML state, which outlives it, and a second Initialize starts nothing more.
TEST(SlideManagerXml, XercesRunsFromInitializeUntilTheManagerGoes)
{
    ASSERT_FALSE(XercesRuns());
    {
        TESTS::NODE_TEST_APP app;
        EXPECT_FALSE(XercesRuns());
        ASSERT_TRUE(app.StartShow(64, 64));
        EXPECT_TRUE(XercesRuns());
        app.Manager.Deinitialize();
        EXPECT_TRUE(XercesRuns());
        app.Manager.Initialize();
        // A table loaded meanwhile starts and stops its own scope inside the manager's.
        std::vector<uint8_t> table;
        for (const char c : std::string("<t><String ID=\"1\">one</String></t>"))
            table.push_back(uint8_t(c));
        EXPECT_TRUE(app.Manager.TextTables.LoadFile("text/default.xml", table));
        EXPECT_TRUE(XercesRuns());
        EXPECT_EQ(app.Manager.TextTables.GetString(1), u"one");
    }
    EXPECT_FALSE(XercesRuns());
}

// The video-settings script runs before the show starts the manager: the data it loads starts
// Xerces for as long as the data is kept.
TEST(SlideManagerXml, DataLoadedBeforeInitializeRunsXercesWhileItIsKept)
{
    ASSERT_FALSE(XercesRuns());
    TESTS::TEMP_FOLDER temp;
    TESTS::PACKAGE_WRITER package;
    package.Add("doc.xml", "<doc><v>7</v></doc>");
    package.Add("table.xml", "<t><table name=\"a\"><row><col>1</col></row></table></t>");
    package.Add("tree.xml", "<t><tree name=\"a\"><node><data>r</data></node></tree></t>");
    package.Save(temp / "show.qsx");
    VFS::ROOT root;
    root.OpenPackage(temp / "show.qsx");
    {
        TESTS::NODE_TEST_APP app;
        GAME::XML_DATA& data = app.Manager.XmlData;
        data.LoadTable(root, "table.xml", "a");
        data.LoadTree(root, "tree.xml", "a");
        data.LoadXML(root, "doc.xml");
        EXPECT_TRUE(XercesRuns());
        EXPECT_EQ(data.GetTableRowsCount("table.xml", "a"), 1);
        EXPECT_EQ(data.GetTreeNodeData("tree.xml", "a", "0"), "r");
        EXPECT_EQ(data.GetXMLStringData("doc.xml", GAME::XML_DATA::SplitXmlPath("doc/v")), "7");
    }
    EXPECT_FALSE(XercesRuns());
}

} // namespace
} // namespace FONT_TESTS
