// The seeds of the script fuzz target: scripts as presentations write them, for the harness's
// package (ScriptHarness.h). They build slides and items of every text family, read the package's
// text table, data tables, trees and documents, lean on the script libraries, repeat the calls that
// once took the player down, and link, relink, replace and delete items in many orders.
//
// Others draw every kind of item in the frames after the chunk, fire its timers, tasks, key
// bindings, typed characters and clicks there, and say so in globals that only those frames set.
//
// The last line of each seed sets the global SEED_END_GLOBAL to true, so that a test can tell a
// seed that ran to its end in the harness from one that an error or the budget cut short.
//
//   for (const TESTS::SCRIPT_SEED& seed : TESTS::ScriptSeeds())
//       seeds.Add(seed.Name, seed.Bytes());
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TESTS {

constexpr const char* SEED_END_GLOBAL = "seedEnded";

struct SCRIPT_SEED {
    std::string Name; // a file name ending in ".lua"
    std::string Text;
    // Globals that only the frames after the chunk set to true: the functions of its timers,
    // bindings and actions.
    std::vector<std::string> Reached = {};

    std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(Text.begin(), Text.end()); }
};

const std::vector<SCRIPT_SEED>& ScriptSeeds();

} // namespace TESTS
