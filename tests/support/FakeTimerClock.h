// A clock for the frame timer that the test sets by hand.
//
//   TESTS::FAKE_TIMER_CLOCK clock;
//   CORE::FRAME_TIMER timer(clock);
//   clock.milliseconds += 10;
#pragma once

#include <cstdint>

#include "Core/Timer.h"

namespace TESTS {

class FAKE_TIMER_CLOCK : public CORE::TIMER_CLOCK {
public:
    uint64_t TimeStampCounter() override { return cycles; }
    uint32_t TickCount() override { return milliseconds; }
    uint64_t cycles = 5000;
    uint32_t milliseconds = 100;
};

} // namespace TESTS
