#include "BitmapAndTexLIB/TexBuildHelpers/ResizeBicubic.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "Core/NewBug/NewBug.h"

void ResizeBicubic(int srcW, int srcH, const uint32_t* src, int dstW, int dstH, uint32_t* dst)
{
    CORE_ASSERT(srcW > 0 && srcH > 0 && dstW > 0 && dstH > 0);
    // Headers over the caller's arrays, no copies: rows of width x 4 bytes, 4 channels of 8 bits.
    const cv::Mat source(srcH, srcW, CV_8UC4, const_cast<uint32_t*>(src));
    cv::Mat target(dstH, dstW, CV_8UC4, dst);
    cv::resize(source, target, cv::Size(dstW, dstH), 0.0, 0.0, cv::INTER_CUBIC);
    // resize writes into the given header when its size and type already match; anything else
    // would mean it reallocated and the caller's array was left untouched.
    CORE_ASSERT(target.data == reinterpret_cast<uchar*>(dst));
}
