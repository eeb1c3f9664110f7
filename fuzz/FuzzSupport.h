// What every fuzz target shares: the player's reports made quiet, one input run at a time, and
// a scratch folder for the readers that take their input from files.
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
//   {
//       FUZZ::Run([&] { BITMAPIO::ChooseReader("x.bmp", FUZZ::Bytes(data, size), out, false); });
//       return 0;
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace FUZZ {

// Runs one input. The first call sets the player up for fuzzing: the log writes nothing,
// message boxes are suppressed, a fatal report throws CORE::FatalError without showing
// anything, and the wake-up singletons (the image readers among them) are created. A fatal
// report is the player's own way to stop on damaged data: it ends the input quietly. Anything
// else (a sanitizer report, another exception) is left for the fuzzer to report.
void Run(const std::function<void()>& action);

std::vector<uint8_t> Bytes(const uint8_t* data, size_t size);

// A folder of this process, removed at exit, in memory where the system offers it: the folder
// of the (absent) package through which file readers find their input. Ends in '/'.
const std::string& ScratchFolder();
// Writes bytes to a file below the scratch folder, creating its folders; returns its path.
std::string WriteScratchFile(const std::string& relative, const std::vector<uint8_t>& bytes);

} // namespace FUZZ
