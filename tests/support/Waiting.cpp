/*
 * Polls a caller's condition against a steady-clock deadline, optionally sleeping between polls.
 */
#include "support/Waiting.h"

#include <thread>

namespace TESTS {

bool WaitUntil(const std::function<bool()>& happened, std::chrono::milliseconds deadline,
               std::chrono::milliseconds pause)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        // Lateness is measured before asking, so the final question is asked at or after the
        // deadline.
        const bool late = std::chrono::steady_clock::now() >= end;
        if (happened())
            return true;
        if (late)
            return false;
        if (pause.count() > 0)
            std::this_thread::sleep_for(pause);
    }
}

} // namespace TESTS
