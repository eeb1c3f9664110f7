/*
 * Wraps Xerces-C so that XML from outside the program is parsed with external loading switched off
 * and its shape bounded. The SAX2 reader and the DOM parser both run CheckShape on the raw bytes
 * first, then parse from memory while PARSE_SHAPE counts each element and its attributes as the
 * parser reports them. Past the bounds it throws SHAPE_REFUSAL. Failure turns that refusal and the
 * caught Xerces exceptions into text, so each ParseBytes returns "" on success and a reason
 * otherwise. XML_PLATFORM_SCOPE starts and stops Xerces and must outlive every reader and parser.
 */
#include "SlideNodesLIB/Manager/XmlSafety.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <new>
#include <string>
#include <type_traits>

#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/ShownName.h"
#include "Core/Strings.h"

// Stops the build unless the Xerces in use is 3.2, whose classes the header declares under their
// versioned namespace.
static_assert(std::is_same_v<xercesc::SAX2XMLReader, xercesc_3_2::SAX2XMLReader>,
              "XmlSafety.h declares the classes of Xerces-C 3.2");

namespace XML {
namespace {

// Every external DTD, entity or schema reads as empty: nothing is fetched from disk or network.
class EMPTY_RESOLVER : public xercesc::EntityResolver {
public:
    xercesc::InputSource* resolveEntity(const XMLCh* const, const XMLCh* const systemId) override
    {
        // A static buffer given with length 0 and adoption off: every resolved entity reads as
        // empty, and the source neither copies nor frees it.
        static const XMLByte nothing[1] = {0};
        return new xercesc::MemBufInputSource(nothing, 0, systemId ? systemId : u"", false);
    }
};

// A document past the shape bounds, found while it is parsed; it ends the parse.
struct SHAPE_REFUSAL {
    std::string Reason;
};

// Counts the shape at the parser's own start and end of each element, where markup from entities,
// attributes defaulted by the DOCTYPE and any encoding are seen as the parser reads them.
class PARSE_SHAPE {
public:
    void Start() { counter = SHAPE_COUNTER(); }
    void Enter(size_t attributes, const xercesc::Locator* where)
    {
        // An empty reason lets the element through; any other text refuses it.
        std::string refused = counter.Enter(attributes);
        if (refused.empty())
            return;
        // Without a locator the reason carries no line and column.
        if (where)
            refused += Place(where->getLineNumber(), where->getColumnNumber());
        // Thrown through the parser and out of parse; Failure catches it and its reason becomes
        // the load's failure.
        throw SHAPE_REFUSAL{refused};
    }
    void Leave() { counter.Leave(); }

private:
    SHAPE_COUNTER counter;
};

// Passes every content and error event to the reader's handler, counting the shape on the way.
class SHAPE_COUNTING_HANDLER : public xercesc::ContentHandler, public xercesc::ErrorHandler {
public:
    explicit SHAPE_COUNTING_HANDLER(xercesc::DefaultHandler& handler) : inner(handler) {}

    void startDocument() override
    {
        shape.Start();
        inner.startDocument();
    }
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                      const xercesc::Attributes& attributes) override
    {
        // Namespace declarations announced just before this element count with its attributes; the
        // count then starts over for the next element.
        shape.Enter(attributes.getLength() + declarations, locator);
        declarations = 0;
        inner.startElement(uri, localname, qname, attributes);
    }
    void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override
    {
        shape.Leave();
        inner.endElement(uri, localname, qname);
    }
    void setDocumentLocator(const xercesc::Locator* const where) override
    {
        // Kept to give the line and column of a refused element.
        locator = where;
        inner.setDocumentLocator(where);
    }
    void endDocument() override { inner.endDocument(); }
    void characters(const XMLCh* const text, const XMLSize_t length) override { inner.characters(text, length); }
    void ignorableWhitespace(const XMLCh* const text, const XMLSize_t length) override
    {
        inner.ignorableWhitespace(text, length);
    }
    void processingInstruction(const XMLCh* const target, const XMLCh* const data) override
    {
        inner.processingInstruction(target, data);
    }
    // The namespace declarations of the element that starts next, which SAX2 does not list
    // among its attributes.
    void startPrefixMapping(const XMLCh* const prefix, const XMLCh* const uri) override
    {
        ++declarations;
        inner.startPrefixMapping(prefix, uri);
    }
    void endPrefixMapping(const XMLCh* const prefix) override { inner.endPrefixMapping(prefix); }
    void skippedEntity(const XMLCh* const name) override { inner.skippedEntity(name); }

