#include "SlideNodesLIB/Script/ScriptEdge.h"

#include <cstdio>
#include <unistd.h>

#include "Core/NewBug/LogFile.h"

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
    return RUNNING_THREAD::current;
}

} // namespace SCRIPT
