// An exporter for the benchmarks that draw a show: it reads one byte of each row, so that the
// application's pixels are really fetched, and keeps nothing. What a show costs without encoding.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Orvanta/VideoExport/VideoCreator.h"

class TOUCHING_CREATOR : public VIDEOCREATOR {
public:
    TOUCHING_CREATOR(int32_t width, int32_t height) : nWidth(width), nHeight(height) {}
    bool Begin() override { return true; }
    bool WriteFrame(const void* pixels) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(pixels);
        for (int32_t row = 0; row < nHeight; ++row)
            sum += bytes[size_t(row) * size_t(nWidth) * 4];
        return true;
    }
    bool Finalize() override { return true; }

    uint64_t sum = 0;

private:
    int32_t nWidth;
    int32_t nHeight;
};
