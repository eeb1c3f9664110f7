#include "BitmapAndTexLIB/Bitmaps/GifFileFormat.h"

#include <cstring>

#include "Core/ByteCursor.h"
#include "Wakeup.h"

namespace BITMAPIO {

namespace {

// Priority 0 like every reader; the order places the GIF reader first in the reader list.
WAKEUP<GIF_BITMAP_FILE_FORMAT, 0, 1> gifReaderHolder;

constexpr uint64_t SCREEN_DESCRIPTOR_END = 13;  // signature, version and the logical screen
constexpr uint64_t SCREEN_PACKED_OFFSET = 10;
constexpr uint8_t IMAGE_BLOCK = 0x2C;
constexpr uint8_t EXTENSION_BLOCK = 0x21;
constexpr uint8_t TRAILER_BLOCK = 0x3B;
constexpr uint32_t MAX_CODES = 4096;
constexpr uint32_t MAX_CODE_WIDTH = 12;

uint32_t Opaque(const uint8_t* rgb) { return 0xFF000000 | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2]; }

// Fills palette entries 0 .. 2^(exponent+1) - 1 from a colour table at the cursor; entries the
// data do not hold keep their colour.
void ReadColourTable(CORE::BYTE_CURSOR& cursor, uint32_t exponent, uint32_t palette[256])
{
    const uint32_t count = 2u << exponent;
    for (uint32_t i = 0; i < count; ++i)
        if (const uint8_t* rgb = cursor.Take(3))
            palette[i] = Opaque(rgb);
}

// Passes over the data sub-blocks up to and including the terminating size byte 0.
bool SkipSubBlocks(CORE::BYTE_CURSOR& cursor)
{
    while (cursor.Has(1)) {
        uint8_t size = cursor.U8();
        if (size == 0)
            return true;
        if (!cursor.Skip(size))
            return false;
    }
    return false;
}

// The image's bytes, sub-block after sub-block; a size byte 0 or the end of the file ends them.
class SUB_BLOCK_BITS {
public:
    explicit SUB_BLOCK_BITS(CORE::BYTE_CURSOR& cursor) : cursor(cursor) {}

    // The next code of `width` bits, least significant bit first; false at the end of the data.
    bool ReadCode(uint32_t width, uint32_t& code)
    {
        while (bitCount < width) {
            if (blockLeft == 0 && !NextBlock())
                return false;
            bits |= uint32_t(*block++) << bitCount;
            bitCount += 8;
            --blockLeft;
        }
        code = bits & ((1u << width) - 1);
        bits >>= width;
        bitCount -= width;
        return true;
    }

private:
    bool NextBlock()
    {
        if (ended || !cursor.Has(1))
            return false;
        const uint8_t size = cursor.U8();
        // A short last block gives what it holds.
        const uint64_t available = cursor.Remaining() < size ? cursor.Remaining() : size;
        if (size == 0 || available == 0) {
            ended = true;
            return false;
        }
        block = cursor.Take(available);
        blockLeft = uint32_t(available);
        return true;
    }

    CORE::BYTE_CURSOR& cursor;
    const uint8_t* block = nullptr;
    uint32_t blockLeft = 0;
    uint32_t bits = 0;
    uint32_t bitCount = 0;
    bool ended = false;
};

// Places completed rows of palette indices into the record, in file order or in the four
// passes of an interlaced image.
class ROW_PLACER {
public:
    ROW_PLACER(BITMAP_STORAGE& out, const uint32_t* palette, bool interlaced)
        : out(out), palette(palette), interlaced(interlaced)
    {
    }

    bool Done() const { return pass >= PASSES; }

    void Put(const uint8_t* indices, uint32_t count)
    {
        if (Done())
            return;
        const uint64_t target = uint64_t(row) * out.Width;
        for (uint32_t x = 0; x < count; ++x)
            out.SetPixel(target + x, palette[indices[x]]);
        Advance();
    }

private:
    static constexpr uint32_t PASSES = 4;

