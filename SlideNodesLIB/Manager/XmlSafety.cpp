#include "SlideNodesLIB/Manager/XmlSafety.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <string>
#include <type_traits>

#include "Core/NewBug/NewBug.h"
#include "Core/Strings.h"

static_assert(std::is_same_v<xercesc::SAX2XMLReader, xercesc_3_2::SAX2XMLReader>,
              "XmlSafety.h declares the classes of Xerces-C 3.2");

namespace XML {
namespace {

// Every external DTD, entity or schema reads as empty: nothing is fetched from disk or network.
class EMPTY_RESOLVER : public xercesc::EntityResolver {
public:
    xercesc::InputSource* resolveEntity(const XMLCh* const, const XMLCh* const systemId) override
    {
        static const XMLByte nothing[1] = {0};
        return new xercesc::MemBufInputSource(nothing, 0, systemId ? systemId : u"", false);
    }
};

} // namespace

struct SAFE_PARTS {
    SAFE_PARTS() { security.setEntityExpansionLimit(kEntityExpansionLimit); }

    EMPTY_RESOLVER resolver;
    xercesc::SecurityManager security;
};

XML_PLATFORM_SCOPE::XML_PLATFORM_SCOPE()
{
    try {
        xercesc::XMLPlatformUtils::Initialize("en_US");
    } catch (const xercesc::XMLException& error) {
        FATAL("XML start-up failed: %s", STRING::ToNarrow(error.getMessage()).c_str());
    }
}

XML_PLATFORM_SCOPE::~XML_PLATFORM_SCOPE()
{
    xercesc::XMLPlatformUtils::Terminate();
}

SAFE_SAX2_READER::SAFE_SAX2_READER()
    : parts(std::make_unique<SAFE_PARTS>()), reader(xercesc::XMLReaderFactory::createXMLReader())
{
    using xercesc::XMLUni;
    reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(XMLUni::fgXercesLoadSchema, false);
    reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader->setProperty(XMLUni::fgXercesSecurityManager, &parts->security);
    reader->setEntityResolver(&parts->resolver);
}

SAFE_SAX2_READER::~SAFE_SAX2_READER() = default;

SAFE_DOM_PARSER::SAFE_DOM_PARSER()
    : parts(std::make_unique<SAFE_PARTS>()), parser(std::make_unique<xercesc::XercesDOMParser>())
{
    parser->setValidationScheme(xercesc::AbstractDOMParser::Val_Never);
    parser->setLoadExternalDTD(false);
    parser->setLoadSchema(false);
    parser->setDisableDefaultEntityResolution(true);
    parser->setSecurityManager(&parts->security);
    parser->setEntityResolver(&parts->resolver);
}

std::string SAFE_SAX2_READER::ParseBytes(const std::vector<uint8_t>& bytes, xercesc::DefaultHandler& handler)
{
    reader->setContentHandler(&handler);
    reader->setErrorHandler(&handler);
    xercesc::MemBufInputSource source(bytes.data(), bytes.size(), "const buf", false);
    try {
        reader->parse(source);
    } catch (const xercesc::SAXException& error) {
        return STRING::ToNarrow(error.getMessage());
    } catch (const xercesc::XMLException& error) {
        return STRING::ToNarrow(error.getMessage());
    } catch (const xercesc::OutOfMemoryException&) {
        return "out of memory";
    }
    return "";
}

SAFE_DOM_PARSER::~SAFE_DOM_PARSER() = default;

} // namespace XML
