// Seeds of the text-table target at the shape bounds: nesting and attributes one step past them,
// written out and made by the DOCTYPE.
#include "FuzzSeeds.h"
#include "support/XmlShapes.h"

FUZZ_SEEDS(texttable)
{
    for (const auto& [name, document] : TESTS::PastTheBounds("Texts", "<String ID=\"1\">Hello</String>"))
        seeds.Add(name + ".xml", std::vector<uint8_t>(document.begin(), document.end()));
}
