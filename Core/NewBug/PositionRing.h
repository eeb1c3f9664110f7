// Source positions of the next reports, tagged with the thread that set them.
#pragma once

#include <cstdint>

namespace CORE {

struct SOURCE_POSITION {
    uint32_t threadId = 0; // 0: empty or consumed
    const char* file = nullptr;
    int line = 0;
    const char* timestamp = nullptr; // null for positions of log lines
};

class POSITION_RING {
public:
    void Set(const char* file, int line, const char* timestamp);
    // The newest position of the calling thread, or null.
    SOURCE_POSITION* Find();

private:
    SOURCE_POSITION slots[8];
    uint32_t counter = 0;
};

} // namespace CORE
