/*
 * Tests that build a package in a temporary folder, open it through the fixture's VFS root and
 * load GAME::TEXTDB from it. They check which entries become tables and under what names, how IDs
 * and text are read, and how a broken file is logged and skipped. They also check that external
 * entities, DTDs and deeply nested entities are not expanded.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "SlideNodesLIB/Manager/TextDb.h"
#include "SlideNodesLIB/Manager/XmlSafety.h"
#include "TextDbTesting.h"
#include "support/LogCapture.h"
#include "support/PackageWriter.h"
#include "support/TempFolder.h"
#include "vfs/Root.h"

using testing::HasSubstr;
using testing::Pair;
using testing::UnorderedElementsAre;

namespace TEXTDB_TESTS {
namespace {

using TABLE = GAME::TEXTDB::TABLE;

// Members are destroyed in reverse order: Db goes first, then Root, then the temporary folder that
// holds the package Root opened.
class TextDb : public testing::Test {
protected:
    // The package is saved and opened before Db is pointed at Root, because Load reads its entries
    // through that root.
    void Load(const TESTS::PACKAGE_WRITER& package)
    {
        package.Save(Temp / "show.qsx");
        Root.OpenPackage(Temp / "show.qsx");
        Db.SetFileSystemRoot(&Root);
        Db.Load();
    }

    // at throws for a table that was not loaded, so the test fails instead of reading an empty
    // table.
    const TABLE& Table(const std::u16string& name) { return Tables().at(name); }
    const GAME::TEXTDB::TABLES& Tables() { return Db.GetTables(); }

    TESTS::TEMP_FOLDER Temp;
    VFS::ROOT Root;
    GAME::TEXTDB Db;
};

TEST_F(TextDb, FilesFillTheTablesTheirNamesGiveAndLookUpsReadDefault)
{
    TESTS::PACKAGE_WRITER package;
    package.Add("text\\default.xml", TableXml("<String ID=\"3\">Hello</String>"))
        .Add("text\\menu.xml", TableXml("<String ID=\"3\">Menu</String>"))
        .Add("text\\sub\\a.b.xml", TableXml("<String ID=\"1\">x</String>"))
        .Add("scripts\\init.lua", "not a table");
    Load(package);

    EXPECT_EQ(Db.GetString(3), u"Hello");
    EXPECT_THAT(Table(u"menu"), UnorderedElementsAre(Pair(3, u"Menu")));
    EXPECT_THAT(Table(u"sub/a.b"), UnorderedElementsAre(Pair(1, u"x")));
    // The Lua script is not loaded as a table, so the count stays at the three text files.
    EXPECT_EQ(Tables().size(), 3u);
    // A missing ID reads empty and leaves nothing behind, however many are asked for.
    for (int32_t id = 4; id < 1000; ++id)
        EXPECT_EQ(Db.GetString(id), u"");
    // Looking up missing IDs added no entries to the default table and no new tables.
    EXPECT_THAT(Table(u"default"), UnorderedElementsAre(Pair(3, u"Hello")));
    EXPECT_EQ(Tables().size(), 3u);
}

// Entries are read last first: "mytext/default.xml" (table "default") before "text/default.xml".
TEST_F(TextDb, AnIdGivenTwiceConcatenatesInParseOrder)
{
    TESTS::PACKAGE_WRITER package;
    package.Add("text\\default.xml", TableXml("<String ID=\"5\">1</String><String ID=\"6\">a</String>"))
        .Add("mytext\\default.xml", TableXml("<String ID=\"5\">2</String>"))
        .Add("text\\twice.xml", TableXml("<String ID=\"6\">b</String><String ID=\"6\">c</String>"));
    Load(package);
    // mytext's 2 is appended first and text's 1 after it, giving 21. ID 6 comes from a single
    // file, so it stays a.
    EXPECT_EQ(Db.GetString(5), u"21");
    EXPECT_EQ(Db.GetString(6), u"a");
    EXPECT_THAT(Table(u"twice"), UnorderedElementsAre(Pair(6, u"bc")));
}

TEST_F(TextDb, IdsReadAsTheCLibraryDoesWith32BitLongs)
{
    TESTS::PACKAGE_WRITER package;
    package.Add("text\\default.xml", TableXml("<String ID=\"0\">zero</String>"
                                              "<String ID=\"-4\">negative</String>"
                                              "<String ID=\"abc\">word</String>"
                                              "<String ID=\"\">empty</String>"
                                              "<String>no id</String>"
                                              "<String ID=\" \t+12\">twelve</String>"
                                              "<String ID=\"7x\">seven</String>"
                                              "<String ID=\"99999999999\">saturated</String>"
                                              "<String ID=\"-99999999999\">low</String>"
                                              "<Note ID=\"8\">not a string</Note>"));
    Load(package);
    // Only IDs that read above zero are kept. 0, negatives, words, empty IDs and missing IDs read
    // as 0 or less and are dropped. Leading blanks and a sign are skipped, and trailing letters
    // end the number. 99999999999 saturates to 2147483647, while -99999999999 saturates low and is
    // dropped. Elements other than String are ignored.
    EXPECT_THAT(Table(u"default"),
                UnorderedElementsAre(Pair(12, u"twelve"), Pair(7, u"seven"), Pair(2147483647, u"saturated")));
}

TEST_F(TextDb, AnyEndTagEndsTheString)
{
    TESTS::PACKAGE_WRITER package;
    package.Add("text\\default.xml", TableXml("<String ID=\"7\" Lang=\"en\">abc<b>x</b>def</String>"));
    Load(package);
    // Text is gathered up to the first end tag, here the one closing b, so the def after it is
    // lost.
    EXPECT_EQ(Db.GetString(7), u"abcx");
}

TEST_F(TextDb, TableNamesRunFromTheFirstSlashToTheLastDot)
{
    const struct {
        const char* entry;
        std::u16string table;
    } cases[] = {
        {"text/sub/a.b.xml", u"sub/a.b"},
        {"text/menu", u"menu"},
        {"my.text/labels", u"labels"}, // a '.' before the first '/' counts as none
        {"a.b/text/c.xml", u"text/c"},
        {"text/\xcc\xe5\xed\xfe.xml", u"\u041c\u0435\u043d\u044e"}, // Windows-1251, as packages hold it
        {"text/\xd0\x9c.xml", u"\u041c"},                           // UTF-8
    };
    // TableNameOf is static, so no package is needed. Each entry name is streamed on failure to
    // show which case broke.
    for (const auto& c : cases)
        EXPECT_EQ(GAME::TEXTDB::TableNameOf(c.entry), c.table) << c.entry;
}

TEST_F(TextDb, ABrokenFileIsLoggedKeepsWhatItStoredAndTheNextFileLoads)
{
    TESTS::PACKAGE_WRITER package;
    package.Add("text\\last.xml", TableXml("<String ID=\"1\">last</String>"))
        .Add("text\\broken.xml", "<Texts><String ID=\"2\">kept</String><String ID=\"3\">x</Texts>")
        .Add("text\\empty.xml", "\n") // no root element (the package lists no entry of 0 bytes)
        .Add("text\\first.xml", TableXml("<String ID=\"1\">first</String>"));
    TESTS::LOG_CAPTURE log;
    Load(package);

    EXPECT_THAT(Table(u"first"), UnorderedElementsAre(Pair(1, u"first")));
    // The broken file's String 2 was stored before the parser reached the malformed end.
    EXPECT_EQ(Table(u"broken").at(2), u"kept");
    EXPECT_THAT(Table(u"last"), UnorderedElementsAre(Pair(1, u"last")));
    EXPECT_THAT(log.Text(), HasSubstr("Text table text/empty.xml could not be read: "));
    EXPECT_THAT(log.Text(), HasSubstr("Text table text/broken.xml could not be read: "));
    // Exactly the two bad files are logged. The well-formed files log no read error.
    EXPECT_EQ(log.Count("could not be read"), 2u);
}

TEST_F(TextDb, ExternalEntitiesAndDtdsReadNothing)
{
    const std::string secret = Temp.WriteFile("secret.txt", "SECRET");
    Temp.WriteFile("evil.dtd", "<!ENTITY inject \"INJECTED\">");
    TESTS::PACKAGE_WRITER package;
    package.Add("text\\default.xml", ExternalEntityXml(secret))
        .Add("text\\dtd.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE Texts SYSTEM \"file://" + Temp / "evil.dtd" +
                                  "\">\n<Texts><String ID=\"1\">d&inject;e</String></Texts>\n");
    Load(package);

    // The external entity expands to nothing, so only the literal a and b around it remain.
    EXPECT_EQ(Db.GetString(1), u"ab");
    for (const auto& [name, table] : Tables())
        for (const auto& [id, text] : table)
            EXPECT_EQ(text.find(u"INJECTED"), std::u16string::npos) << id;
}

TEST_F(TextDb, NestedEntitiesStopAtTheLimitWhileFewOnesExpand)
{
    TESTS::PACKAGE_WRITER package;
    package
        .Add("text\\few.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE Texts [ <!ENTITY name \"Orvanta\"> ]>\n"
                              "<Texts><String ID=\"1\">&name; &amp; &name;</String></Texts>\n")
        .Add("text\\laughs.xml", NestedEntityXml());
    TESTS::LOG_CAPTURE log;
    Load(package);

    EXPECT_THAT(log.Text(), HasSubstr("Text table text/laughs.xml could not be read: "));
    const TABLE& laughs = Table(u"laughs");
    // The file fails to read, yet it may have stored a partial string. count guards the at call
    // for the case where nothing was stored.
    const size_t stored = laughs.count(1) ? laughs.at(1).size() : 0;
    // Each expansion adds at most three characters, so the stored text is bounded by three times
    // the expansion limit.
    EXPECT_LE(stored, 3u * XML::kEntityExpansionLimit);
    EXPECT_THAT(Table(u"few"), UnorderedElementsAre(Pair(1, u"Orvanta & Orvanta")));
}

} // namespace
} // namespace TEXTDB_TESTS
