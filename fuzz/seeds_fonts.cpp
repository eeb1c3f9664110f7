// Seeds of the font and text-table targets: a few glyphs of an installed TrueType face
// (fonts-liberation2) with its hinting programs and kerning, a small BDF bitmap face, and text
// tables with the constructs the loader meets.
#include <fstream>
#include <iterator>

#include "FuzzSeeds.h"
#include "support/FontSubset.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> FileBytes(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

const char* const kBdf = "STARTFONT 2.1\nFONT -seed-seed-medium-r-normal--16-160-75-75-c-80-iso10646-1\n"
                         "SIZE 16 75 75\nFONTBOUNDINGBOX 7 16 0 -4\nSTARTPROPERTIES 3\nFAMILY_NAME \"Seed\"\n"
                         "FONT_ASCENT 12\nFONT_DESCENT 4\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\n"
                         "SWIDTH 500 0\nDWIDTH 8 0\nBBX 7 16 0 -4\nBITMAP\n00\n10\n28\n28\n44\n44\n82\nFE\n"
                         "82\n82\n82\n82\n00\n00\n00\n00\nENDCHAR\nENDFONT\n";

} // namespace

FUZZ_SEEDS(font)
{
    // The characters the target draws (a composite 'é' among them), in a few kilobytes: the whole
    // face would be read, packed and parsed again for every input.
    seeds.Add("SeedSans-Regular.ttf",
              TESTS::SubsetTrueType(FileBytes("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"),
                                    u"Hello, world! 0123456789 AVTo\u00e9\u0416", "Seed Sans", "Regular"));
    seeds.Add("seed.bdf", Bytes(kBdf));
}

FUZZ_SEEDS(texttable)
{
    seeds.Add("default.xml", Bytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Texts>"
                                   "<String ID=\"1\">Hello</String><String ID=\"1\"> again</String>"
                                   "<String ID=\"2\" Lang=\"en\">abc<b>x</b>def</String>"
                                   "<String ID=\"-3\">none</String></Texts>\n"));
    seeds.Add("entities.xml", Bytes("<?xml version=\"1.0\"?>\n<!DOCTYPE Texts [\n"
                                    "  <!ENTITY a \"x\">\n  <!ENTITY b \"&a;&a;&a;\">\n"
                                    "  <!ENTITY e SYSTEM \"file:///etc/hostname\">\n]>\n"
                                    "<Texts><String ID=\"4\">&b; &amp; &e; &#x416;</String></Texts>\n"));
    seeds.Add("cp1251.xml", Bytes("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                                  "<Texts><String ID=\"5\">\xcc\xe5\xed\xfe</String></Texts>\n"));
}
