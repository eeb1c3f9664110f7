// Scenario files as a recording writes them: a press and the stop record, and an empty one.
#include "FuzzSeeds.h"
#include "SlideNodesLIB/Manager/Scenario.h"

FUZZ_SEEDS(scenario)
{
    std::vector<GAME::SCENARIO_ACTION> actions = {{1, "menu", "OnNext", 2.5f, 7}, {12, "stop", "stop", 4.0f, -1}};
    seeds.Add("press.bin", GAME::SCENARIO::Serialize(actions));
    seeds.Add("empty.bin", GAME::SCENARIO::Serialize({}));
    actions.insert(actions.begin(), {13, "", "", 0.0f, -1});
    seeds.Add("empty-names.bin", GAME::SCENARIO::Serialize(actions));
}
