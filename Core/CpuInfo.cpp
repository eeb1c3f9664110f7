#include "Core/CpuInfo.h"

#include <clocale>
#include <cstring>

#include "Core/NewBug/NewBug.h"
#include "Core/StartupInfo.h"
#include "Core/Strings.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define ORVANTA_HAS_CPUID 1
#else
#define ORVANTA_HAS_CPUID 0
#endif

namespace {

CPU_INFO processCpu;

#if ORVANTA_HAS_CPUID
void CopyRegisters(char* target, std::initializer_list<unsigned> registers)
{
    for (unsigned value : registers) {
        std::memcpy(target, &value, 4);
        target += 4;
    }
}

// A 64-bit x86 processor always has CPUID; __get_cpuid refuses leaves above the highest one.
bool Probe(CPU_INFO& info)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(0, &a, &b, &c, &d))
        return false;
    CopyRegisters(info.Vendor, {b, d, c});
    if (a != 0 && __get_cpuid(1, &a, &b, &c, &d)) {
        info.Signature = a;
        info.Features = d;
    }
    const unsigned highestExtended = __get_cpuid_max(0x80000000u, nullptr);
    if (highestExtended >= 0x80000001u && __get_cpuid(0x80000001u, &a, &b, &c, &d))
        info.ExtFeatures = d;
    if (highestExtended >= 0x80000004u) {
        for (unsigned leaf = 0; leaf < 3; ++leaf) {
            __get_cpuid(0x80000002u + leaf, &a, &b, &c, &d);
            CopyRegisters(info.Brand + 16 * leaf, {a, b, c, d});
        }
    }
    return true;
}
#else
bool Probe(CPU_INFO&)
{
    return false;
}
#endif

const char* FeatureText(uint32_t features, uint32_t bit, const char* text)
{
    return (features & bit) != 0 ? text : "";
}

void LogIdentification(const CPU_INFO& info)
{
    LogInfo("cpuid: Vendor[%s] CPU[%s] Features[0x%08X] ExtFeatures[0x%08X]%s%s%s%s\n", info.Vendor, info.Brand,
            info.Features, info.ExtFeatures, FeatureText(info.Features, CPU_FEATURE_TSC, " RDTSC"),
            FeatureText(info.Features, CPU_FEATURE_MMX, " MMX"), FeatureText(info.Features, CPU_FEATURE_SSE, " SSE"),
            FeatureText(info.Features, CPU_FEATURE_SSE2, " SSE2"));
    // Text conversions never depend on the process locale, so the locale is reported as it
    // stands and not switched to the user's.
    const char* locale = std::setlocale(LC_CTYPE, nullptr);
    LogInfo("locale: [%s]\n", locale ? locale : "");
}

} // namespace

bool IsCpuProbeSwitchedOff(const std::vector<std::string>& args)
{
    for (size_t i = 1; i < args.size(); ++i) {
        if (CompareNoCase(args[i].c_str(), "-nocpuid") == 0 || CompareNoCase(args[i].c_str(), "-xcpuid") == 0)
            return true;
    }
    return false;
}

bool DetectCpu(const std::vector<std::string>& args, CPU_INFO& info)
{
    if (IsCpuProbeSwitchedOff(args))
        return false;
    info = CPU_INFO();
    const bool probed = Probe(info);
    info.Probed = true;
    if (!probed) {
        info.Vendor[0] = 0;
        info.Brand[0] = 0;
        return false;
    }
    LogIdentification(info);
    return true;
}

bool DetectCpu()
{
    return DetectCpu(GetStartupInfo().CmdLineArgs, processCpu);
}

const CPU_INFO& GetCpuInfo()
{
    return processCpu;
}

uint32_t CpuFeatures()
{
    if (!processCpu.Probed)
        DetectCpu();
    return processCpu.Features;
}

bool HasTimeStampCounter()
{
    return (CpuFeatures() & CPU_FEATURE_TSC) != 0;
}

bool HasTimeStampCounter(const CPU_INFO& info)
{
    return (info.Features & CPU_FEATURE_TSC) != 0;
}
