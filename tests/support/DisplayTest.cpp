/*
 * Skips window tests when there is no display, unless ORVANTA_WINDOW_TESTS is set; then the
 * missing display fails the test.
 */
#include "support/DisplayTest.h"

#include <cstdlib>

#include "Platform/Win32/WinUser.h"

namespace TESTS {

void DISPLAY_TEST::SetUp()
{
    if (Win32::HasPhysicalDisplay())
        return;
    if (std::getenv("ORVANTA_WINDOW_TESTS"))
        FAIL() << "no display for the window tests";
    GTEST_SKIP() << "no display";
}

} // namespace TESTS
