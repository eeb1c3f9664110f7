/*
 * Fits 32-bit bitmaps to power-of-two or given sides, either by bicubic scaling or by copying into
 * a larger zero-filled canvas. A bitmap already of the wanted size is returned as a copy before
 * any check; only a real change runs CheckFormat and CheckSize first.
 */
#include "BitmapAndTexLIB/TexBuildHelpers/FitToPowerOfTwo.h"

#include <algorithm>
#include <cstdio>

#include "BitmapAndTexLIB/TexBuildHelpers/PowerOfTwo.h"
#include "BitmapAndTexLIB/TexBuildHelpers/ResizeBicubic.h"
#include "Core/NewBug/NewBug.h"

namespace {

// The scaling and padding work on 0xAARRGGBB words only.
void CheckFormat(RENDER::TFMT SourceFormat)
{
    CORE_ASSERT(SourceFormat == RENDER::TFMT_A8R8G8B8 || SourceFormat == RENDER::TFMT_X8R8G8B8);
}

void CheckSize(int w, int h, const std::vector<uint32_t>& src)
{
    // src must hold at least w x h words; the product is taken in 64 bits so it cannot overflow.
    CORE_ASSERT(w > 0 && h > 0 && src.size() >= static_cast<uint64_t>(w) * static_cast<uint64_t>(h));
}

std::vector<uint32_t> Resized(int w, int h, const std::vector<uint32_t>& src, int dstW, int dstH)
{
    std::vector<uint32_t> result(static_cast<size_t>(dstW) * dstH);
    ResizeBicubic(w, h, src.data(), dstW, dstH, result.data());
    return result;
}

} // namespace

std::vector<uint32_t> ScaleToPowerOfTwo(const std::string& name, RENDER::TFMT SourceFormat, int w, int h,
                                        int& outW, int& outH, const std::vector<uint32_t>& src)
{
    // Set on both paths, so the caller learns the size of whatever comes back.
    outW = NearestPowerOfTwo(w);
    outH = NearestPowerOfTwo(h);
    if (outW == w && outH == h)
        return src;
    // An info line although it reads "ERROR": a scaled texture is worth noticing, not failing.
    LOG_INFO("ERROR [%s]: non-power of two bitmap (%d x %d)\n", name.c_str(), w, h);
    CheckFormat(SourceFormat);
    CheckSize(w, h, src);
    std::printf("[%s]: non-power of two bitmap: scaling [%d x %d] to [%d x %d]\n", name.c_str(), w, h, outW, outH);
    std::fflush(stdout);
    return Resized(w, h, src, outW, outH);
}

std::vector<uint32_t> ScaleToSize(RENDER::TFMT SourceFormat, int& w, int& h, int dstW, int dstH,
                                  const std::vector<uint32_t>& src)
{
    if (w == dstW && h == dstH)
        return src;
    CheckFormat(SourceFormat);
    CheckSize(w, h, src);
    std::vector<uint32_t> result = Resized(w, h, src, dstW, dstH);
    // w and h change only after Resized has read src at the old size.
    w = dstW;
    h = dstH;
    return result;
}

std::vector<uint32_t> PadToPowerOfTwo(RENDER::TFMT SourceFormat, int w, int h, int& outW, int& outH,
                                      const std::vector<uint32_t>& src)
{
    outW = NextPowerOfTwo(w);
    outH = NextPowerOfTwo(h);
    if (outW == w && outH == h)
        return src;
    CheckFormat(SourceFormat);
    CheckSize(w, h, src);
    std::vector<uint32_t> canvas(static_cast<size_t>(outW) * outH, 0u);
    // Copied row by row because the strides differ: row y starts at y * w in src but at y * outW
    // in the canvas, e.g. 3 versus 4 for row 1 of a 3-wide bitmap on a 4-wide canvas; the rest
    // stays 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(src.begin() + static_cast<ptrdiff_t>(y) * w, w, canvas.begin() + static_cast<ptrdiff_t>(y) * outW);
    return canvas;
}
