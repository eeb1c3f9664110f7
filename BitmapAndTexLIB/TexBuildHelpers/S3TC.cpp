#include "BitmapAndTexLIB/TexBuildHelpers/S3TC.h"

#include <squish.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "Core/NewBug/NewBug.h"

namespace {

// The perceptual colour weights. libsquish 1.15 has no perceptual flag any more (the bit that
// once meant it now selects BC4), so the weights go in as the metric.
float PERCEPTUAL_METRIC[3] = {0.2126f, 0.7152f, 0.0722f};

// Below this many blocks starting threads costs more than it saves.
const uint64_t BLOCKS_PER_THREAD_MINIMUM = 256;

struct LEVEL {
    const uint8_t* pixels;
    int width;
    int height;
    uint64_t blockOffset; // where the level's blocks start in the output
    uint8_t* blocks;
    int blocksAcross;
};

// One row of 4 x 4 blocks of one level: the unit of work handed to a thread.
struct BLOCK_ROW {
    const LEVEL* level;
    int row;
};

// Gathers the block at block column bx of the row into library order (red, green, blue, alpha)
// and packs it. Pixels outside the level are neither read nor fitted: the mask leaves them out.
void PackBlock(const LEVEL& level, int bx, int by, int flags)
{
    uint8_t rgba[64] = {};
    int mask = 0;
    for (int j = 0; j < 4; ++j) {
        const int y = by * 4 + j;
        if (y >= level.height)
            break;
        for (int i = 0; i < 4; ++i) {
            const int x = bx * 4 + i;
            if (x >= level.width)
                break;
            const uint8_t* bgra = level.pixels + (static_cast<uint64_t>(y) * level.width + x) * 4;
            uint8_t* target = rgba + (j * 4 + i) * 4;
            target[0] = bgra[2];
            target[1] = bgra[1];
            target[2] = bgra[0];
            target[3] = bgra[3];
            mask |= 1 << (j * 4 + i);
        }
    }
    const int blockBytes = (flags & squish::kDxt1) ? 8 : 16;
    uint8_t* out = level.blocks + (static_cast<uint64_t>(by) * level.blocksAcross + bx) * blockBytes;
    squish::CompressMasked(rgba, mask, out, flags, PERCEPTUAL_METRIC);
}

void PackRow(const BLOCK_ROW& task, int flags)
{
    for (int bx = 0; bx < task.level->blocksAcross; ++bx)
        PackBlock(*task.level, bx, task.row, flags);
}

void PackRows(const std::vector<BLOCK_ROW>& rows, int flags, unsigned threads)
{
    if (threads <= 1) {
        for (const BLOCK_ROW& row : rows)
            PackRow(row, flags);
        return;
    }
    // Each block has its own place in the output, so the order in which threads take rows
    // does not change a byte.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < rows.size(); i = next++)
            PackRow(rows[i], flags);
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();
}

unsigned ThreadCount(unsigned requested, uint64_t blocks, size_t rows)
{
    unsigned threads = requested ? requested : std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<uint64_t>(threads, std::max<uint64_t>(1, blocks / BLOCKS_PER_THREAD_MINIMUM)));
    return static_cast<unsigned>(std::min<size_t>(threads, rows));
}

} // namespace

void CompressS3TC(int w, int h, RENDER::TFMT itf, int levels, const uint8_t* source, uint64_t sourceBytes,
                  RENDER::TFMT targetFormat, int& outLevels, std::vector<uint8_t>& out, unsigned threads)
{
    int flags = 0;
    bool hasAlpha = false;
    switch (targetFormat) {
    case RENDER::TFMT_DXT1: flags = squish::kDxt1; hasAlpha = false; break;
    case RENDER::TFMT_DXT3: flags = squish::kDxt3; hasAlpha = true; break;
    case RENDER::TFMT_DXT5: flags = squish::kDxt5; hasAlpha = true; break;
    default: CORE_ASSERT(0);
    }
    CORE_ASSERT((hasAlpha && itf == RENDER::TFMT_A8R8G8B8) || (!hasAlpha && itf == RENDER::TFMT_X8R8G8B8));
    CORE_ASSERT(w > 0 && h > 0);
    flags |= squish::kColourClusterFit;
    const int blockBytes = hasAlpha ? 16 : 8;
    const int levelCount = std::max(levels, 1);

    // Lay the levels out first: where each one's pixels and blocks start.
    std::vector<LEVEL> layout;
    uint64_t pixelBytes = 0;
    uint64_t packedBytes = 0;
    for (int i = 0, lw = w, lh = h; i < levelCount; ++i, lw = std::max(lw / 2, 1), lh = std::max(lh / 2, 1)) {
        const int across = (lw + 3) / 4;
        const int down = (lh + 3) / 4;
        layout.push_back({source + pixelBytes, lw, lh, packedBytes, nullptr, across});
        pixelBytes += static_cast<uint64_t>(lw) * lh * 4;
        packedBytes += static_cast<uint64_t>(across) * down * blockBytes;
    }
    CORE_ASSERT(pixelBytes <= sourceBytes);

    out.assign(packedBytes, 0);
    std::vector<BLOCK_ROW> rows;
    for (LEVEL& level : layout) {
        level.blocks = out.data() + level.blockOffset;
        for (int row = 0; row * 4 < level.height; ++row)
            rows.push_back({&level, row});
    }
    PackRows(rows, flags, ThreadCount(threads, packedBytes / blockBytes, rows.size()));
    outLevels = levelCount;
}
