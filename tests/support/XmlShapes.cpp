/*
 * Builds XML text that reaches or passes the reader limits in XmlShape.h. Some shapes are written
 * out directly, some are produced by DOCTYPE entities or attribute defaults, and some are wrapped
 * in UTF-7 or UTF-16. Repeated concatenates chunks for the shape builders, and PastTheBounds
 * places each shape, followed by a payload, inside a root element.
 */
#include "support/XmlShapes.h"

#include "SlideNodesLIB/Manager/XmlShape.h"

namespace TESTS {

namespace {

std::string Repeated(const std::string& chunk, unsigned count)
{
    std::string text;
    text.reserve(chunk.size() * count);
    for (unsigned i = 0; i < count; ++i)
        text += chunk;
    return text;
}

} // namespace

std::string NestedElements(unsigned levels)
{
    // Zero levels give an empty string.
    return Repeated("<x>", levels) + Repeated("</x>", levels);
}

std::string ElementWithAttributes(unsigned count)
{
    std::string element = "<w";
    for (unsigned i = 0; i < count; ++i)
        element += " a" + std::to_string(i) + "=\"\"";
    return element + "/>";
}

std::string DeepEntityDoctype(unsigned levels)
{
    // The levels are split between the two entities: 5 gives inner 3 x elements and deep 2 y
    // elements around &inner;, making 5 in all.
    const unsigned outer = levels / 2;
    return "<!DOCTYPE r [<!ENTITY inner \"" + NestedElements(levels - outer) + "\">" + "<!ENTITY deep \"" +
           Repeated("<y>", outer) + "&inner;" + Repeated("</y>", outer) + "\">]>";
}

std::string DefaultedAttributesDoctype(unsigned count)
{
    std::string doctype = "<!DOCTYPE r [<!ATTLIST w";
    for (unsigned i = 0; i < count; ++i)
        doctype += " a" + std::to_string(i) + " CDATA \"x\"";
    return doctype + ">]>";
}

std::string InUtf7(const std::string& document)
{
    // Only '<' and '>' are encoded, and the declaration stays plain ASCII; a '+' in the input
    // would start a UTF-7 shift sequence.
    std::string encoded = "<?xml version=\"1.0\" encoding=\"UTF-7\"?>";
    for (char c : document) {
        if (c == '<')
            encoded += "+ADw-";
        else if (c == '>')
            encoded += "+AD4-";
        else
            encoded += c;
    }
    return encoded;
}

std::string InUtf16(const std::string& document)
{
    // The byte-order mark FF FE comes first, then each ASCII byte followed by a zero byte.
    std::string encoded = "\xff\xfe";
    for (char c : document) {
        encoded += c;
        encoded += '\0';
    }
    return encoded;
}

std::vector<std::pair<std::string, std::string>> PastTheBounds(const std::string& root, const std::string& payload)
{
    // The shape comes first, then the payload, both inside root. kMaxElementDepth nested elements
    // plus the root go one level past the depth bound, and one extra attribute passes the
    // attribute bound.
    const auto document = [&](const std::string& prolog, const std::string& shape) {
        return prolog + "<" + root + ">" + shape + payload + "</" + root + ">";
    };
    // The root is the first level.
    return {
        {"deep", document("", NestedElements(XML::kMaxElementDepth))},
        {"wide", document("", ElementWithAttributes(XML::kMaxAttributesPerElement + 1))},
        {"deep-entities", document(DeepEntityDoctype(XML::kMaxElementDepth), "&deep;")},
        {"wide-defaults", document(DefaultedAttributesDoctype(XML::kMaxAttributesPerElement + 1), "<w/>")},
    };
}

} // namespace TESTS
