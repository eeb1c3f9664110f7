// The one Xerces-C set-up that every XML parser of the player uses.
//
// Package XML is outside input. No parser made here ever loads anything from outside the
// document: a resolver answers every external DTD, entity and schema with an empty source (so a
// validating parse, which always reads the DTD a document names, reads nothing), default entity
// resolution is off, schemas named by documents are not loaded, and a SecurityManager stops a
// parse with a fatal error after kEntityExpansionLimit entity expansions, so nested entities
// cannot grow a small file into gigabytes.
//
// Every document is also held to the shape bounds of XmlShape.h (element depth, attributes per
// element): a linear pass over the bytes refuses a file before the parser sees it, and the parse
// counts again what that pass cannot see, so a refused file is a failed parse with its reason.
//
// Validation stays off: the grammar a document names is never loaded, so validating could only
// report validity errors against an empty grammar, and a validating Xerces 3.2 reads the empty
// external DTD subset the resolver hands it and leaks a record of it for every such document.
//
// Xerces runs between XMLPlatformUtils::Initialize ("en_US") and Terminate, and every parser
// must be deleted before Terminate: make parsers inside an XML_PLATFORM_SCOPE and let them go
// first. Scopes nest; Xerces stops when the outermost one ends.
//
// Only .cpp files include Xerces; its classes are declared here without its headers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SlideNodesLIB/Manager/XmlShape.h"

namespace xercesc_3_2 {
class DefaultHandler;
class SAX2XMLReader;
class XercesDOMParser;
} // namespace xercesc_3_2

namespace XML {

constexpr unsigned kEntityExpansionLimit = 10000;

class XML_PLATFORM_SCOPE {
public:
    // A Xerces that cannot start is a fatal error.
    XML_PLATFORM_SCOPE();
    ~XML_PLATFORM_SCOPE();
    XML_PLATFORM_SCOPE(const XML_PLATFORM_SCOPE&) = delete;
    XML_PLATFORM_SCOPE& operator=(const XML_PLATFORM_SCOPE&) = delete;
};

// The resolver and the security manager the parsers point to; they outlive the parser.
struct SAFE_PARTS;

// A SAX2 reader with the safe set-up. The caller adds its handlers.
class SAFE_SAX2_READER {
public:
    SAFE_SAX2_READER();
    ~SAFE_SAX2_READER();
    SAFE_SAX2_READER(const SAFE_SAX2_READER&) = delete;
    SAFE_SAX2_READER& operator=(const SAFE_SAX2_READER&) = delete;

    xercesc_3_2::SAX2XMLReader& Get() { return *reader; }
    // Parses the bytes, named `bufferId` in Xerces' messages, with `handler` as content and error
    // handler: "" when they parsed, else why not (Xerces' message with its place, the shape bound
    // the document passes, "out of memory" when Xerces ran out).
    std::string ParseBytes(const std::vector<uint8_t>& bytes, xercesc_3_2::DefaultHandler& handler,
                           const char* bufferId = "const buf");

private:
    std::unique_ptr<SAFE_PARTS> parts;
    std::unique_ptr<xercesc_3_2::SAX2XMLReader> reader;
};

// A DOM parser with the same set-up; the caller chooses namespaces. Its parses count the shape
// as they go, however they are started.
class SAFE_DOM_PARSER {
public:
    SAFE_DOM_PARSER();
    ~SAFE_DOM_PARSER();
    SAFE_DOM_PARSER(const SAFE_DOM_PARSER&) = delete;
    SAFE_DOM_PARSER& operator=(const SAFE_DOM_PARSER&) = delete;

    xercesc_3_2::XercesDOMParser& Get() { return *parser; }
    // Parses the bytes as ParseBytes above does. A parse that fails leaves the parser without a
    // document; one that Xerces stops at a malformed place without an error handler is no
    // failure and keeps what was built.
    std::string ParseBytes(const std::vector<uint8_t>& bytes, const char* bufferId);

private:
    std::unique_ptr<SAFE_PARTS> parts;
    std::unique_ptr<xercesc_3_2::XercesDOMParser> parser;
};

// Runs `read`, which reads, parses or walks what was parsed of the file `name`. Running out of
// memory on the way (ours or Xerces') ends in the fatal report "xml: <name>: out of memory", made
// after `read` has let go of what it held.
void ReadNamingTheFile(const std::string& name, const std::function<void()>& read);

} // namespace XML
