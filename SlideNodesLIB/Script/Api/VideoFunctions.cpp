// Video functions: playback, seeking, source, volume and mute of video items, the video-textures
// setting, and the off-screen video names.
//
// The playback functions take their first argument as a string only: anything else (a number
// too) stops the program with one message shared by all of them, which names no function. The
// video item works without a player (none is attached by the player itself): requests are then
// stored or ignored, and Stop, Home and End still fire the stop action. Off-screen videos have no
// playback at all: their functions test and log as the on-screen ones do, and change nothing.
#include <cstdint>
#include <lua.hpp>
#include <utility>

#include "Core/NewBug/NewBug.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Nodes/VideoNode.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/AppSettings.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT::API {

namespace {

// "error: '' : cannot convert parameter 1 to 'const char *' \n" unless argument 1 is a string:
// these reports name no function, as the player always has.
void TestStringOnly(lua_State* L)
{
    TestArgumentType(L, "", 1, ARGUMENT_TYPE::STRING, 1);
}

// The video item named by arguments 1 and 2, held for the call; null for a missing item or one
// of another class.
REF_PTR<GAME::VIDEO_NODE> FindVideo(lua_State* L)
{
    return FindItemAs<GAME::VIDEO_NODE>(L);
}

// --- Playback ---

// The log line names the item, then the slide, and is written whether or not the item exists.
int PlayWith(lua_State* L, const char* line, void (GAME::VIDEO_NODE::*play)(float))
{
    TestStringOnly(L);
    LOG_INFO(line, ReadString(L, 2).c_str(), ReadString(L, 1).c_str());
    if (const auto video = FindVideo(L))
        (video.get()->*play)(ReadOptionalFloat(L, 3, 0.0f));
    return 0;
}

int Play(lua_State* L)
{
    return PlayWith(L, "PLAY VIDEO: %s, SLIDE: %s\n", &GAME::VIDEO_NODE::Play);
}

int PlayLoop(lua_State* L)
{
    return PlayWith(L, "PLAY LOOP VIDEO: %s, SLIDE: %s\n", &GAME::VIDEO_NODE::PlayLoop);
}

template <void (GAME::VIDEO_NODE::*OPERATION)()> int Transport(lua_State* L)
{
    TestStringOnly(L);
    if (const auto video = FindVideo(L))
        (video.get()->*OPERATION)();
    return 0;
}

// "Next", "Playnext", "Previous" and the off-screen stop, home, end and skip names.
int TestOnly(lua_State* L)
{
    TestStringOnly(L);
    return 0;
}

// --- Position, length, source, sound ---

// The operation on the video item, held for the call; nothing without one.
template <class OPERATION> int WithVideo(lua_State* L, OPERATION&& operation)
{
    if (const auto video = FindVideo(L))
        operation(*video);
    return 0;
}

// What the getter reads of the video item; the type's zero (0, false) without one.
template <class GETTER> auto FromVideo(lua_State* L, GETTER&& get)
{
    using VALUE = decltype(get(std::declval<GAME::VIDEO_NODE&>()));
    const auto video = FindVideo(L);
    return video ? get(*video) : VALUE();
}

int GetVideoPosition(lua_State* L)
{
    return PushNumber(L, FromVideo(L, [](GAME::VIDEO_NODE& video) { return video.GetVideoPosition(); }));
}

int SetVideoPosition(lua_State* L)
{
    return WithVideo(L, [L](GAME::VIDEO_NODE& video) { video.SetVideoPosition(ReadFloat(L, 3)); });
}

// The low 32 bits of the player's length, read unsigned.
int GetVideoLength(lua_State* L)
{
    return PushNumber(
        L, FromVideo(L, [](GAME::VIDEO_NODE& video) { return static_cast<uint32_t>(video.GetVideoLength()); }));
}

int SetVideoSource(lua_State* L)
{
    return WithVideo(L, [L](GAME::VIDEO_NODE& video) { video.SetVideoSource(ReadString(L, 3)); });
}

int SetVideoMute(lua_State* L)
{
    return WithVideo(L, [L](GAME::VIDEO_NODE& video) { video.SetVideoMute(ReadBool(L, 3)); });
}

int IsVideoMute(lua_State* L)
{
    return PushBool(L, FromVideo(L, [](GAME::VIDEO_NODE& video) { return video.bMute; }));
}

int SetVideoVolume(lua_State* L)
{
    return WithVideo(L, [L](GAME::VIDEO_NODE& video) { video.SetVideoVolume(ReadFloat(L, 3)); });
}

int GetVideoVolume(lua_State* L)
{
    return PushNumber(L, FromVideo(L, [](GAME::VIDEO_NODE& video) { return video.Volume; }));
}

int IsReadyForPlay(lua_State* L)
{
    return PushBool(L, FromVideo(L, [](GAME::VIDEO_NODE& video) { return video.IsReadyForPlay(); }));
}

// --- The video-textures setting ---

int GetVideoTexturesEnable(lua_State* L)
{
    return PushBool(L, AreVideoTexturesEnabled());
}

int SetVideoTexturesEnable(lua_State* L)
{
    SetVideoTexturesEnabled(ReadBool(L, LastArgument(L)));
    return 0;
}

// --- Off-screen videos ---

int PlayOffScreenWith(lua_State* L, const char* line)
{
    TestStringOnly(L);
    LOG_INFO(line, ReadString(L, 1).c_str());
    return 0;
}

int PlayOffScreen(lua_State* L)
{
    return PlayOffScreenWith(L, "PLAY VIDEO OFFSCREEN: %s\n");
}

int PlayLoopOffScreen(lua_State* L)
{
    return PlayOffScreenWith(L, "PLAY LOOP VIDEO OFFSCREEN: %s\n");
}

int GetZero(lua_State* L)
{
    return PushNumber(L, 0);
}

int DoNothing(lua_State*)
{
    return 0;
}

} // namespace

