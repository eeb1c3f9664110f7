// The bounds every XML reader of the player holds files to: the byte scan before the parse, the
// count during it, for tables, trees, documents and text tables alike; what a failed table or
// tree load leaves; and the fatal report of a reader that runs out of memory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <new>
#include <string>

#include "SlideNodesLIB/Manager/TextDb.h"
#include "SlideNodesLIB/Manager/XmlData.h"
#include "SlideNodesLIB/Manager/XmlSafety.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"
#include "support/PackageWriter.h"
#include "support/TempFolder.h"
#include "support/XmlShapes.h"
#include "vfs/Root.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

constexpr unsigned kDepth = XML::kMaxElementDepth;
constexpr unsigned kAttributes = XML::kMaxAttributesPerElement;
const std::string kTooDeep = "elements nested deeper than 256";
const std::string kTooWide = "an element with more than 1000 attributes";

std::string ShapeOf(const std::string& bytes)
{
    return XML::CheckShape(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// An empty element's tag without its "/>".
std::string WithoutItsEnd(std::string tag)
{
    tag.resize(tag.size() - 2);
    return tag;
}

std::string EmptyElements(unsigned count)
{
    std::string elements;
    for (unsigned i = 0; i < count; ++i)
        elements += "<e/><f a='1' />";
    return elements;
}

// The scan finds the markup the parser will find and nothing else: each decoy below reads as one
// more open element to a scan that misses the construct hiding it.
std::string WithDecoys(const std::string& nested)
{
    return "<?p ]><x>?><!DOCTYPE r [<!ENTITY d \"]><x>\"><!-- ]><x> --><?p ]><x>?>]>"
           "<r><!-- <x> --><![CDATA[<x>]]><?p <x>?><e a='>' b=\"/>\"/>" +
           nested + "</r>";
}

TEST(XmlShape, TheByteScanCountsTheMarkupTheParserReads)
{
    const struct {
        const char* Name;
        std::string Bytes;
        std::string Refusal; // empty: within the bounds
    } cases[] = {
        {"deep", TESTS::NestedElements(kDepth + 1), kTooDeep + " (line 1, column 769)"},
        {"deep, at the bound", TESTS::NestedElements(kDepth), ""},
        {"deep, lines counted", "<?xml version=\"1.0\"?>\n\n" + TESTS::NestedElements(kDepth + 1),
         kTooDeep + " (line 3, column 769)"},
        {"wide", TESTS::ElementWithAttributes(kAttributes + 1), kTooWide + " (line 1, column 1)"},
        {"wide, at the bound", TESTS::ElementWithAttributes(kAttributes), ""},
        {"wide, never ended", WithoutItsEnd(TESTS::ElementWithAttributes(kAttributes + 1)), kTooWide},
        {"empty elements do not nest", "<r>" + EmptyElements(2 * kDepth) + "</r>", ""},
        {"decoys", WithDecoys(TESTS::NestedElements(kDepth)), kTooDeep},
        {"decoys, at the bound", WithDecoys(TESTS::NestedElements(kDepth - 1)), ""},
        {"UTF-16", TESTS::InUtf16(TESTS::NestedElements(kDepth + 1)), kTooDeep + " (line 1, column 770)"},
        {"UTF-16, at the bound", TESTS::InUtf16(TESTS::NestedElements(kDepth)), ""},
        // What the scan cannot see; the parse counts it (the readers' test below).
        {"deep through entities", TESTS::DeepEntityDoctype(kDepth + 1) + "<r>&deep;</r>", ""},
        {"wide through defaults", TESTS::DefaultedAttributesDoctype(kAttributes + 1) + "<r><w/></r>", ""},
        {"UTF-7", TESTS::InUtf7(TESTS::NestedElements(kDepth + 1)), ""},
    };
    for (const auto& c : cases) {
        if (c.Refusal.empty())
            EXPECT_EQ(ShapeOf(c.Bytes), "") << c.Name;
        else
            EXPECT_THAT(ShapeOf(c.Bytes), StartsWith(c.Refusal)) << c.Name;
    }
}

// --- The readers ----------------------------------------------------------------------------------

enum class KIND { TABLE, TREE, DOCUMENT, TEXT_TABLE };

struct READER {
    KIND Kind;
    const char* Name;
    const char* Root;
    const char* Payload;    // what the reader keeps of a loaded file
    const char* FailedLine; // the error line of a failed load
};

const READER kReaders[] = {
    {KIND::TABLE, "table", "tables", "<table name=\"a\"><row><col>7</col></row></table>",
     "xml: data.xml could not be read: "},
    {KIND::TREE, "tree", "trees", "<tree name=\"a\"><node><data>7</data></node></tree>",
     "xml: data.xml could not be read: "},
    {KIND::DOCUMENT, "document", "doc", "<v>7</v>", "xml: data.xml could not be read: "},
    {KIND::TEXT_TABLE, "text table", "Texts", "<String ID=\"1\">7</String>",
     "Text table text/default.xml could not be read: "},
};

// `prolog`, then the reader's root holding `filler` before its payload.
std::string Document(const READER& reader, const std::string& prolog, const std::string& filler)
{
    return prolog + "<" + reader.Root + ">" + filler + reader.Payload + "</" + reader.Root + ">";
}

// Loads one file as the reader does, from a package of its own; true when the payload loaded.
// Xerces must run.
bool Load(const READER& reader, const std::string& document)
{
    TESTS::TEMP_FOLDER temp;
    TESTS::PACKAGE_WRITER package;
    package.Add(reader.Kind == KIND::TEXT_TABLE ? "text\\default.xml" : "data.xml", document);
    package.Save(temp / "show.qsx");
    VFS::ROOT root;
    root.OpenPackage(temp / "show.qsx");
    GAME::XML_DATA data;
    switch (reader.Kind) {
    case KIND::TABLE:
        data.LoadTable(root, "data.xml", "a");
        return data.GetTableRowsCount("data.xml", "a") == 1;
    case KIND::TREE:
        data.LoadTree(root, "data.xml", "a");
        return data.GetTreeNodeData("data.xml", "a", "0") == "7";
    case KIND::DOCUMENT:
        data.LoadXML(root, "data.xml");
        return data.GetXMLStringData("data.xml", GAME::XML_DATA::SplitXmlPath(std::string(reader.Root) + "/v")) == "7";
    case KIND::TEXT_TABLE: {
        GAME::TEXTDB texts;
        texts.SetFileSystemRoot(&root);
        texts.Load();
        const auto table = texts.GetTables().find(u"default");
        return table != texts.GetTables().end() && table->second.count(1) && table->second.at(1) == u"7";
    }
    }
    return false;
}

TEST(XmlBounds, EveryReaderRefusesDeepAndWideFilesWithTheirErrorLine)
{
    struct SHAPE {
        const char* Name;
        std::string Prolog;
        std::string Filler;
        bool Utf7;
        std::string Refusal; // empty: loads
    };
    const SHAPE shapes[] = {
        // The root is the first level.
        {"deep", "", TESTS::NestedElements(kDepth), false, kTooDeep},
        {"deep, at the bound", "", TESTS::NestedElements(kDepth - 1), false, ""},
        {"wide", "", TESTS::ElementWithAttributes(kAttributes + 1), false, kTooWide},
        {"wide, at the bound", "", TESTS::ElementWithAttributes(kAttributes), false, ""},
        // Refused before the parse: the parser would stop at the unknown encoding first.
        {"deep, in an encoding the parser refuses", "<?xml version=\"1.0\" encoding=\"none\"?>",
         TESTS::NestedElements(kDepth), false, kTooDeep},
        // Counted while the parser reads them.
        {"deep through entities", TESTS::DeepEntityDoctype(kDepth), "&deep;", false, kTooDeep},
        {"deep through entities, at the bound", TESTS::DeepEntityDoctype(kDepth - 1), "&deep;", false, ""},
        {"wide through defaults", TESTS::DefaultedAttributesDoctype(kAttributes + 1), "<w/>", false, kTooWide},
        {"wide through defaults, at the bound", TESTS::DefaultedAttributesDoctype(kAttributes), "<w/>", false, ""},
        {"deep in UTF-7", "", TESTS::NestedElements(kDepth), true, kTooDeep},
        {"deep in UTF-7, at the bound", "", TESTS::NestedElements(kDepth - 1), true, ""},
    };
    XML::XML_PLATFORM_SCOPE platform;
    for (const READER& reader : kReaders) {
        for (const SHAPE& shape : shapes) {
            std::string document = Document(reader, shape.Prolog, shape.Filler);
            if (shape.Utf7)
                document = TESTS::InUtf7(document);
            TESTS::LOG_CAPTURE log;
            const bool loaded = Load(reader, document);
            if (shape.Refusal.empty()) {
                EXPECT_TRUE(loaded) << reader.Name << ", " << shape.Name;
                EXPECT_EQ(log.Text(), "") << reader.Name << ", " << shape.Name;
            } else {
                EXPECT_FALSE(loaded) << reader.Name << ", " << shape.Name;
                EXPECT_THAT(log.Text(), HasSubstr(reader.FailedLine + shape.Refusal + " (line "))
                    << reader.Name << ", " << shape.Name;
            }
        }
    }
}

// A file that breaks after a few good rows or nodes, loaded first and as a reload of a good one.
TEST(XmlBounds, AFailedTableOrTreeLoadLeavesNothingUnderItsName)
{
    const struct {
        const char* Name;
        const char* Good;
        const char* Broken;
        void (GAME::XML_DATA::*Load)(VFS::ROOT&, const std::string&, const std::string&);
        bool (*Held)(const GAME::XML_DATA&);
    } cases[] = {
        {"table", "<t><table name=\"a\"><row><col>1</col></row></table></t>",
         "<t><table name=\"a\"><row><col>1</col><col>2</col></row><row><col>3</col></row><row><col>4",
         &GAME::XML_DATA::LoadTable, [](const GAME::XML_DATA& data) { return data.FindTable("data.xmla") != nullptr; }},
        {"tree", "<t><tree name=\"a\"><node/></tree></t>",
         "<t><tree name=\"a\"><node><data>0</data><node><data>1</data></node><node><data>2",
         &GAME::XML_DATA::LoadTree, [](const GAME::XML_DATA& data) { return data.FindTree("data.xmla") != nullptr; }},
    };
    XML::XML_PLATFORM_SCOPE platform;
    TESTS::TEMP_FOLDER temp;
    for (const auto& c : cases) {
        TESTS::PACKAGE_WRITER good, broken;
        good.Add("data.xml", c.Good);
        good.Save(temp / "good.qsx");
        broken.Add("data.xml", c.Broken);
        broken.Save(temp / "broken.qsx");
        VFS::ROOT goodFiles, brokenFiles;
        goodFiles.OpenPackage(temp / "good.qsx");
        brokenFiles.OpenPackage(temp / "broken.qsx");

        GAME::XML_DATA data;
        TESTS::LOG_CAPTURE log;
        (data.*c.Load)(brokenFiles, "data.xml", "a");
        EXPECT_FALSE(c.Held(data)) << c.Name;
        (data.*c.Load)(goodFiles, "data.xml", "a");
        EXPECT_TRUE(c.Held(data)) << c.Name;
        (data.*c.Load)(brokenFiles, "data.xml", "a");
        EXPECT_FALSE(c.Held(data)) << c.Name << ", reloaded";
        EXPECT_EQ(log.Count("xml: data.xml could not be read: "), 2u) << c.Name;
    }
}

// Xerces' memory, which gives no single block larger than a quarter megabyte while it is
// limited: a long attribute value or the text content of a long text is one block, so its parse
// or walk runs out of memory at once and nothing large is allocated.
class SMALL_BLOCKS_MEMORY : public xercesc::MemoryManager {
public:
    static constexpr XMLSize_t kLargestBlock = 256 * 1024;

    xercesc::MemoryManager* getExceptionMemoryManager() override { return this; }
    void* allocate(XMLSize_t size) override
    {
        if (bLimited && size > kLargestBlock)
            throw std::bad_alloc();
        return ::operator new(size);
    }
    void deallocate(void* block) override { ::operator delete(block); }

    bool bLimited = true;
};

// Xerces running on that memory for the scope.
class SMALL_BLOCKS_XERCES {
public:
    SMALL_BLOCKS_XERCES() { xercesc::XMLPlatformUtils::Initialize("en_US", nullptr, nullptr, &memory); }
    ~SMALL_BLOCKS_XERCES() { xercesc::XMLPlatformUtils::Terminate(); }
    bool Started() const { return xercesc::XMLPlatformUtils::fgMemoryManager == &memory; }

    SMALL_BLOCKS_MEMORY memory;
};

const std::string kLarge(4 * SMALL_BLOCKS_MEMORY::kLargestBlock, 'x');

TEST(XmlBounds, AReaderThatRunsOutOfMemoryNamesItsFile)
{
    SMALL_BLOCKS_XERCES xerces;
    ASSERT_TRUE(xerces.Started()) << "Xerces was running already";
    for (const READER& reader : kReaders) {
        EXPECT_TRUE(Load(reader, Document(reader, "", ""))) << reader.Name;
        const std::string file = reader.Kind == KIND::TEXT_TABLE ? "text/default.xml" : "data.xml";
        EXPECT_EQ(TESTS::ExpectFatal([&] { Load(reader, Document(reader, "", "<w v=\"" + kLarge + "\"/>")); }),
                  "xml: " + file + ": out of memory")
            << reader.Name;
    }
}

TEST(XmlBounds, ADocumentWhoseTextRunsOutOfMemoryIsNamed)
{
    SMALL_BLOCKS_XERCES xerces;
    ASSERT_TRUE(xerces.Started()) << "Xerces was running already";
    TESTS::TEMP_FOLDER temp;
    TESTS::PACKAGE_WRITER package;
    package.Add("big.xml", "<doc><v>" + kLarge + "</v><w>small</w></doc>");
    package.Save(temp / "show.qsx");
    VFS::ROOT root;
    root.OpenPackage(temp / "show.qsx");
    GAME::XML_DATA data;
    xerces.memory.bLimited = false;
    data.LoadXML(root, "big.xml");
    xerces.memory.bLimited = true;
    EXPECT_EQ(data.GetXMLStringData("big.xml", GAME::XML_DATA::SplitXmlPath("doc/w")), "small");
    EXPECT_EQ(TESTS::ExpectFatal([&] { data.GetXMLStringData("big.xml", GAME::XML_DATA::SplitXmlPath("doc/v")); }),
              "xml: big.xml: out of memory");
}

} // namespace
