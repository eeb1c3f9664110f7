// The data table, tree, XML and user-data functions, run as Lua text over generated XML files in
// a package and beside it.
#include <gtest/gtest.h>

#include "ScriptShow.h"
#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Manager/XmlSafety.h"

namespace {

// Table 't' follows another table, so it is found by name rather than by position. Its rows differ
// in length: row 0 has three cols, row 1 has five (including the text "x" and -8.5), and row 2
// holds an empty col. Table 'negative' holds only values below zero.
const char kTables[] = "<tables>"
                       "<table name='other'><row><col>100</col></row></table>"
                       "<table name='t'>"
                       "<row><col>1</col><col>2</col><col>3</col></row>"
                       "<row><col>4</col><col>x</col><col>6</col><col>7</col><col>-8.5</col></row>"
                       "<row><col>1</col><col></col><col>3</col></row>"
                       "</table>"
                       "<table name='negative'><row><col>-5</col><col>-2</col></row></table>"
                       "</tables>";

// Nodes are named by their index in document order: the root is "0", its children are "1" and "2".
// The root holds an untagged data entry and one on channel 1, and node "2" holds no data at all.
const char kTrees[] = "<trees><tree name='tr'><node><data channel='1'>one</data><data>zero</data>"
                      "<children><node><data>first</data></node><node/></children></node></tree></trees>";

// A title sits directly under root, another under other, and two under doc. The first title under
// doc mixes its own text with a child element's text.
const char kDocument[] = "<root><title>top</title><other><title>no</title></other>"
                         "<doc><title>first <b>bold</b></title><title>second</title></doc></root>";

// Each test gets a package holding the three data files and a slide script whose CreateSlide does
// nothing.
class DataFunctions : public testing::Test {
protected:
    // Package paths use single backslashes here, while the Lua text in the tests must double them
    // to produce the same path.
    DataFunctions()
        : script({{"data\\tables.xml", kTables},
                  {"data\\trees.xml", kTrees},
                  {"data\\doc.xml", kDocument},
                  {"scripts\\slides\\S.lua", "function CreateSlide(name) end"}})
    {
    }
    // A failing ASSERT returns only from this helper, so the calling test goes on and its later
    // expectations still report.
    void Run(const std::string& text) { ASSERT_EQ(script.Run(text), "") << text; }
    // Reads a global of the script's state as a number; String does the same as text.
    double Number(const char* name) { return script.Number(name); }
    std::string String(const char* name) { return script.String(name); }

