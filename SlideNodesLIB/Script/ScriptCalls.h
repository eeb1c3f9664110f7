// GAME::SCRIPT_CALLS: the calls the engine makes into the presentation's slide scripts. Items and
// the slide manager fire actions, activation and mouse functions through it; the Lua host
// implements it over the one script state of the run, and tests record the calls instead.
#pragma once

#include <string>

namespace GAME {

class SCRIPT_CALLS {
public:
    // Passes an event of kind 0 or more to a running scenario recording, runs
    // "scripts\slides\" + slide + ".lua" unless it was the script file run last, then calls the
    // global function: without an argument when argument < 0, else with it as one number.
    virtual void FireSlideEvent(const std::string& slide, const std::string& function, int kind,
                                int argument) = 0;
    // Runs the slide's script file as above and calls its global "Activate" without arguments.
    virtual void CallSlideActivate(const std::string& slide) = 0;
    // Runs the slide's script file as above and calls the global function with x and y; the
    // event kind is not used and the call is never recorded.
    virtual void CallSlideMouseFunction(const std::string& slide, const std::string& function,
                                        int kind, float x, float y) = 0;

protected:
    ~SCRIPT_CALLS() = default;
};

} // namespace GAME
