// A text table: the bytes as the package entry "text/fuzz.xml", parsed into its table as the
// text tables load at loading step 0, with the player's safe XML set-up (a document that is not
// well-formed is logged and ends that file), then looked up.
#include "FuzzSupport.h"
#include "SlideNodesLIB/Manager/TextDb.h"
#include "SlideNodesLIB/Manager/XmlSafety.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Xerces stays started for the whole run, as it does while a presentation loads.
    static XML::XML_PLATFORM_SCOPE platform;
    FUZZ::Run([&] {
        GAME::TEXTDB db;
        db.LoadFile("text/fuzz.xml", FUZZ::Bytes(data, size));
        db.GetString(1);
    });
    return 0;
}
