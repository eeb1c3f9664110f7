// CPU identification through CPUID.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CPU_INFO {
    bool Probed = false;
    char Vendor[13] = {};     // leaf 0: EBX, EDX, ECX
    uint32_t Signature = 0;   // leaf 1: EAX
    uint32_t Features = 0;    // leaf 1: EDX
    char Brand[49] = {};      // leaves 0x80000002..4
    uint32_t ExtFeatures = 0; // leaf 0x80000001: EDX
};

constexpr uint32_t CPU_FEATURE_TSC = 1u << 4;
constexpr uint32_t CPU_FEATURE_MMX = 1u << 23;
constexpr uint32_t CPU_FEATURE_SSE = 1u << 25;
constexpr uint32_t CPU_FEATURE_SSE2 = 1u << 26;

// True when an argument after the program path is "-nocpuid" or "-xcpuid" (any case).
bool IsCpuProbeSwitchedOff(const std::vector<std::string>& args);

// Probes the CPU into `info` unless the arguments switch the probe off (then false and `info`
// untouched). Logs the identification on success.
bool DetectCpu(const std::vector<std::string>& args, CPU_INFO& info);

// The same for the process-wide record, with the start-up arguments.
bool DetectCpu();
const CPU_INFO& GetCpuInfo();
// The features word, probing first when needed; 0 when the probe is off or failed.
uint32_t CpuFeatures();
bool HasTimeStampCounter();
bool HasTimeStampCounter(const CPU_INFO& info);
