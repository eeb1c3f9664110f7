// The warnings ring: the newest texts that fit in a fixed byte buffer, oldest overwritten first.
#pragma once

#include <cstdint>
#include <vector>

namespace CORE {

class TEXT_RING {
public:
    explicit TEXT_RING(unsigned sizeBits = 12);

    // Stores the text with its terminating zero after the previous one, wrapping at the end of
    // the buffer. A text that cannot fit even in an empty ring is dropped.
    void Append(const char* text);

    // Hands every text to `writer`, oldest first. The first one may be the tail of a text that
    // newer ones have partly overwritten; a text split by the buffer's end is joined again.
    template <class WRITER>
    void Walk(WRITER&& writer) const;

    uint32_t GetSize() const { return mask + 1; }

private:
    std::vector<char> buffer;
    uint32_t position = 0;
    uint32_t mask;
};

// The longest text a walk hands out whole; a longer run ends the walk.
constexpr uint32_t TEXT_RING_MAX_TEXT = 8192;

template <class WRITER>
void TEXT_RING::Walk(WRITER&& writer) const
{
    std::vector<char> text;
    for (uint32_t step = 0; step <= mask; ++step) {
        const char c = buffer[(position + step) & mask];
        if (c != 0) {
            if (text.size() >= TEXT_RING_MAX_TEXT)
                return;
            text.push_back(c);
            continue;
        }
        if (!text.empty()) {
            text.push_back(0);
            writer(text.data());
            text.clear();
        }
    }
}

} // namespace CORE