    // Xerces runs while the manager holds documents, as the started show has it.
    XML::XML_PLATFORM_SCOPE xerces;
    // Declared after xerces, so it is built after Xerces starts and destroyed before Xerces ends.
    // Swapping the two members would release the manager's documents after Xerces is gone.
    TESTS::SCRIPT_TEST_STATE script;
};

// Nothing loaded and nothing found: the fixed defaults, nil for a table string; the registries,
// the common user data and the loaded data stay as they were.
TEST_F(DataFunctions, MissingDataAndItemsGiveTheirDefaults)
{
    // Slide 'S' exists but item 'missing' does not, so the user-data calls reach the item lookup
    // and fail there.
    Run("CreateSlideR('S', 0, 0, 0)");
    // Each entry gives a Lua call, the number of values it returns and their expected list. The
    // min and max defaults are the smallest positive normal and the largest finite
    // single-precision values, written exactly.
    TESTS::ExpectDefaults(script, {
                                      {"GetTableRowsCount('data\\\\tables.xml', 't')", 1, "{0}"},
                                      {"GetTableColumsCount('data\\\\tables.xml', 't')", 1, "{0}"},
                                      {"GetTableNumberData('data\\\\tables.xml', 't', 0, 0)", 1, "{0}"},
                                      {"GetTableStringData('data\\\\tables.xml', 't', 0, 0)", 1, "{nil}"},
                                      {"GetTableNumberMinData('data\\\\tables.xml', 't')", 1, "{2^-126}"},
                                      {"GetTableNumberMaxData('data\\\\tables.xml', 't')", 1, "{(2 - 2^-23) * 2^127}"},
                                      {"GetTreeNodeData('data\\\\trees.xml', 'tr', '0')", 1, "{''}"},
                                      {"GetTreeNodeParentName('data\\\\trees.xml', 'tr', '1')", 1, "{''}"},
                                      {"GetTreeNodeChildName('data\\\\trees.xml', 'tr', '0', 0)", 1, "{''}"},
                                      {"GetTreeNodeChildrenCount('data\\\\trees.xml', 'tr', '0')", 1, "{0}"},
                                      {"GetTreeNodeDeep('data\\\\trees.xml', 'tr', '1')", 1, "{0}"},
                                      {"GetXMLStringData('data\\\\doc.xml', 'doc/title')", 1, "{''}"},
                                      {"GetCommonUserData('never')", 1, "{''}"},
                                      {"GetUserData('S', 'missing', 'k')", 1, "{''}"},
                                      {"GetUserDataString('S', 'missing', 'k')", 1, "{''}"},
                                      {"GetUserDataNumber('S', 'missing', 'k')", 1, "{0}"},
                                      {"GetUserDataBoolean('S', 'missing', 'k')", 1, "{false}"},
                                      {"GetUserDataColor('S', 'missing', 'k')", 3, "{0, 0, 0}"},
                                      {"GetSlideUserData('missing', 'k')", 1, "{''}"},
                                      {"GetSlideUserDataString('missing', 'k')", 1, "{''}"},
                                      {"GetSlideUserDataNumber('missing', 'k')", 1, "{0}"},
                                      {"GetSlideUserDataBoolean('missing', 'k')", 1, "{false}"},
                                      {"GetSlideUserDataColor('missing', 'k')", 3, "{0, 0, 0}"},
                                      {"AddUserData('S', 'missing', 'k', 'v')", 0, "{}"},
                                      {"AddSlideUserData('missing', 'k', 'v')", 0, "{}"},
                                      {"LoadXLSTable('data\\\\tables.xml', 't', 1, 2, 3, 4, 5)", 0, "{}"},
                                      {"ReloadXLSTable('data\\\\tables.xml', 't', 1, 2, 3, 4, 5)", 0, "{}"},
                                      {"UnloadTable('data\\\\tables.xml', 't')", 0, "{}"},
                                      {"UnloadTree('data\\\\trees.xml', 'tr')", 0, "{}"},
                                      {"UnloadXML('data\\\\doc.xml')", 0, "{}"},
                                      {"LoadTable('data\\\\tables.xml', 'nosuch')", 0, "{}"},
                                  });
    // Every call above, including LoadTable on a table name the file lacks and the XLS loads, must
    // leave the loaded data empty.
    GAME::SLIDEMANAGER& manager = script.app.SlideManager;
    EXPECT_TRUE(manager.XmlData.Tables.empty());
    EXPECT_TRUE(manager.XmlData.Trees.empty());
    EXPECT_TRUE(manager.XmlData.Documents.empty());
    // AddUserData on a missing item must not add anything under "SS".
    EXPECT_TRUE(manager.Registries.Items().at("SS")->UserData.empty());
}

// Rows of different lengths, a cell without text, indices compared unsigned, the extremes.
TEST_F(DataFunctions, TablesByRowAndCell)
{
    // Trace: 3 rows, and cols is taken from row 0. Row 1 col 4 is -8.5, and row 1 col 1 is "x",
    // which reads as number 0. Row -1 compares as a huge unsigned index, so it is past the end
    // like row 3. In row 2 the empty col is dropped, so col 1 is "3" and col 2 is absent. The
    // string '1' selects row 1.
    Run("LoadTable('data\\\\tables.xml', 't') f, t = 'data\\\\tables.xml', 't' "
        "rows, cols = GetTableRowsCount(f, t), GetTableColumsCount(f, t) "
        "fifth, text = GetTableNumberData(f, t, 1, 4), GetTableStringData(f, t, 1, 1) "
        "noNumber, minusRow, pastRow = GetTableNumberData(f, t, 1, 1), GetTableStringData(f, t, -1, 0), "
        "GetTableStringData(f, t, 3, 0) third, short = GetTableStringData(f, t, 2, 1), GetTableStringData(f, t, 2, 2) "
        "low, high = GetTableNumberMinData(f, t), GetTableNumberMaxData(f, t) "
        "LoadTable(f, 'negative') nlow, nhigh = GetTableNumberMinData(f, 'negative'), "
        "GetTableNumberMaxData(f, 'negative') numericRow = GetTableNumberData(f, t, '1', 0)");
    EXPECT_EQ(Number("rows"), 3);
    EXPECT_EQ(Number("cols"), 3) << "row 0 only";
    EXPECT_EQ(Number("fifth"), -8.5);
    EXPECT_EQ(String("text"), "x");
    EXPECT_EQ(Number("noNumber"), 0);
    // Checked in Lua so a nil result is told apart from empty text.
    ASSERT_EQ(script.Run("assert(minusRow == nil and pastRow == nil and short == nil)"), "");
    EXPECT_EQ(String("third"), "3") << "an empty col adds no cell";
    EXPECT_EQ(Number("low"), -8.5);
    EXPECT_EQ(Number("high"), 7);
    EXPECT_EQ(Number("nlow"), -5);
    // Every value in 'negative' is below the starting maximum, so the maximum stays at its start.
    // The float cast makes the expectation match that single-precision start exactly.
    EXPECT_EQ(Number("nhigh"), double(1.17549435e-38f)) << "the largest starts at the smallest positive value";
    EXPECT_EQ(Number("numericRow"), 4);

    // Unloading 't' must not touch 'negative', which was reloaded in place and still has one row.
    Run("ReloadTable(f, 'negative') UnloadTable(f, t) gone = GetTableRowsCount(f, t) "
        "kept = GetTableRowsCount(f, 'negative')");
    EXPECT_EQ(Number("gone"), 0);
    EXPECT_EQ(Number("kept"), 1);
}

// Data files come from the package or beside it, never from above the presentation's folder, and
// an external entity in one brings nothing in.
TEST_F(DataFunctions, FilesStayInsideThePresentation)
{
    // One copy of the file is written above the show folder and one beside it. The entity file's
    // DOCTYPE points its entity at secret.txt in the same folder.
    const std::string table = "<tables><table name='t'><row><col>1</col></row></table></tables>";
    script.folder.WriteFile("t.xml", table);
    script.folder.WriteFile("show/beside.xml", table);
    script.folder.WriteFile("show/secret.txt", "SECRET");
    script.folder.WriteFile("show/entity.xml", "<!DOCTYPE tables [<!ENTITY ext SYSTEM 'secret.txt'>]>"
                                               "<tables><table name='t'><row><col>&ext;</col><col>2</col></row>"
                                               "</table></tables>");
    // '../t.xml' climbs out of the show folder and must load nothing, while 'beside.xml' loads its
    // one row.
    Run("LoadTable('../t.xml', 't') above = GetTableRowsCount('../t.xml', 't') "
        "LoadTable('beside.xml', 't') beside = GetTableRowsCount('beside.xml', 't') "
        "LoadTable('entity.xml', 't') a, b = GetTableStringData('entity.xml', 't', 0, 0), "
        "GetTableStringData('entity.xml', 't', 0, 1)");
    EXPECT_EQ(Number("above"), 0);
    EXPECT_EQ(Number("beside"), 1);
    // Neither cell may carry the secret text, whatever the parser does with the entity.
    EXPECT_EQ(script.String("a").find("SECRET"), std::string::npos);
    EXPECT_EQ(script.String("b").find("SECRET"), std::string::npos);
}

TEST_F(DataFunctions, TreesAreNamedByDocumentOrder)
{
    // Trace: child 1 of node 0 is named "2". Node "2" is at depth 1, and the root has no parent.
    // Node names may be given as numbers. Without a channel the untagged entry "zero" is read,
    // channel 1 reads "one", and channel 2 matches nothing. Node "2" has no data, and child index
    // 2 is past the end.
    Run("f, t = 'data\\\\trees.xml', 'tr' LoadTree(f, t) "
        "second, count, deep, rootParent = GetTreeNodeChildName(f, t, 0, 1), GetTreeNodeChildrenCount(f, t, '0'), "
        "GetTreeNodeDeep(f, t, '2'), GetTreeNodeParentName(f, t, '0') "
        "parent, zero, one, past = GetTreeNodeParentName(f, t, 2), GetTreeNodeData(f, t, '0'), "
        "GetTreeNodeData(f, t, '0', 1), GetTreeNodeData(f, t, '0', 2) "
        "first, none = GetTreeNodeData(f, t, '1'), GetTreeNodeData(f, t, '2') noChild = GetTreeNodeChildName(f, t, 0, "
        "2)");
    EXPECT_EQ(String("second"), "2");
    EXPECT_EQ(Number("count"), 2);
    EXPECT_EQ(Number("deep"), 1);
    EXPECT_EQ(String("rootParent"), "");
    EXPECT_EQ(String("parent"), "0");
    EXPECT_EQ(String("zero"), "zero");
    EXPECT_EQ(String("one"), "one");
    EXPECT_EQ(String("past"), "");
    EXPECT_EQ(String("first"), "first");
    EXPECT_EQ(String("none"), "");
    EXPECT_EQ(String("noChild"), "");
    // Reloading keeps the same document-order names, and after unloading every query returns ''.
    Run("ReloadTree(f, t) again = GetTreeNodeChildName(f, t, '0', 0) UnloadTree(f, t) gone = GetTreeNodeData(f, t, "
        "'0')");
    EXPECT_EQ(String("again"), "1");
    EXPECT_EQ(String("gone"), "");
}

// A path without "/" names nothing; a/b is an element b whose parent is a.
TEST_F(DataFunctions, XmlPathsNameElementsByTheirAncestors)
{
    // 'doc/title' takes the first match, joining the bold child's text. '/root/title' starts with
    // an empty component, and 'nothing/title' matches no parent.
    Run("f = 'data\\\\doc.xml' LoadXML(f) whole = GetXMLStringData(f, 'root') "
        "title = GetXMLStringData(f, 'doc/title') deep = GetXMLStringData(f, 'root/other/title') "
        "rooted = GetXMLStringData(f, '/root/title') none = GetXMLStringData(f, 'nothing/title') "
        "UnloadXML(f) gone = GetXMLStringData(f, 'doc/title')");
    EXPECT_EQ(String("whole"), "");
    EXPECT_EQ(String("title"), "first bold");
    EXPECT_EQ(String("deep"), "no");
    EXPECT_EQ(String("rooted"), "") << "an empty component never matches the document";
    EXPECT_EQ(String("none"), "");
    EXPECT_EQ(String("gone"), "");
}

// Values are stored in the script's string form (a boolean as ""), and read back as text, a
// whole number (held inside the int range), a boolean (exactly "true") or three numbers.
TEST_F(DataFunctions, UserDataConversions)
{
    // Item 'd' under slide 'S' gives AddUserData a target. The slide form writes to 'S' itself.
    Run("CreateSlideR('S', 0, 0, 0) CreateDummy('S', 'd')");
    // Each case holds the expected plain and String text, the Number read (saturated to int), the
    // Boolean read and the three Color numbers.
    struct CASE {
        const char* value; // Lua expression
        const char* text;
        double number;
        bool boolean;
        double color[3];
    };
    // '  -12x' gives -12 because leading spaces are skipped and the trailing text is ignored.
    // 99999999999 saturates to the int limit as a number, but keeps its full value as a colour.
    // Only lowercase 'true' is true, and Lua true is stored as ''. In '1.5, 2e1 ,x,9' the x
    // becomes 0 and the fourth part is ignored.
    const CASE cases[] = {
        {"3.7", "3.7", 3, false, {3.7, 0, 0}},
        {"'42'", "42", 42, false, {42, 0, 0}},
        {"'  -12x'", "  -12x", -12, false, {-12, 0, 0}},
        {"'abc'", "abc", 0, false, {0, 0, 0}},
        {"''", "", 0, false, {0, 0, 0}},
        {"'99999999999'", "99999999999", 2147483647, false, {99999999999, 0, 0}},
        {"'-99999999999'", "-99999999999", -2147483648.0, false, {-99999999999, 0, 0}},
        {"'true'", "true", 0, true, {0, 0, 0}},
        {"'TRUE'", "TRUE", 0, false, {0, 0, 0}},
        {"1", "1", 1, false, {1, 0, 0}},
        {"true", "", 0, false, {0, 0, 0}},
        {"'255,128,0'", "255,128,0", 255, false, {255, 128, 0}},
        {"'1.5, 2e1 ,x,9'", "1.5, 2e1 ,x,9", 1, false, {1.5, 20, 0}},
    };
    // Pairs of an add template and a get template; %s takes the value or the getter's suffix.
    const char* forms[][2] = {
        {"AddUserData('S', 'd', 'k', %s)", "GetUserData%s('S', 'd', 'k')"},
        {"AddSlideUserData('S', 'k', %s)", "GetSlideUserData%s('S', 'k')"},
    };
    // Every case reuses key 'k', so each store overwrites the last one before it is read.
    for (const auto& [add, get] : forms) {
        for (const CASE& test : cases) {
            SCOPED_TRACE(std::string(add) + " " + test.value);
            std::string store = add, read = get;
            store.replace(store.find("%s"), 2, test.value);
            // An empty suffix gives the plain GetUserData or GetSlideUserData call.
            auto getter = [&](const char* suffix) {
                std::string call = read;
                return call.replace(call.find("%s"), 2, suffix);
            };
            // One chunk stores the value and reads it back all five ways, so every read sees the
            // same stored string.
            Run(store + " s, s2, n, b = " + getter("") + ", " + getter("String") + ", " + getter("Number") + ", " +
                getter("Boolean") + " r, g, bl = " + getter("Color"));
            EXPECT_EQ(String("s"), test.text);
            EXPECT_EQ(String("s2"), test.text);
            EXPECT_EQ(Number("n"), test.number);
            EXPECT_EQ(script.Boolean("b"), test.boolean);
            EXPECT_EQ(Number("r"), test.color[0]);
            EXPECT_EQ(Number("g"), test.color[1]);
            EXPECT_EQ(Number("bl"), test.color[2]);
        }
    }
    // The number 1 used as a common key is read back with the string '1'. Item 12, name 7 and key
    // 1 are likewise reached by '12', '7' and '1'.
    Run("AddCommonUserData('k', 2.5) AddCommonUserData(1, 'one') c, one = GetCommonUserData('k'), "
        "GetCommonUserData('1') "
        "CreateDummy('12', '7') AddUserData(12, 7, 1, 2) numbered = GetUserData('12', '7', '1')");
    EXPECT_EQ(String("c"), "2.5");
    EXPECT_EQ(String("one"), "one");
    EXPECT_EQ(String("numbered"), "2") << "numbers name items and keys by their text";
}

} // namespace
