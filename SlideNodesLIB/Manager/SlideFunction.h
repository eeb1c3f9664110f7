// A (slide, script function) pair: what a binding, an event or a timer calls through the script
// host, and a stop button's (slide, item).
#pragma once

#include <string>

namespace GAME {

struct SLIDE_FUNCTION {
    std::string Slide;
    std::string Function;

    // A pair missing either name fires nothing: the script host would call a function without a
    // name.
    bool IsSet() const { return !Slide.empty() && !Function.empty(); }
};

} // namespace GAME
