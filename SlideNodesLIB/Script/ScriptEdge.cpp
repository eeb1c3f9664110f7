#include "SlideNodesLIB/Script/ScriptEdge.h"

#include <cstdio>
#include <unistd.h>

#include "Core/NewBug/LogFile.h"

namespace SCRIPT {

namespace {

// Script functions run on the GUI thread only; this is the innermost one's thread.
lua_State* runningThread = nullptr;

} // namespace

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

int ScriptPanic(lua_State*)
{
    FlushLog();
    _exit(1);
}

lua_State* GetRunningThread()
{
    return runningThread;
}

RUNNING_THREAD::RUNNING_THREAD(lua_State* L)
    : previous(runningThread)
{
    runningThread = L;
}

RUNNING_THREAD::~RUNNING_THREAD()
{
    runningThread = previous;
}

} // namespace SCRIPT
