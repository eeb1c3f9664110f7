// Display and application settings functions: the display settings the window and the device
// take when the show starts, frame stepping, texture-quality limits, process-wide values, file
// tests, a log line, a number parser, a URL-style encoder and the end of the program.
//
// The display setters read their value from the last argument given, so a call with several
// arguments takes the last one. A call with none reads a missing argument (0, "" or false; the
// type-tested ones stop with their message), never the function's own slot.
#include <lua.hpp>

#include "BitmapAndTexLIB/TexBuildHelpers/TextureBuilder.h"
#include "Core/NewBug/NewBug.h"
#include "Core/Strings.h"
#include "Render/VideoSettings.h"
#include "SlideNodesLIB/Nodes/Node.h"
#include "SlideNodesLIB/Nodes/ProgramFlags.h"
#include "SlideNodesLIB/Script/Api/ApiTables.h"
#include "SlideNodesLIB/Script/AppSettings.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptLookup.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"
#include "vfs/Root.h"

namespace SCRIPT::API {

namespace {

using TYPE = ARGUMENT_TYPE;

GAME::SCRIPT_OWNER& Owner(lua_State* L)
{
    return *GetScriptOwner(L);
}

RENDER::VIDEO_SETTINGS& Settings(lua_State* L)
{
    return Owner(L).GetVideoSettings();
}

bool LastBool(lua_State* L)
{
    TestArgumentType(L, LastArgument(L), TYPE::BOOL, 1);
    return ReadBool(L, LastArgument(L));
}

// --- Display settings ---

int SetFullScreenMode(lua_State* L)
{
    Settings(L).bFullScreen = LastBool(L);
    return 0;
}

int SetWindowFullScreenMode(lua_State* L)
{
    Settings(L).bFullScreenWindow = LastBool(L);
    return 0;
}

int SetVSync(lua_State* L)
{
    Settings(L).bVSync = LastBool(L);
    return 0;
}

int SetVSyncChange(lua_State* L)
{
    // Its report names SetVSync, as the player always has.
    TestArgumentType(L, "SetVSync", LastArgument(L), TYPE::BOOL, 1);
    Settings(L).bVSyncChange = ReadBool(L, LastArgument(L));
    return 0;
}

int SetDrawFPS(lua_State* L)
{
    Settings(L).bDrawFPS = LastBool(L);
    return 0;
}

int RunDialogShow(lua_State* L)
{
    Settings(L).bShowStartDialog = LastBool(L);
    return 0;
}

int SetHz(lua_State* L)
{
    TestArgumentType(L, LastArgument(L), TYPE::INT, 1);
    Settings(L).nRefreshRate = ReadInt(L, LastArgument(L));
    return 0;
}

int SetScreenSize(lua_State* L)
{
    // The last two arguments; with fewer than two, the missing one is read as missing.
    const int height = ArgumentCount(L) >= 2 ? ArgumentCount(L) : 2;
    const int width = height - 1;
    // Its reports name InitBunlerPaths, as the player always has.
    TestArgumentType(L, "InitBunlerPaths", width, TYPE::INT, 1);
    TestArgumentType(L, "InitBunlerPaths", height, TYPE::INT, 2);
    Settings(L).nWidth = ReadInt(L, width);
    Settings(L).nHeight = ReadInt(L, height);
    Manager(L).UpdateViewport();
    return 0;
}

int SetAntialiasingMode(lua_State* L)
{
    const int level = ReadInt(L, 1);
    Settings(L).nAntialiasing = level >= 1 && level <= 8 ? level : 0;
    return 0;
}

int SetDrawPixelPerUnit(lua_State* L)
{
    Settings(L).nPixelsPerUnit = ReadInt(L, 1);
    return 0;
}

int SetTargetScreenSize(lua_State* L)
{
    Settings(L).nTargetScreenWidth = ReadInt(L, 1);
    Settings(L).nTargetScreenHeight = ReadInt(L, 2);
    Manager(L).UpdateViewport();
    return 0;
}

int GetScreenWidth(lua_State* L)
{
    return PushNumber(L, Settings(L).nWidth);
}

int GetScreenHeight(lua_State* L)
{
    return PushNumber(L, Settings(L).nHeight);
}

int GetTargetScreenWidth(lua_State* L)
{
    return PushNumber(L, Settings(L).nTargetScreenWidth);
}

int GetTargetScreenHeight(lua_State* L)
{
    return PushNumber(L, Settings(L).nTargetScreenHeight);
}

int GetTargetScreenSize(lua_State* L)
{
    return PushNumber(L, Settings(L).nTargetScreenWidth) + PushNumber(L, Settings(L).nTargetScreenHeight);
}

int SetResolutionScaleCoef(lua_State* L)
{
    Manager(L).ResolutionScaleCoef = ReadFloat(L, 1);
    return 0;
}

int GetResolutionScaleCoef(lua_State* L)
{
    return PushNumber(L, Manager(L).ResolutionScaleCoef);
}

// --- Frame stepping and limits ---

int SetFixedFPSEnable(lua_State* L)
{
    Owner(L).RequestFixedFPSEnable(ReadBool(L, 1));
    return 0;
}

int SetFixedFPSLimit(lua_State* L)
{
    Owner(L).RequestFixedFPSLimit(lua_isnumber(L, 1) ? lua_tonumber(L, 1) : 0.0);
    return 0;
}

int SetQualityLowTexSizeLim(lua_State* L)
{
    ::SetQualityLowTexSizeLim(ReadInt(L, 1));
    return 0;
}

int SetQualityMiddleTexSizeLim(lua_State* L)
{
    ::SetQualityMiddleTexSizeLim(ReadInt(L, 1));
    return 0;
}

int SetSelectionSurfHeight(lua_State* L)
{
    GAME::SELECTION_TARGET::SetSelectionSurfHeight(ReadInt(L, 1));
    return 0;
}

int SetSlidesLoadCount(lua_State* L)
{
    Manager(L).SetSlidesLoadCount(ReadInt(L, 1));
    return 0;
}

// --- Process-wide values ---

int SetAppStatus(lua_State* L)
{
    Manager(L).AppStatus = ReadInt(L, 1);
    return 0;
}

int GetAppStatus(lua_State* L)
{
    return PushNumber(L, Manager(L).AppStatus);
}

int SetLanguage(lua_State* L)
{
    SCRIPT::SetLanguage(ReadInt(L, LastArgument(L)));
    return 0;
}

int GetLanguage(lua_State* L)
{
    return PushNumber(L, SCRIPT::GetLanguage());
}

int SetVoiceOver(lua_State* L)
{
    SCRIPT::SetVoiceOver(ReadInt(L, LastArgument(L)));
    return 0;
}

int GetVoiceOver(lua_State* L)
{
    return PushNumber(L, SCRIPT::GetVoiceOver());
}

int SetSoundEnable(lua_State* L)
{
    GAME::SetSoundEnabled(ReadBool(L, LastArgument(L)));
    return 0;
}

int IsVideoMakerMode(lua_State* L)
{
    return PushBool(L, GAME::IsVideoMakerMode());
}

int Exit(lua_State* L)
{
    Manager(L).Exit();
    return 0;
}

// --- Text and files ---

int PrintMessage(lua_State* L)
{
    LOG_INFO("SCRIPT MESSAGE: %s\n", ReadString(L, 1).c_str());
    return 0;
}

int Atoi(lua_State* L)
{
    return PushNumber(L, ReadDecimalInt(ReadString(L, 1).c_str()));
}

int StringToUTF8Hex(lua_State* L)
{
    std::string hex;
    STRING::ToUTF8Hex(STRING::ToWide(ReadString(L, 1)), hex);
    return PushString(L, hex);
}

int DoesInternalFileExist(lua_State* L)
{
    VFS::ROOT* root = Owner(L).GetRoot();
    return PushBool(L, root && root->DoesInternalFileExist(ReadString(L, 1)));
}

// Beside the package, through the same confined lookup as reading: fopen would probe any path
// on the disk and wait forever on a FIFO.
int DoesExternalFileExist(lua_State* L)
{
    VFS::ROOT* root = Owner(L).GetRoot();
    return PushBool(L, root && root->DoesDiskFileExist(ReadString(L, 1)));
}

int DoesFileExist(lua_State* L)
{
    const auto item = FindItem(L);
    return PushBool(L, item && item->DoesFileExist(ReadString(L, 3)));
}

} // namespace

const TABLE& DisplayFunctions()
{
    static const TABLE table = {
        Bind<Atoi>("atoi"),
        Bind<DoesExternalFileExist>("DoesExternalFileExist"),
        Bind<DoesFileExist>("DoesFileExist"),
        Bind<DoesInternalFileExist>("DoesInternalFileExist"),
        Bind<Exit>("Exit"),
        Bind<GetAppStatus>("GetAppStatus"),
        Bind<GetLanguage>("GetLanguage"),
        Bind<GetResolutionScaleCoef>("GetResolutionScaleCoef"),
        Bind<GetScreenHeight>("GetScreenHeight"),
        Bind<GetScreenWidth>("GetScreenWidth"),
        Bind<GetTargetScreenHeight>("GetTargetScreenHeight"),
        Bind<GetTargetScreenSize>("GetTargetScreenSize"),
        Bind<GetTargetScreenWidth>("GetTargetScreenWidth"),
        Bind<GetVoiceOver>("GetVoiceOver"),
        Bind<IsVideoMakerMode>("IsVideoMakerMode"),
        Bind<PrintMessage>("PrintMessage"),
        Bind<RunDialogShow>("RunDialogShow"),
        Bind<SetAntialiasingMode>("SetAntialiasingMode"),
        Bind<SetAppStatus>("SetAppStatus"),
        Bind<SetDrawFPS>("SetDrawFPS"),
        Bind<SetDrawPixelPerUnit>("SetDrawPixelPerUnit"),
        Bind<SetFixedFPSEnable>("SetFixedFPSEnable"),
        Bind<SetFixedFPSLimit>("SetFixedFPSLimit"),
        Bind<SetFullScreenMode>("SetFullScreenMode"),
        Bind<SetHz>("SetHz"),
        Bind<SetLanguage>("SetLanguage"),
        Bind<SetQualityLowTexSizeLim>("SetQualityLowTexSizeLim"),
        Bind<SetQualityMiddleTexSizeLim>("SetQualityMiddleTexSizeLim"),
        Bind<SetResolutionScaleCoef>("SetResolutionScaleCoef"),
        Bind<SetScreenSize>("SetScreenSize"),
        Bind<SetSelectionSurfHeight>("SetSelectionSurfHeight"),
        Bind<SetSlidesLoadCount>("SetSlidesLoadCount"),
        Bind<SetSoundEnable>("SetSoundEnable"),
        Bind<SetTargetScreenSize>("SetTargetScreenSize"),
        Bind<SetVoiceOver>("SetVoiceOver"),
        Bind<SetVSync>("SetVSync"),
        Bind<SetVSyncChange>("SetVSyncChange"),
        Bind<SetWindowFullScreenMode>("SetWindowFullScreenMode"),
        Bind<StringToUTF8Hex>("StringToUTF8Hex"),
    };
    return table;
}

} // namespace SCRIPT::API