const TABLE& VideoFunctions()
{
    // clang-format off
    static const TABLE table = {
        Bind<Transport<&GAME::VIDEO_NODE::End>>("End"),
        Bind<TestOnly>("EndOffScreen"),
        Bind<GetZero>("GetOffScreenVideoLength"),
        Bind<GetZero>("GetOffScreenVideoPosition"),
        Bind<GetVideoLength>("GetVideoLength"),
        Bind<GetVideoPosition>("GetVideoPosition"),
        Bind<GetVideoTexturesEnable>("GetVideoTexturesEnable"),
        Bind<GetVideoVolume>("GetVideoVolume"),
        Bind<Transport<&GAME::VIDEO_NODE::Home>>("Home"),
        Bind<TestOnly>("HomeOffScreen"),
        Bind<IsReadyForPlay>("IsReadyForPlay"),
        Bind<IsVideoMute>("IsVideoMute"),
        Bind<TestOnly>("Next"),
        Bind<TestOnly>("NextOffScreen"),
        Bind<Play>("Play"),
        Bind<PlayLoop>("PlayLoop"),
        Bind<PlayLoopOffScreen>("PlayLoopOffScreen"),
        Bind<TestOnly>("Playnext"),
        Bind<TestOnly>("PlaynextOffScreen"),
        Bind<PlayOffScreen>("PlayOffScreen"),
        Bind<TestOnly>("Previous"),
        Bind<TestOnly>("PreviousOffScreen"),
        Bind<DoNothing>("SetOffScreenVideoPosition"),
        Bind<DoNothing>("SetOffScreenVideoSource"),
        Bind<SetVideoMute>("SetVideoMute"),
        Bind<SetVideoPosition>("SetVideoPosition"),
        Bind<SetVideoSource>("SetVideoSource"),
        Bind<SetVideoTexturesEnable>("SetVideoTexturesEnable"),
        Bind<SetVideoVolume>("SetVideoVolume"),
        Bind<Transport<&GAME::VIDEO_NODE::Stop>>("Stop"),
        Bind<TestOnly>("StopOffScreen"),
    };
    // clang-format on
    return table;
}

} // namespace SCRIPT::API
