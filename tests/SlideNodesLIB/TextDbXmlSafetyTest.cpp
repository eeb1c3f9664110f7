#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include <memory>
#include <string>

#include "Core/Strings.h"
#include "SlideNodesLIB/Manager/XmlSafety.h"
#include "TextDbTesting.h"
#include "support/TempFolder.h"

namespace TEXTDB_TESTS {
namespace {

// The whole text of the parsed document, or "(error)" when the parse failed.
std::string ParsedText(xercesc::XercesDOMParser& parser, const std::string& xml)
{
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "const buf");
    try {
        parser.parse(source);
    } catch (const xercesc::SAXParseException&) {
        return "(error)";
    }
    if (parser.getErrorCount() != 0 || !parser.getDocument())
        return "(error)";
    return STRING::ToNarrow(parser.getDocument()->getDocumentElement()->getTextContent());
}

// The same document read by Xerces as it comes, as a control, and with the shared set-up.
TEST(XmlSafety, TheSafeDomParserReadsNoExternalEntityWhereXercesWould)
{
    TESTS::TEMP_FOLDER temp;
    const std::string xml = ExternalEntityXml(temp.WriteFile("secret.txt", "SECRET"));
    XML::XML_PLATFORM_SCOPE platform;
    {
        xercesc::XercesDOMParser plain;
        EXPECT_EQ(ParsedText(plain, xml), "aSECRETb");
    }
    XML::SAFE_DOM_PARSER safe;
    EXPECT_EQ(ParsedText(safe.Get(), xml), "ab");
}

TEST(XmlSafety, TheSafeDomParserStopsNestedEntities)
{
    XML::XML_PLATFORM_SCOPE platform;
    XML::SAFE_DOM_PARSER safe;
    EXPECT_EQ(ParsedText(safe.Get(), NestedEntityXml()), "(error)");
}

} // namespace
} // namespace TEXTDB_TESTS
