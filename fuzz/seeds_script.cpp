// Seeds of the script target: the scripts of tests/support/ScriptSeeds.h, which the ordinary tests
// run to their last lines in the target's harness.
#include "FuzzSeeds.h"
#include "support/ScriptSeeds.h"

FUZZ_SEEDS(script)
{
    for (const TESTS::SCRIPT_SEED& seed : TESTS::ScriptSeeds())
        seeds.Add(seed.Name, seed.Bytes());
}