    void Advance()
    {
        static const uint32_t FIRST[PASSES] = {0, 4, 2, 1};
        static const uint32_t STEP[PASSES] = {8, 8, 4, 2};
        row += interlaced ? STEP[pass] : 1;
        while (row >= out.Height) {
            // Without interlacing there is one pass; a pass that starts below the image is left out.
            if (!interlaced || ++pass >= PASSES) {
                pass = PASSES;
                return;
            }
            row = FIRST[pass];
        }
    }

    BITMAP_STORAGE& out;
    const uint32_t* palette;
    bool interlaced;
    uint32_t pass = 0;
    uint32_t row = 0;
};

// The variable-length LZW of GIF. Returns false when the data end before the end code while
// rows are still missing.
class LZW_DECODER {
public:
    LZW_DECODER(uint32_t codeSize, uint32_t width) : codeSize(codeSize), clear(1u << codeSize), row(width + 1) {}

    bool Decode(SUB_BLOCK_BITS& input, ROW_PLACER& rows)
    {
        Reset();
        bool afterClear = true;
        uint32_t code;
        while (!rows.Done()) {
            if (!input.ReadCode(codeWidth, code)) {
                FlushRow(rows);
                return false;
            }
            if (code == clear) {
                Reset();
                afterClear = true;
                continue;
            }
            if (code == clear + 1)
                break;
            if (afterClear) {
                if (code >= nextFree)
                    code = 0;
                previousCode = code;
                previousFirst = uint8_t(code);
                afterClear = false;
                Emit(uint8_t(code), rows);
                continue;
            }
            DecodeCode(code, rows);
        }
        FlushRow(rows);
        return true;
    }

private:
    void Reset()
    {
        codeWidth = codeSize + 1;
        nextFree = clear + 2;
        limit = 1u << codeWidth;
    }

    void DecodeCode(uint32_t code, ROW_PLACER& rows)
    {
        uint32_t depth = 0;
        uint32_t current = code;
        if (code >= nextFree) {
            stack[depth++] = previousFirst;
            current = previousCode;
        }
        while (current >= clear + 2 && depth < MAX_CODES - 1) {
            stack[depth++] = suffix[current];
            current = prefix[current];
        }
        const uint8_t root = uint8_t(current);
        stack[depth++] = root;
        if (nextFree < limit) {
            prefix[nextFree] = uint16_t(previousCode);
            suffix[nextFree] = root;
            ++nextFree;
            previousFirst = root;
            previousCode = code;
        }
        if (nextFree >= limit && codeWidth < MAX_CODE_WIDTH) {
            limit <<= 1;
            ++codeWidth;
        }
        while (depth > 0 && !rows.Done())
            Emit(stack[--depth], rows);
    }

    void Emit(uint8_t index, ROW_PLACER& rows)
    {
        row[rowFill++] = index;
        if (rowFill == row.size() - 1) {
            rows.Put(row.data(), rowFill);
            rowFill = 0;
        }
    }

    // A partly filled row keeps the pixels decoded so far.
    void FlushRow(ROW_PLACER& rows)
    {
        if (rowFill > 0)
            rows.Put(row.data(), rowFill);
        rowFill = 0;
    }

