// Seeds of the project-template target: a document with every element the store takes, and one
// with entities and an external one.
#include "FuzzSeeds.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace

FUZZ_SEEDS(templates)
{
    seeds.Add("templates.xml",
              Bytes("<?xml version=\"1.0\"?>\n<templates>"
                    "<transitionobject name=\"Fade\" filename=\"fade.lua\" group=\"soft\" default=\"true\"/>"
                    "<transitionobject name=\"Fade\" group=\"soft\"/><transitionobject name=\"Cut\"/>"
                    "<forward name=\"Left\" filename=\"l.lua\" default=\"true\"/><back name=\"Right\" group=\"\"/>"
                    "<const name=\"Speed\" value=\"0.5\"/></templates>\n"));
    seeds.Add("entities.xml", Bytes("<?xml version=\"1.0\"?>\n<!DOCTYPE t [\n  <!ENTITY a \"x\">\n"
                                    "  <!ENTITY e SYSTEM \"file:///etc/hostname\">\n]>\n"
                                    "<t><const name=\"&a;&a;\" value=\"&e;\"/></t>\n"));
}
