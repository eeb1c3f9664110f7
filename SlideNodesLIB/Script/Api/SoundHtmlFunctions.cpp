// Sound and HTML functions.
#include "SlideNodesLIB/Script/Api/ApiTables.h"

namespace SCRIPT::API {

namespace {

// HTML navigation, listener and Doppler settings and the video-capture switches have no effect in
// this player: scripts may call them, and nothing happens.
int DoNothing(lua_State*)
{
    return 0;
}

} // namespace

const TABLE& SoundHtmlFunctions()
{
    static const TABLE table = {
        Bind<DoNothing>("GoBackHTMLImage"),
        Bind<DoNothing>("GoForwardHTMLImage"),
        Bind<DoNothing>("NavigateHTMLImage"),
        Bind<DoNothing>("RefreshHTMLImage"),
        Bind<DoNothing>("SetDopplerFactor"),
        Bind<DoNothing>("SetHTMLContentSize"),
        Bind<DoNothing>("SetHTMLUrl"),
        Bind<DoNothing>("SetListenerVelocity"),
        Bind<DoNothing>("SetRolloffFactor"),
        Bind<DoNothing>("StartMakeVideo"),
        Bind<DoNothing>("StopHTMLImage"),
        Bind<DoNothing>("StopMakeVideo"),
    };
    return table;
}

} // namespace SCRIPT::API
