// Sound and HTML functions. The player has neither an audio output nor a page engine: sound items
// keep a loop flag and a play request, HTML items their content size and an update flag, and
// nothing is heard or rendered. The functions that would stop, position or steer a sound, or
// zoom a page, look their item up and do nothing else, so scripts written for a fuller player run
// unchanged. Sound items are off-screen items (slide name followed by item name); 3D sounds and
// HTML items are on-screen items.
#include <lua.hpp>

#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Media/SoundPlayer.h"
#include "SlideNodesLIB/Nodes/ImageHtmlNode.h"
#include "SlideNodesLIB/Nodes/Sound3DNode.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

REF_PTR<GAME::NODE_SOUND_PLAYER> Sound(lua_State* L)
{
    return FindItemArgumentAs<GAME::NODE_SOUND_PLAYER>(L, GetScriptOwner(L)->GetNodesHashOffScreen());
}

REF_PTR<GAME::SOUND3D_NODE> Sound3D(lua_State* L)
{
    return FindItemAs<GAME::SOUND3D_NODE>(L);
}

REF_PTR<GAME::IMAGE_HTML_NODE> Html(lua_State* L)
{
    return FindItemAs<GAME::IMAGE_HTML_NODE>(L);
}

// Stopping, positioning, steering or zooming: the item is looked up (the registry stays as it was)
// and nothing else happens, as there is nothing to stop, position, steer or zoom.
template <auto FIND> int LookUpOnly(lua_State* L)
{
    FIND(L);
    return 0;
}

// The delay of a play request: argument 3 when more than two arguments are given, else 0.
float Delay(lua_State* L)
{
    return ReadOptionalFloat(L, 3, 0.0f);
}

// --- Sounds ---

// The item raises its request only with sound enabled and a delay of at least 0.00001.
int PlaySound(lua_State* L)
{
    if (const auto sound = Sound(L))
        sound->PlaySound(Delay(L));
    return 0;
}

int SetLoopSound(lua_State* L)
{
    if (const auto sound = Sound(L))
        sound->SetLoopSound(ReadBool(L, 3));
    return 0;
}

// No sound has a length or a position.
int GetSoundLength(lua_State* L)
{
    Sound(L);
    return PushNumber(L, 0);
}

// Volumes name no item: the last argument they take is read when given, and nothing changes.
int SetSoundVolume(lua_State* L)
{
    ReadOptionalFloat(L, 4, 0.0f);
    return 0;
}

int SetSoundVolumeAllSounds(lua_State* L)
{
    ReadOptionalFloat(L, 3, 0.0f);
    return 0;
}

// --- 3D sounds ---

int Play3DSound(lua_State* L)
{
    if (const auto sound = Sound3D(L))
        sound->Play3DSound(Delay(L));
    return 0;
}

// --- HTML pages ---

// The content size given at creation, not the drawn size.
int GetHTMLWidth(lua_State* L)
{
    const auto html = Html(L);
    return PushNumber(L, html ? html->GetHTMLWidth() : 0);
}

int GetHTMLHeight(lua_State* L)
{
    const auto html = Html(L);
    return PushNumber(L, html ? html->GetHTMLHeight() : 0);
}

// Pages are never zoomed: 100 percent, found or not.
int GetHTMLZoom(lua_State* L)
{
    Html(L);
    return PushNumber(L, 100);
}

int SetAllowHTMLUpdate(lua_State* L)
{
    if (const auto html = Html(L))
        html->SetAllowHTMLUpdate(ReadBool(L, 3));
    return 0;
}

// HTML navigation, listener and Doppler settings and the video-capture switches have no effect in
// this player: scripts may call them, and nothing happens.
int DoNothing(lua_State*)
{
    return 0;
}

} // namespace

const TABLE& SoundHtmlFunctions()
{
    // clang-format off
    static const TABLE table = {
        Bind<LookUpOnly<Sound3D>>("End3DSound"),
        Bind<LookUpOnly<Sound3D>>("Home3DSound"),
        Bind<GetHTMLHeight>("GetHTMLHeight"),
        Bind<GetHTMLWidth>("GetHTMLWidth"),
        Bind<GetHTMLZoom>("GetHTMLZoom"),
        Bind<GetSoundLength>("GetSoundLength"),
        Bind<GetSoundLength>("GetSoundPosition"),
        Bind<Play3DSound>("Play3DSound"),
        Bind<LookUpOnly<Sound3D>>("PlayLoop3DSound"),
        Bind<LookUpOnly<Sound3D>>("Stop3DSound"),
        Bind<PlaySound>("PlaySound"),
        Bind<LookUpOnly<Sound3D>>("Set3DSoundConeAngles"),
        Bind<LookUpOnly<Sound3D>>("Set3DSoundConeOutsideVolume"),
        Bind<LookUpOnly<Sound3D>>("Set3DSoundDistance"),
        Bind<LookUpOnly<Sound3D>>("Set3DSoundVelocity"),
        Bind<LookUpOnly<Sound3D>>("Set3DSoundConeOrientation"),
        Bind<SetAllowHTMLUpdate>("SetAllowHTMLUpdate"),
        Bind<SetLoopSound>("SetLoopSound"),
        Bind<LookUpOnly<Sound>>("SetSoundPosition"),
        Bind<SetSoundVolume>("SetSoundVolume"),
        Bind<SetSoundVolumeAllSounds>("SetSoundVolumeAllSounds"),
        Bind<LookUpOnly<Sound>>("StopSound"),
        Bind<LookUpOnly<Sound>>("EndSound"),
        Bind<LookUpOnly<Sound>>("HomeSound"),
        Bind<LookUpOnly<Html>>("ZoomHTMLIn"),
        Bind<LookUpOnly<Html>>("ZoomHTMLOut"),
        Bind<LookUpOnly<Html>>("ResetHTMLZoom"),
        Bind<LookUpOnly<Html>>("SetHTMLZoom"),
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
    // clang-format on
    return table;
}

} // namespace SCRIPT::API
