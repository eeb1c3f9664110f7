// A scenario file as the replay reads it (the parse that Play runs on the file's bytes). An input
// that is accepted must be exactly what its actions write again: every byte is accounted for.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "SlideNodesLIB/Manager/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ::Run([&] {
        const std::vector<uint8_t> bytes = FUZZ::Bytes(data, size);
        std::vector<GAME::SCENARIO_ACTION> actions;
        if (GAME::SCENARIO::Parse(bytes, actions) && GAME::SCENARIO::Serialize(actions) != bytes)
            std::abort();
    });
    return 0;
}