    const uint32_t codeSize;
    const uint32_t clear;
    uint32_t codeWidth = 0;
    uint32_t nextFree = 0;
    uint32_t limit = 0;
    uint32_t previousCode = 0;
    uint8_t previousFirst = 0;
    uint16_t prefix[MAX_CODES] = {};
    uint8_t suffix[MAX_CODES] = {};
    uint8_t stack[MAX_CODES] = {};
    std::vector<uint8_t> row;
    uint32_t rowFill = 0;
};

// Whether `available` bytes of LZW data can produce width x height pixels. A code of w bits is
// read while the table holds fewer than 2^w strings, none longer than 2^w, so no code gives
// more than 4096 pixels for its 12 bits (the largest ratio of 2^w / w).
bool LzwCanProduce(uint64_t available, uint32_t width, uint32_t height)
{
    return uint64_t(width) * height * MAX_CODE_WIDTH <= available * 8 * MAX_CODES;
}

// Walks the blocks before the first image; true with the cursor behind its 0x2C.
bool FindImage(CORE::BYTE_CURSOR& cursor)
{
    while (cursor.Has(1)) {
        switch (cursor.U8()) {
        case IMAGE_BLOCK:
            return true;
        case TRAILER_BLOCK:
            return false;
        case EXTENSION_BLOCK:
            if (!cursor.Skip(1) || !SkipSubBlocks(cursor))
                return false;
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace

GIF_BITMAP_FILE_FORMAT::GIF_BITMAP_FILE_FORMAT() : BITMAP_FILE_FORMAT(".gif", "") {}

bool GIF_BITMAP_FILE_FORMAT::Probe(const std::string& name, const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 14 || std::memcmp(bytes.data(), "GIF", 3) != 0)
        return false;
    if (std::memcmp(bytes.data() + 3, "87a", 3) != 0 && std::memcmp(bytes.data() + 3, "89a", 3) != 0) {
        LOG_ERROR("%s: unknown GIF file format version\n", name.c_str());
        return false;
    }
    return true;
}

bool GIF_BITMAP_FILE_FORMAT::Read(const std::string& name, const std::vector<uint8_t>& bytes, BITMAP_STORAGE& out)
{
    // Indices that no colour table of the file defines show black.
    uint32_t palette[256];
    for (uint32_t& entry : palette)
        entry = 0xFF000000;
    CORE::BYTE_CURSOR cursor(bytes);
    cursor.Seek(SCREEN_PACKED_OFFSET);
    const uint8_t screenPacked = cursor.U8();
    cursor.Seek(SCREEN_DESCRIPTOR_END);
    if (screenPacked & 0x80)
        ReadColourTable(cursor, screenPacked & 7, palette);

    if (!FindImage(cursor)) {
        LOG_ERROR("%s: invalid GIF file - piccie inside\n", name.c_str());
        return false;
    }
    cursor.Skip(4);  // left and top
    const uint32_t width = cursor.U16(), height = cursor.U16();
    const uint8_t imagePacked = cursor.U8();
    if (!cursor.Ok()) {
        LOG_ERROR("%s: invalid GIF file - piccie inside\n", name.c_str());
        return false;
    }
    if (width == 0 || height == 0 || width > MAX_BITMAP_SIDE || height > MAX_BITMAP_SIDE) {
        LOG_ERROR("%s: invalid GIF file (dx=%d dy=%d)\n", name.c_str(), int(width), int(height));
        return false;
    }
    if (imagePacked & 0x80)
        ReadColourTable(cursor, imagePacked & 7, palette);

    // The whole header is checked, and the data must be able to produce the image, before
    // anything is allocated for it.
    const uint32_t codeSize = cursor.U8();
    if (!cursor.Ok()) {
        LOG_ERROR("%s: GIF file is truncated\n", name.c_str());
        return false;
    }
    if (codeSize < 2 || codeSize > 9) {
        LOG_ERROR("%s: invalid GIF file: bad code size\n", name.c_str());
        return false;
    }
    if (!LzwCanProduce(cursor.Remaining(), width, height)) {
        LOG_ERROR("%s: invalid GIF file (dx=%d dy=%d)\n", name.c_str(), int(width), int(height));
        return false;
    }
    out.SetBlankImage(RENDER::TFMT_X8R8G8B8, width, height);
    SUB_BLOCK_BITS input(cursor);
    ROW_PLACER rows(out, palette, (imagePacked & 0x40) != 0);
    if (!LZW_DECODER(codeSize, width).Decode(input, rows)) {
        LOG_ERROR("%s: GIF file is truncated\n", name.c_str());
        return false;
    }
    return true;
}

} // namespace BITMAPIO
