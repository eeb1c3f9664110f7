#include "Core/SystemInfo.h"

#include "Core/NewBug/NewBug.h"
#include "Platform/Win32/System.h"

namespace {

std::string UserName()
{
    char name[512];
    DWORD size = sizeof name;
    return GetUserNameA(name, &size) ? std::string(name) : std::string();
}

std::string ComputerName()
{
    char name[512];
    DWORD size = sizeof name;
    return GetComputerNameA(name, &size) ? std::string(name) : std::string();
}

// The record built during static initialisation: it sets the log's debugger flag before any
// report can be made and keeps the description for the rest of the run.
struct SYSTEM_INFORMATION {
    std::string osDescription;

    SYSTEM_INFORMATION()
    {
        osDescription = ComposeOsDescription(UserName(), ComputerName(), GetDistributionName(), GetKernelDescription());
        if (IsDebuggerPresent()) {
            SetDebuggerAttached(true);
            LogInfo("core: debugger found\n");
        }
        LogInfo("core: os: %s\n", osDescription.c_str());
    }
};

SYSTEM_INFORMATION& SystemInformation()
{
    static SYSTEM_INFORMATION information;
    return information;
}

// Builds the record during static initialisation, as the log's debugger flag must be known
// before the first report.
const SYSTEM_INFORMATION& systemInformationAtStart = SystemInformation();

} // namespace

std::string ComposeOsDescription(const std::string& user, const std::string& computer,
                                 const std::string& distribution, const std::string& kernel)
{
    const char* separator = !user.empty() && !computer.empty() ? "/" : "";
    std::string system = distribution;
    if (!kernel.empty())
        system += (system.empty() ? "" : ", ") + kernel;
    if (system.empty())
        system = "<unknown OS>";
    return "[" + user + separator + computer + "] " + system;
}

const std::string& GetOsDescription()
{
    return SystemInformation().osDescription;
}
