// The helpers of the player's start-up: the version line, the program's folder, the monitors and
// the package found beside the program.
#pragma once

#include <string>
#include <vector>

#include "Platform/Win32/WinUser.h"

extern const int nVersionMajor;
extern const int nVersionMinor;
// "Velmora Player": the title of the player's windows and dialogs.
extern const char AppTitle[];

// Names the program "DexoPlayerPro" in fatal reports and logs
// "DexoPlayerPro v.0.0, release build, compile date: <Mmm dd yyyy>".
void LogVersionBanner();

// The name (without folder) of the first regular file of the folder whose name ends in ".qsx"
// without regard to case, in the byte order of the names; "" when there is none or the folder
// cannot be listed. The folder ends in '/' (or is empty: the current folder).
std::string FindFirstPresentation(const std::string& folder);

using MONITOR_LIST = std::vector<MONITORINFOEXA>;

// The monitor-enumeration callback: appends the monitor's MONITORINFOEXA to the MONITOR_LIST
// whose address is data, and goes on.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM data);

namespace MT_CORE {

// The folder of the program's own file, with its closing '/'; "" when it cannot be found.
std::string GetExeFolder();

} // namespace MT_CORE
