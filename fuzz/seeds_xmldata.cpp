// XML data files as slide scripts read them: a table, a tree with channels, a document, and
// tables one step past the shape bounds.
#include <string>

#include "FuzzSeeds.h"
#include "support/XmlShapes.h"

namespace {

std::vector<uint8_t> Text(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace

FUZZ_SEEDS(xmldata)
{
    seeds.Add("table.xml", Text("<?xml version=\"1.0\"?><tables><table name=\"a\"><row><col>Tea</col><col>2.5</col>"
                                "</row><row><col>A&amp;B</col><col/></row></table></tables>"));
    seeds.Add("tree.xml", Text("<trees><tree name=\"a\"><node><data>root</data><data channel=\"3\">x</data>"
                               "<children><node><data>leaf</data></node><node/></children></node></tree></trees>"));
    seeds.Add("document.xml", Text("<!DOCTYPE a [<!ENTITY e \"value\">]><a><row><col>&e;</col></row></a>"));
    for (const auto& [name, document] :
         TESTS::PastTheBounds("tables", "<table name=\"a\"><row><col>1</col></row></table>"))
        seeds.Add(name + ".xml", Text(document));
}
