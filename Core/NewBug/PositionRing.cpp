#include "Core/NewBug/PositionRing.h"

#include "Platform/Win32/System.h"

namespace CORE {

// The counter moves by two per position: only every other slot is written, and the search,
// which starts one behind the counter, passes the unused odd slots on its way.
void POSITION_RING::Set(const char* file, int line, const char* timestamp)
{
    SOURCE_POSITION& slot = slots[counter & 7];
    counter += 2;
    slot.threadId = GetCurrentThreadId();
    slot.file = file;
    slot.line = line;
    slot.timestamp = timestamp;
}

SOURCE_POSITION* POSITION_RING::Find()
{
    const uint32_t self = GetCurrentThreadId();
    for (uint32_t back = 1; back <= 7; ++back) {
        SOURCE_POSITION& slot = slots[(counter - back) & 7];
        if (slot.threadId == self)
            return &slot;
    }
    return nullptr;
}

} // namespace CORE
