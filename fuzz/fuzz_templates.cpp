// A project-template document: the bytes fed to the template store, as the slide manager would
// feed one, with the player's safe XML set-up (a document that is not well-formed is logged),
// then the store read back.
#include "FuzzSupport.h"
#include "SlideNodesLIB/Manager/TemplateStore.h"
#include "SlideNodesLIB/Manager/XmlSafety.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static XML::XML_PLATFORM_SCOPE platform;
    FUZZ::Run([&] {
        GAME::PROJECT_TEMPLATES templates;
        templates.Parse(FUZZ::Bytes(data, size), "fuzz.xml");
        size_t names = templates.GetForward().Names.size() + templates.GetBack().Names.size();
        for (const GAME::PROJECT_TEMPLATES::GROUP& group : templates.GetGroups())
            names += group.Objects.size();
        (void)names;
    });
    return 0;
}
