/*
 * Start-up helpers that name the program and log its version line, find the first package file
 * beside the program, collect the monitors through the enumeration callback and find the program's
 * own folder.
 */
#include "Orvanta/Startup.h"

#include "Core/NewBug/NewBug.h"
#include "Core/Strings.h"
#include "Platform/Win32/FindFile.h"
#include "Platform/Win32/System.h"

const int nVersionMajor = 0;
const int nVersionMinor = 0;
const char AppTitle[] = "Velmora Player";

void LogVersionBanner()
{
    // The module name is set before the log line so that the line carries it.
    CORE::SetModuleName("DexoPlayerPro");
    LOG_INFO("%s v.%i.%i, %s build, compile date: %s\n", CORE::GetModuleName(), nVersionMajor, nVersionMinor, "release",
             __DATE__);
}

std::string FindFirstPresentation(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    // The folder is glued straight onto the pattern, so it must already end in its separator.
    HANDLE search = FindFirstFileA((folder + "*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return "";
    std::string name;
    do {
        // A folder named like a package is no package.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && WildcardMatchNoCase("*.qsx", found.cFileName)) {
            name = found.cFileName;
            break;
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return name;
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    MONITORINFOEXA info{};
    info.cbSize = sizeof(MONITORINFOEXA);
    if (GetMonitorInfoA(monitor, &info))
        reinterpret_cast<MONITOR_LIST*>(data)->push_back(info);
    // TRUE keeps the enumeration going. A monitor whose info cannot be read is skipped, not fatal.
    return TRUE;
}

namespace MT_CORE {

std::string GetExeFolder()
{
    // Linux paths run longer than Windows' 260 characters.
    char path[4096];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    // A length of 0 means the call failed, and a length that fills the buffer means the path may
    // be cut short. Both give "".
    if (length == 0 || length >= sizeof(path))
        return "";
    const std::string file(path, length);
    const size_t slash = file.rfind('/');
    // Only '/' counts as the separator here, so a path without one gives "".
    return slash == std::string::npos ? "" : file.substr(0, slash + 1);
}

} // namespace MT_CORE
