// An XML data file of a presentation: the bytes read as a table file and as a tree file (both
// requested by the name "a"), then as a document, with the player's safe XML set-up, and every
// query walked over what was read.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "SlideNodesLIB/Manager/XmlData.h"
#include "SlideNodesLIB/Manager/XmlSafety.h"
#include "vfs/Root.h"

namespace {

void Query(const GAME::XML_DATA& data)
{
    const int32_t rows = data.GetTableRowsCount("data.xml", "a");
    std::string text;
    for (int32_t row = 0; row <= rows; ++row)
        for (int32_t column = 0; column <= data.GetTableColumsCount("data.xml", "a"); ++column)
            data.GetTableStringData("data.xml", "a", row, column, text);
    for (int32_t node = 0; node < 64; ++node) {
        const std::string name = std::to_string(node);
        data.GetTreeNodeData("data.xml", "a", name, node % 4);
        data.GetTreeNodeChildName("data.xml", "a", name, data.GetTreeNodeChildrenCount("data.xml", "a", name) - 1);
        data.GetTreeNodeParentName("data.xml", "a", name);
        data.GetTreeNodeDeep("data.xml", "a", name);
    }
    data.GetXMLStringData("data.xml", GAME::XML_DATA::SplitXmlPath("a/row/col"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Xerces stays started for the whole run, as it does while a presentation runs.
    static XML::XML_PLATFORM_SCOPE platform;
    FUZZ::Run([&] {
        FUZZ::WriteScratchFile("data.xml", FUZZ::Bytes(data, size));
        // The files of the scratch folder, as a presentation without package reads them.
        static VFS::ROOT* const files = [] {
            auto* root = new VFS::ROOT();
            root->OpenPackage(FUZZ::ScratchFolder() + "none.qsx");
            return root;
        }();
        GAME::XML_DATA xml;
        xml.LoadTable(*files, "data.xml", "a");
        xml.LoadTree(*files, "data.xml", "a");
        xml.LoadXML(*files, "data.xml");
        Query(xml);
    });
    return 0;
}
