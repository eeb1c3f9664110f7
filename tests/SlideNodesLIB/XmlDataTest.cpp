// The scripts' XML tables, trees and documents, read from a generated package: keys, cells and
// their extremes, trees and their channels, document paths, damaged and hostile files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SlideNodesLIB/Manager/XmlData.h"
#include "SlideNodesLIB/Manager/XmlSafety.h"
#include "TextDbTesting.h"
#include "support/LogCapture.h"
#include "support/PackageWriter.h"
#include "support/TempFolder.h"
#include "vfs/Root.h"

namespace {

using testing::HasSubstr;

// The float limits that the extreme getters fall back on; the checks below show which one each
// getter gives for a table with no rows and for one whose cells are all negative.
constexpr float kSmallestNormal = 1.1754944e-38f;
constexpr float kLargest = 3.4028235e38f;

// Each test gets its own temporary folder, file root and data set. Open may be called again
// partway through a test, and the loads after it read the newer package, which the reload checks
// rely on.
class XmlDataTest : public testing::Test {
protected:
    void Open(TESTS::PACKAGE_WRITER& package)
    {
        // The same path every time, so a second Open overwrites the package file; what was loaded
        // earlier is already held in data.
        const std::string path = temp.Path() + "/show.qsx";
        package.Save(path);
        root.OpenPackage(path);
    }