    void warning(const xercesc::SAXParseException& error) override { inner.warning(error); }
    void error(const xercesc::SAXParseException& error) override { inner.error(error); }
    void fatalError(const xercesc::SAXParseException& error) override { inner.fatalError(error); }
    void resetErrors() override { inner.resetErrors(); }

private:
    xercesc::DefaultHandler& inner;
    const xercesc::Locator* locator = nullptr;
    PARSE_SHAPE shape;
    size_t declarations = 0;
};

// The document model's parser, counting the shape before it builds each element.
class SHAPE_COUNTING_DOM_PARSER : public xercesc::XercesDOMParser {
public:
    void startDocument() override
    {
        shape.Start();
        XercesDOMParser::startDocument();
    }
    void startElement(const xercesc::XMLElementDecl& element, const unsigned int uriId, const XMLCh* const prefix,
                      const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, const XMLSize_t attributeCount,
                      const bool isEmpty, const bool isRoot) override
    {
        // Counted before the base class builds the element, so a refused element is never added to
        // the document.
        shape.Enter(attributeCount, getScanner()->getLocator());
        // Ends an empty element itself, through endElement below.
        XercesDOMParser::startElement(element, uriId, prefix, attributes, attributeCount, isEmpty, isRoot);
    }
    void endElement(const xercesc::XMLElementDecl& element, const unsigned int uriId, const bool isRoot,
                    const XMLCh* const prefix) override
    {
        shape.Leave();
        XercesDOMParser::endElement(element, uriId, isRoot, prefix);
    }

private:
    PARSE_SHAPE shape;
};

// Runs one parse: "" when it ended, else why it failed.
template <class PARSE> std::string Failure(PARSE&& parse)
{
    try {
        parse();
    } catch (const SHAPE_REFUSAL& refusal) {
        return refusal.Reason;
    } catch (const xercesc::SAXParseException& error) {
        // SAXParseException is caught before SAXException, its base, so its line and column are
        // kept.
        return STRING::ToNarrow(error.getMessage()) + Place(error.getLineNumber(), error.getColumnNumber());
    } catch (const xercesc::SAXException& error) {
        return STRING::ToNarrow(error.getMessage());
    } catch (const xercesc::XMLException& error) {
        return STRING::ToNarrow(error.getMessage());
    } catch (const xercesc::DOMException& error) {
        return STRING::ToNarrow(error.getMessage());
    } catch (const xercesc::OutOfMemoryException&) {
        // Running out of memory inside a parse becomes failure text here instead of reaching
        // ReadNamingTheFile's fatal report.
        return "out of memory";
    }
    return std::string();
}

} // namespace

struct SAFE_PARTS {
    // Each reader or parser gets its own resolver and security manager; the settings made in the
    // constructors point at them, so they live as long as their owner.
    SAFE_PARTS() { security.setEntityExpansionLimit(kEntityExpansionLimit); }

    EMPTY_RESOLVER resolver;
    xercesc::SecurityManager security;
};

XML_PLATFORM_SCOPE::XML_PLATFORM_SCOPE()
{
    try {
        // Each scope starts Xerces and its destructor's Terminate ends it, so every Xerces object
        // must be gone before the scope.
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
    // No validation, no external DTD or schema, and no entity resolution by the parser itself;
    // entities go to the resolver, which answers with nothing.
    reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(XMLUni::fgXercesLoadSchema, false);
    reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader->setProperty(XMLUni::fgXercesSecurityManager, &parts->security);
    reader->setEntityResolver(&parts->resolver);
}

SAFE_SAX2_READER::~SAFE_SAX2_READER() = default;

SAFE_DOM_PARSER::SAFE_DOM_PARSER()
    : parts(std::make_unique<SAFE_PARTS>()), parser(std::make_unique<SHAPE_COUNTING_DOM_PARSER>())
{
    // The same settings as the SAX2 reader, made through the DOM parser's setters.
    parser->setValidationScheme(xercesc::AbstractDOMParser::Val_Never);
    parser->setLoadExternalDTD(false);
    parser->setLoadSchema(false);
    parser->setDisableDefaultEntityResolution(true);
    parser->setSecurityManager(&parts->security);
    parser->setEntityResolver(&parts->resolver);
}

std::string SAFE_SAX2_READER::ParseBytes(const std::vector<uint8_t>& bytes, xercesc::DefaultHandler& handler,
                                         const char* bufferId)
{
    // A refusal by CheckShape on the raw bytes means Xerces never sees the file.
    std::string failure = CheckShape(bytes.data(), bytes.size());
    if (!failure.empty())
        return failure;
    SHAPE_COUNTING_HANDLER counting(handler);
    // The counting wrapper is local, so both handlers are cleared after the parse; the reader
    // would otherwise keep pointers to it.
    reader->setContentHandler(&counting);
    reader->setErrorHandler(&counting);
    failure = Failure([&] {
        // The source reads the caller's bytes in place without adopting them, so the bytes must
        // outlive the parse.
        xercesc::MemBufInputSource source(bytes.data(), bytes.size(), bufferId, false);
        reader->parse(source);
    });
    reader->setContentHandler(nullptr);
    reader->setErrorHandler(nullptr);
    return failure;
}

std::string SAFE_DOM_PARSER::ParseBytes(const std::vector<uint8_t>& bytes, const char* bufferId)
{
    std::string failure = CheckShape(bytes.data(), bytes.size());
    if (failure.empty()) {
        failure = Failure([&] {
            xercesc::MemBufInputSource source(bytes.data(), bytes.size(), bufferId, false);
            parser->parse(source);
        });
    }
    // On any failure the parser's documents are released, so a refused or broken file leaves no
    // partial document to query.
    if (!failure.empty())
        parser->resetDocumentPool();
    return failure;
}

SAFE_DOM_PARSER::~SAFE_DOM_PARSER() = default;

void ReadNamingTheFile(const std::string& name, const std::function<void()>& read)
{
    try {
        // Only running out of memory is caught; any other exception leaves this function as it was
        // thrown.
        read();
        return;
    } catch (const std::bad_alloc&) {
    } catch (const xercesc::OutOfMemoryException&) {
    }
    // Reached only after one of the two catches, and reports the file by its shown name.
    FATAL("xml: %s: out of memory", ShownName(name));
}

} // namespace XML
