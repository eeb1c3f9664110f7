#include "SlideNodesLIB/Script/ScriptEdge.h"

#include <cstdio>
#include <lua.hpp>
#include <string>
#include <unistd.h>

#include "Core/NewBug/LogFile.h"
#include "Core/Vfs/PendingFile.h"
#include "Platform/Win32/MessageBox.h"
#include "SlideNodesLIB/Script/ScriptArguments.h"
#include "SlideNodesLIB/Script/ScriptHost.h"
#include "SlideNodesLIB/Script/ScriptOwner.h"

namespace SCRIPT {

void FlushLog()
{
    std::fflush(stdout);
    std::fflush(stderr);
    if (CORE::LOG_FILE* file = CORE::GetLogFile())
        file->Flush();
}

void EndAfterFatal()
{
    FlushLog();
    // No destructor runs from here on: a half-written file (the video of an export) goes now,
    // leaving whatever stood under its name before.
    VFS::RemovePendingFiles();
    _exit(FATAL_EXIT_STATUS);
}

void EndAfterException(const std::exception& exception)
{
    try {
        FATAL("%s", exception.what());
    } catch (const CORE::FatalError&) {
    }
    EndAfterFatal();
}

int ScriptPanic(lua_State* L)
{
    FlushLog();
    VFS::RemovePendingFiles();
    // The message may hold zero bytes; the report shows it up to the first.
    const char* message = lua_tostring(L, -1);
    const std::string text = message ? message : "(error object is not a string)";
    ReportError("Script error", text.c_str(), text.c_str(), MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
    FlushLog();
    _exit(1);
}

void ReleaseUnreachedAtEdge(lua_State* L)
{
    if (GAME::SCRIPT_OWNER* owner = GetScriptOwner(L))
        owner->GetSlideManager().ReleaseUnreachedAtScriptEdge();
}

void RefuseWithoutRenderer(const char* reason)
{
    if (GetRunningThread())
        throw REFUSED_WITHOUT_RENDERER{reason};
}

void LogRefusedWithoutRenderer(lua_State* L, const REFUSED_WITHOUT_RENDERER& refusal)
{
    const char* name = RegisteredName(L);
    LOG_ERROR("'%s' did nothing: %s\n", name[0] != 0 ? name : "a script function", refusal.Reason);
}

lua_State* GetRunningThread()
{
    return RUNNING_THREAD::current;
}

} // namespace SCRIPT