    // Declared first so that, with members destroyed in reverse order, Xerces shuts down only
    // after data and its documents are gone.
    XML::XML_PLATFORM_SCOPE platform; // outlives the data's documents
    TESTS::TEMP_FOLDER temp;
    VFS::ROOT root;
    GAME::XML_DATA data;
};

TEST_F(XmlDataTest, TablesKeepTheirCellsExtremesAndConcatenatedKeys)
{
    TESTS::PACKAGE_WRITER package;
    package.Add("data.xml", "<tables><table name=\"other\"><row><col>99</col></row></table>"
                            "<table name=\"ab\"><col>stray</col>"
                            "<row><col>AT&amp;T</col><col>-2.5</col><col></col><col>7</col></row>"
                            "<row><col>1e3</col></row></table></tables>");
    package.Add("neg.xml", "<t><table name=\"n\"><row><col>-1</col><col>-4</col></row></table></t>");
    Open(package);
    // Only table "ab" is taken from the file, and "other", in the same file, stays unloaded. The
    // stray col outside any row adds no cell, since column 0 of row 0 is AT&T.
    data.LoadTable(root, "data.xml", "ab");
    EXPECT_EQ(data.GetTableRowsCount("data.xml", "ab"), 2);
    EXPECT_EQ(data.GetTableColumsCount("data.xml", "ab"), 3); // the empty col adds no cell
    std::string text;
    ASSERT_TRUE(data.GetTableStringData("data.xml", "ab", 0, 0, text));
    EXPECT_EQ(text, "AT&T"); // one cell of the pieces
    // The same record under another split of the key.
    EXPECT_TRUE(data.GetTableStringData("data.xmla", "b", 0, 2, text));
    EXPECT_EQ(text, "7");
    // The second row's only cell, 1e3, reads as a number in exponent form: 1000.
    EXPECT_FLOAT_EQ(data.GetTableNumberData("data.xml", "ab", 1, 0), 1000.0f);
    // A non-numeric cell counts as 0 among the extremes.
    EXPECT_FLOAT_EQ(data.GetTableNumberMinData("data.xml", "ab"), -2.5f);
    // Traced: the cells AT&T (counted as 0), -2.5, 7 and 1000 give a minimum of -2.5 and a maximum
    // of 1000.
    EXPECT_FLOAT_EQ(data.GetTableNumberMaxData("data.xml", "ab"), 1000.0f);

    struct MISSING {
        const char* Table;
        int32_t Row, Column;
    };
    // Column 3 lies past the three cells of row 0, row 2 lies past the two rows, negative indices
    // come before the first, and "other" was never loaded; each gives false and the number 0.
    for (const MISSING& missing : {MISSING{"ab", 0, 3}, MISSING{"ab", 2, 0}, MISSING{"ab", -1, 0}, MISSING{"ab", 0, -1},
                                   MISSING{"other", 0, 0}}) {
        EXPECT_FALSE(data.GetTableStringData("data.xml", missing.Table, missing.Row, missing.Column, text))
            << missing.Table << " " << missing.Row << " " << missing.Column;
        EXPECT_EQ(data.GetTableNumberData("data.xml", missing.Table, missing.Row, missing.Column), 0.0f);
    }
    EXPECT_EQ(data.GetTableRowsCount("data.xml", "other"), 0);
    // A table that was never loaded answers its minimum with the smallest normal float and its
    // maximum with the largest.
    EXPECT_EQ(data.GetTableNumberMinData("data.xml", "other"), kSmallestNormal);
    EXPECT_EQ(data.GetTableNumberMaxData("data.xml", "other"), kLargest);

    data.LoadTable(root, "neg.xml", "n");
    // The cells are -1 and -4, and neither rises above the smallest normal float, so the maximum
    // stays at that value while the minimum follows the cells down to -4.
    EXPECT_EQ(data.GetTableNumberMaxData("neg.xml", "n"), kSmallestNormal);
    EXPECT_FLOAT_EQ(data.GetTableNumberMinData("neg.xml", "n"), -4.0f);

    // A reload empties the rows and keeps the extremes.
    TESTS::PACKAGE_WRITER changed;
    changed.Add("data.xml", "<tables><table name=\"ab\"><row><col>3</col></row></table></tables>");
    Open(changed);
    data.LoadTable(root, "data.xml", "ab");
    EXPECT_EQ(data.GetTableRowsCount("data.xml", "ab"), 1);
    // The new file's only cell is 3, so -2.5 and 1000 can only have come from the first load.
    EXPECT_FLOAT_EQ(data.GetTableNumberMinData("data.xml", "ab"), -2.5f);
    EXPECT_FLOAT_EQ(data.GetTableNumberMaxData("data.xml", "ab"), 1000.0f);
    data.UnloadTable("data.xml", "ab");
    // A second unload of the same table is expected to pass quietly; afterwards the table has no
    // rows.
    data.UnloadTable("data.xml", "ab");
    EXPECT_EQ(data.GetTableRowsCount("data.xml", "ab"), 0);
}

TEST_F(XmlDataTest, TreesNameTheirNodesInDocumentOrder)
{
    TESTS::PACKAGE_WRITER package;
    package.Add("tree.xml", "<trees><tree name=\"t\"><data>outside</data>"
                            "<node><data>root &amp; more</data><data channel=\"2\">two</data>"
                            "<children><node><data channel=\"99999999999\">far</data></node>"
                            "<node><node/></node></children></node>"
                            "<node><data>second top</data><node/></node>"
                            "</tree><tree name=\"u\"><node/></tree></trees>");
    Open(package);
    TESTS::LOG_CAPTURE log;
    // The data element directly under tree "t" lies outside every node and is not read. Nodes are
    // named "0" to "3" in document order, depth first, and the node inside children counts as a
    // child of node "0".
    data.LoadTree(root, "tree.xml", "t");
    // Channel 99999999999 is over the limit: the log line names the bound, and the data lands on
    // channel 4095, as checked below.
    EXPECT_THAT(log.Text(), HasSubstr("data channel above 4095"));
    EXPECT_EQ(data.GetTreeNodeData("tree.xml", "t", "0"), "root & more");
    // Data without a channel attribute answers the three-argument call, while channel 1 was never
    // written and gives "".
    EXPECT_EQ(data.GetTreeNodeData("tree.xml", "t", "0", 1), "");
    EXPECT_EQ(data.GetTreeNodeData("tree.xml", "t", "0", 2), "two");
    EXPECT_EQ(data.GetTreeNodeData("tree.xml", "t", "1", 4095), "far");
    EXPECT_EQ(data.GetTreeNodeData("tree.xml", "t", "2"), ""); // one empty channel without data
    EXPECT_EQ(data.GetTreeNodeChildrenCount("tree.xml", "t", "0"), 2);
    EXPECT_EQ(data.GetTreeNodeChildName("tree.xml", "t", "0", 1), "2");
    // Index 2 lies past node "0"'s two children, "1" and "2", so it gives "".
    EXPECT_EQ(data.GetTreeNodeChildName("tree.xml", "t", "0", 2), "");
    EXPECT_EQ(data.GetTreeNodeParentName("tree.xml", "t", "3"), "2");
    EXPECT_EQ(data.GetTreeNodeParentName("tree.xml", "t", "0"), "");
    // Node "3" sits in "2", which sits in the top node "0", so its depth is 2 and a top node's
    // depth is 0.
    EXPECT_EQ(data.GetTreeNodeDeep("tree.xml", "t", "3"), 2);
    // The second top-level node is skipped with its content.
    EXPECT_EQ(data.GetTreeNodeChildrenCount("tree.xml", "t", "4"), 0);
    EXPECT_EQ(data.GetTreeNodeData("tree.xml", "t", "4"), "");
    // Only tree "t" was loaded, yet tree "u" answers 0 all the same.
    EXPECT_EQ(data.GetTreeNodeDeep("tree.xml", "u", "0"), 0);

    data.LoadTree(root, "tree.xml", "t");
    EXPECT_EQ(data.GetTreeNodeData("tree.xml", "t", "0"), "root & more");
    EXPECT_EQ(data.GetTreeNodeChildName("tree.xml", "t", "2", 0), "3");
    data.UnloadTree("tree.xml", "t");
    // After the unload, the tree's queries fall back to 0.
    EXPECT_EQ(data.GetTreeNodeChildrenCount("tree.xml", "t", "0"), 0);
}

TEST_F(XmlDataTest, DocumentsAnswerPathsOfElementNames)
{
    TESTS::PACKAGE_WRITER package;
    package.Add("books.xml", "<shelf><title>Shelf</title><book><title>First <b>bold</b></title></book>"
                             "<book><title>Second</title></book></shelf>");
    package.Add("other.xml", "<shelf><book><title>Other</title></book></shelf>");
    Open(package);
    data.LoadXML(root, "books.xml");
    // The title's text includes the text of its b child, so the mixed content reads as "First
    // bold"; the first book's title is the one found.
    EXPECT_EQ(data.GetXMLStringData("books.xml", GAME::XML_DATA::SplitXmlPath("book/title")), "First bold");
    EXPECT_EQ(data.GetXMLStringData("books.xml", GAME::XML_DATA::SplitXmlPath("shelf/title")), "Shelf");
    // A path may start at the root element, below it, or at the DOM document node named #document;
    // a lone "title" and a path with an unknown first step find nothing.
    EXPECT_EQ(data.GetXMLStringData("books.xml", GAME::XML_DATA::SplitXmlPath("title")), "");
    EXPECT_EQ(data.GetXMLStringData("books.xml", GAME::XML_DATA::SplitXmlPath("x/shelf/book/title")), "");
    EXPECT_EQ(data.GetXMLStringData("books.xml", GAME::XML_DATA::SplitXmlPath("#document/shelf/book/title")),
              "First bold");
    // A name that was never loaded answers "".
    EXPECT_EQ(data.GetXMLStringData("absent.xml", GAME::XML_DATA::SplitXmlPath("book/title")), "");

    // A second load of the name keeps the first document, whatever the file holds now.
    TESTS::PACKAGE_WRITER changed;
    changed.Add("books.xml", "<shelf><book><title>Changed</title></book></shelf>");
    Open(changed);
    data.LoadXML(root, "books.xml");
    EXPECT_EQ(data.GetXMLStringData("books.xml", GAME::XML_DATA::SplitXmlPath("book/title")), "First bold");
    // Unloading a name that was never loaded is expected to pass quietly.
    data.UnloadXML("never.xml");
    data.UnloadXML("books.xml");
    // After the unload, the same name reads the changed package.
    data.LoadXML(root, "books.xml");
    EXPECT_EQ(data.GetXMLStringData("books.xml", GAME::XML_DATA::SplitXmlPath("book/title")), "Changed");
    // A missing file is held without a document element.
    data.LoadXML(root, "missing.xml");
    EXPECT_EQ(data.GetXMLStringData("missing.xml", GAME::XML_DATA::SplitXmlPath("book/title")), "");
}

TEST_F(XmlDataTest, DamagedAndHostileFilesEndTheirLoadWithOneLine)
{
    // The secret file lies in the temporary folder, outside the package; entity.xml and dtd.xml
    // point at it with a file URL.
    const std::string secret = temp.WriteFile("secret.txt", "SECRET");
    // Beside the package: the package lists no entry of size 0.
    temp.WriteFile("empty.xml", "");
    TESTS::PACKAGE_WRITER package;
    package.Add("broken.xml", "<tables><table name=\"a\"><row><col>1</col><col>2");
    package.Add("good.xml", "<tables><table name=\"a\"><row><col>5</col></row></table></tables>");
    package.Add("entity.xml", "<?xml version=\"1.0\"?><!DOCTYPE t [<!ENTITY s SYSTEM \"file://" + secret +
                                  "\">]><t><table name=\"a\"><row><col>a&s;b</col></row></table></t>");
    package.Add("dtd.xml", "<?xml version=\"1.0\"?><!DOCTYPE t SYSTEM \"file://" + secret +
                               "\"><t><table name=\"a\"><row><col>x</col></row></table></t>");
    std::string bomb = TEXTDB_TESTS::NestedEntityXml();
    // The text table's body, from that element to the end, is swapped for a table whose one cell
    // refers to the same entity e9, so the table reader meets the entities that the text reader's
    // test uses.
    bomb.replace(bomb.find("<Texts><String ID=\"1\">&e9;</String></Texts>"), std::string::npos,
                 "<Texts><table name=\"a\"><row><col>&e9;</col></row></table></Texts>\n");
    package.Add("bomb.xml", bomb);
    Open(package);

    enum LOAD { TABLE, TREE, DOCUMENT };
    struct CASE {
        LOAD Load;
        const char* File;
        const char* Logged; // empty: loads without a line
        int32_t Cells;      // of table "a" after a table load
    };
    const char* const missing = "xml: missing.xml could not be read: the file is missing\n";
    const char* const emptyStructure =
        "xml: empty.xml could not be read: invalid document structure (line 1, column 1)\n";
    const char* const noName = "xml: (no file name given) could not be read: the file is missing\n";
    // The cases run in order on one data set, so each load sees what earlier ones left; good.xml,
    // coming right after broken.xml, shows that a failed load does not stop the next one.
    const CASE cases[] = {
        {TABLE, "broken.xml", "xml: broken.xml could not be read: ", 0}, // what was read goes
        {TABLE, "missing.xml", missing, 0},
        {TREE, "missing.xml", missing, 0},
        {DOCUMENT, "missing.xml", missing, 0},
        // A script that names no file (a missing argument reads as "").
        {TABLE, "", noName, 0},
        {TREE, "", noName, 0},
        {DOCUMENT, "", noName, 0},
        // An empty file is there: its structure is what is wrong.
        {TABLE, "empty.xml", emptyStructure, 0},
        {TREE, "empty.xml", emptyStructure, 0},
        {DOCUMENT, "empty.xml", "", 0},
        {TABLE, "good.xml", "", 1}, // the load after a broken one works
        {TABLE, "entity.xml", "", 1},
        {TABLE, "dtd.xml", "", 1},
        {TABLE, "bomb.xml", "xml: bomb.xml could not be read: ", 0},
    };
    for (const CASE& c : cases) {
        // Document loads carry only the file name in the trace.
        SCOPED_TRACE(std::string(c.File) + (c.Load == TABLE ? " as a table" : c.Load == TREE ? " as a tree" : ""));
        TESTS::LOG_CAPTURE log;
        if (c.Load == TABLE)
            data.LoadTable(root, c.File, "a");
        else if (c.Load == TREE)
            data.LoadTree(root, c.File, "a");
        else
            data.LoadXML(root, c.File);
        if (*c.Logged) {
            EXPECT_THAT(log.Text(), HasSubstr(c.Logged));
            // A single newline in the whole capture means the failed load wrote exactly one line.
            EXPECT_EQ(log.Count("\n"), 1u) << log.Text();
        } else {
            EXPECT_EQ(log.Text(), "");
        }
        // Tree and document loads create no table "a", so their files answer 0 cells, and a failed
        // table load answers 0 as well.
        EXPECT_EQ(data.GetTableColumsCount(c.File, "a"), c.Cells);
    }
    std::string text;
    ASSERT_TRUE(data.GetTableStringData("entity.xml", "a", 0, 0, text));
    // The external entity s added nothing between "a" and "b", and the referenced file's text
    // never reaches the cell.
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(text.find("SECRET"), std::string::npos);
    // The external DTD that dtd.xml names does not stop the load; its table still reads.
    EXPECT_TRUE(data.GetTableStringData("dtd.xml", "a", 0, 0, text));
}

} // namespace
