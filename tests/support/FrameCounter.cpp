/*
 * Counts frames. After the increment frames is at least 1, so a quitAtFrame of 0 never posts the
 * quit.
 */
#include "support/FrameCounter.h"

#include "Platform/Win32/WinUser.h"

namespace TESTS {

void FRAME_COUNTER::Frame()
{
    if (++frames == quitAtFrame)
        PostQuitMessage(0);
}

} // namespace TESTS
