// XML shapes at the bounds of the player's XML readers (SlideNodesLIB/Manager/XmlShape.h), for
// the tests and the fuzz seeds: nesting and attributes written out, and the same shapes made by
// the DOCTYPE or hidden by an encoding, where only the parse sees them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace TESTS {

// `levels` elements, each inside the one before: "<x><x></x></x>" for 2.
std::string NestedElements(unsigned levels);
// One empty element with `count` attributes: <w a0="" a1=""/> for 2.
std::string ElementWithAttributes(unsigned count);

// A DOCTYPE whose entity "deep" is `levels` nested elements (the reference "&deep;" brings them
// in; the elements sit in the entities' replacement texts, two entities deep).
std::string DeepEntityDoctype(unsigned levels);
// A DOCTYPE that gives the element "w" `count` attributes with default values ("<w/>" has them).
std::string DefaultedAttributesDoctype(unsigned count);

// An ASCII `document` without '+' in UTF-7 behind an XML declaration that says so, its '<' and
// '>' encoded.
std::string InUtf7(const std::string& document);
// An ASCII `document` in UTF-16, little-endian, behind a byte-order mark.
std::string InUtf16(const std::string& document);

// Documents one step past the bounds, by name ("deep", "wide", "deep-entities",
// "wide-defaults"): the element `root` holding the shape, then `payload`.
std::vector<std::pair<std::string, std::string>> PastTheBounds(const std::string& root, const std::string& payload);

} // namespace TESTS
