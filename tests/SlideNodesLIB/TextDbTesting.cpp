/*
 * Builds the XML documents the text-table tests load: a plain table, one with an external file
 * entity, and one with deeply nested entities.
 */
#include "TextDbTesting.h"

namespace TEXTDB_TESTS {

std::string TableXml(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Texts>" + body + "</Texts>\n";
}

std::string ExternalEntityXml(const std::string& absolutePath)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE Texts [\n"
           "  <!ENTITY secret SYSTEM \"file://" +
           absolutePath +
           "\">\n]>\n"
           "<Texts><String ID=\"1\">a&secret;b</String></Texts>\n";
}

std::string NestedEntityXml()
{
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE Texts [\n  <!ENTITY e0 \"lol\">\n";
    // Each level holds ten references to the level below, so e9 would expand to 10^9 copies of
    // lol.
    for (int level = 1; level <= 9; ++level) {
        xml += "  <!ENTITY e" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            xml += "&e" + std::to_string(level - 1) + ";";
        xml += "\">\n";
    }
    return xml + "]>\n<Texts><String ID=\"1\">&e9;</String></Texts>\n";
}

} // namespace TEXTDB_TESTS
