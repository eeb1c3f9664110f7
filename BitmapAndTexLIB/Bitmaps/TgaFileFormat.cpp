#include "BitmapAndTexLIB/Bitmaps/TgaFileFormat.h"

#include "Core/ByteCursor.h"
#include "Wakeup.h"

namespace BITMAPIO {

namespace {

// Priority 0 like every reader; the order places the TGA reader last in the reader list, where
// its content probe (any file of more than 18 bytes) cannot take files from the others.
WAKEUP<TGA_BITMAP_FILE_FORMAT, 0, 5> tgaReaderHolder;

constexpr uint64_t HEADER_SIZE = 18;
constexpr uint8_t RIGHT_TO_LEFT = 0x10;
constexpr uint8_t TOP_TO_BOTTOM = 0x20;

struct TGA_HEADER {
    uint8_t idLength, imageType;
    uint16_t mapFirst, mapLength;
    uint8_t mapEntrySize;
    uint16_t width, height;
    uint8_t depth, descriptor;
};

enum class PIXEL_KIND { PALETTED, GREY, HIGH_COLOR, TRUE_COLOR, TRUE_COLOR_ALPHA };

// How the pixel data are stored, as the header describes them.
struct PIXEL_LAYOUT {
    PIXEL_KIND kind;
    uint32_t bytes;
    bool runLength;
};

uint32_t Opaque(uint32_t red, uint32_t green, uint32_t blue) { return 0xFF000000 | red << 16 | green << 8 | blue; }

uint32_t From555(uint32_t v) { return 0xFF000000 | ((v >> 10) & 31) << 19 | ((v >> 5) & 31) << 11 | (v & 31) << 3; }

TGA_HEADER ParseHeader(CORE::BYTE_CURSOR& cursor)
{
    TGA_HEADER h;
    h.idLength = cursor.U8();
    cursor.Skip(1);  // colour-map type
    h.imageType = cursor.U8();
    h.mapFirst = cursor.U16();
    h.mapLength = cursor.U16();
    h.mapEntrySize = cursor.U8();
    cursor.Skip(4);  // origin
    h.width = cursor.U16();
    h.height = cursor.U16();
    h.depth = cursor.U8();
    h.descriptor = cursor.U8();
    return h;
}

// The pixel layout, or false after the message that rejects the header.
bool ChooseLayout(const std::string& name, const TGA_HEADER& h, PIXEL_LAYOUT& layout)
{
    const uint8_t attributes = h.descriptor & ~(RIGHT_TO_LEFT | TOP_TO_BOTTOM);
    const uint8_t type = h.imageType;
    layout.runLength = type >= 9;
    switch (h.depth) {
    case 8:
        if (attributes != 0 && attributes != 1 && attributes != 8) {
            LOG_ERROR("%s: unsupported paletted/grayscale TGA file\n", name.c_str());
            return false;
        }
        layout.bytes = 1;
        if (type == 1 || type == 9)
            layout.kind = PIXEL_KIND::PALETTED;
        else if (type == 3 || type == 11)
            layout.kind = PIXEL_KIND::GREY;
        else {
            LOG_ERROR("%s: unsupported TGA image type\n", name.c_str());
            return false;
        }
        return true;
    case 16:
        if (attributes != 0 && attributes != 1) {
            LOG_ERROR("%s: unsupported high color TGA file\n", name.c_str());
            return false;
        }
        if (type != 2 && type != 10) {
            LOG_ERROR("%s: invalid high color TGA image type\n", name.c_str());
            return false;
        }
        layout = {PIXEL_KIND::HIGH_COLOR, 2, type == 10};
        return true;
    case 24:
        if (attributes != 0) {
            LOG_ERROR("%s: unsupported true color TGA file\n", name.c_str());
            return false;
        }
        if (type != 2 && type != 10) {
            LOG_ERROR("%s: invalid true color (24 bit) TGA image type\n", name.c_str());
            return false;
        }
        layout = {PIXEL_KIND::TRUE_COLOR, 3, type == 10};
        return true;
    case 32:
        if (type != 2 && type != 10) {
            LOG_ERROR("%s: invalid true color (32 bit) TGA image type\n", name.c_str());
            return false;
        }
        layout = {PIXEL_KIND::TRUE_COLOR_ALPHA, 4, type == 10};
        return true;
    default:
        LOG_ERROR("%s: unsupported TGA file color depth (%d)\n", name.c_str(), int(h.depth));
        return false;
    }
}

// A colour map that paletted pixels can use; false after the message that refuses it.
bool CheckColourMap(const std::string& name, const TGA_HEADER& h)
{
    if (h.mapLength == 0) {
        LOG_ERROR("%s: invalid paletted TGA file\n", name.c_str());
        return false;
    }
    const uint32_t entrySize = h.mapEntrySize;
    if (entrySize != 15 && entrySize != 16 && entrySize != 24 && entrySize != 32) {
        LOG_ERROR("%s: invalid TGA palette format\n", name.c_str());
        return false;
    }
    return true;
}

// The colour map into palette slots first .. first + length - 1 (slots past 255 are never
// indexed by 8-bit pixels); the other slots stay 0. The map lies before the pixel data, which
// the file was found to hold.
void ReadColourMap(const std::vector<uint8_t>& bytes, const TGA_HEADER& h, uint32_t palette[256])
{
    const uint32_t entryBytes = (h.mapEntrySize + 7) / 8;
    CORE::BYTE_CURSOR cursor(bytes);
    cursor.Seek(HEADER_SIZE + h.idLength);
    for (uint32_t i = 0; i < h.mapLength && h.mapFirst + i < 256; ++i) {
        const uint8_t* p = cursor.Take(entryBytes);
        if (!p)
            return;
        palette[h.mapFirst + i] = entryBytes == 2 ? From555(p[0] | p[1] << 8) : Opaque(p[2], p[1], p[0]);
    }
}

uint64_t DataOffset(const TGA_HEADER& h)
{
    return HEADER_SIZE + h.idLength + uint64_t(h.mapLength) * ((h.mapEntrySize + 7) / 8);
}

// Whether the bytes after the header can produce the image: raw pixels as uncompressed data,
// run-length packets at their largest expansion (a header byte and one value for 128 pixels).
bool HoldsImage(const std::vector<uint8_t>& bytes, const TGA_HEADER& h, const PIXEL_LAYOUT& layout)
{
    const uint64_t available = BytesFrom(bytes, DataOffset(h));
    const uint64_t pixels = uint64_t(h.width) * h.height;
    if (!layout.runLength)
        return HoldsUncompressedImage(available, pixels * layout.bytes);
    return available >= (pixels + 127) / 128 * (1 + layout.bytes);
}

// Decodes the pixel stream, raw or run-length, into rows; packets run across row ends.
class PIXEL_STREAM {
public:
    PIXEL_STREAM(CORE::BYTE_CURSOR& cursor, const PIXEL_LAYOUT& layout, const uint32_t* palette)
        : cursor(cursor), layout(layout), palette(palette)
    {
    }

    // Fills up to count pixels; returns how many the data held.
    uint32_t ReadRow(uint32_t* row, uint32_t count)
    {
        for (uint32_t x = 0; x < count; ++x)
            if (!Next(row[x]))
                return x;
        return count;
    }

private:
    bool Next(uint32_t& pixel)
    {
        if (!layout.runLength)
            return ReadValue(pixel);
        if (packetLeft == 0) {
            if (!cursor.Has(1))
                return false;
            const uint8_t header = cursor.U8();
            repeating = header >= 128;
            packetLeft = repeating ? header - 127 : header + 1;
            if (repeating && !ReadValue(runValue))
                return false;
        }
        --packetLeft;
        return repeating ? (pixel = runValue, true) : ReadValue(pixel);
    }

    bool ReadValue(uint32_t& pixel)
    {
        const uint8_t* p = cursor.Take(layout.bytes);
        if (!p)
            return false;
        switch (layout.kind) {
        case PIXEL_KIND::PALETTED:
            pixel = palette[*p];
            break;
        case PIXEL_KIND::GREY:
            pixel = Opaque(*p, *p, *p);
            break;
        case PIXEL_KIND::HIGH_COLOR:
            pixel = From555(p[0] | p[1] << 8);
            break;
        case PIXEL_KIND::TRUE_COLOR:
            pixel = Opaque(p[2], p[1], p[0]);
            break;
        case PIXEL_KIND::TRUE_COLOR_ALPHA:
            pixel = uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            break;
        }
        return true;
    }

    CORE::BYTE_CURSOR& cursor;
    const PIXEL_LAYOUT& layout;
    const uint32_t* palette;
    uint32_t packetLeft = 0;
    bool repeating = false;
    uint32_t runValue = 0;
};

// Reads every row; the first row of the data is the bottom row unless the descriptor says the
// rows run top to bottom, and each row is mirrored when it says they run right to left.
bool DecodePixels(const std::string& name, const std::vector<uint8_t>& bytes, const TGA_HEADER& h,
                  const PIXEL_LAYOUT& layout, const uint32_t* palette, BITMAP_STORAGE& out)
{
    const uint32_t width = out.Width, height = out.Height;
    CORE::BYTE_CURSOR cursor(bytes);
    cursor.Seek(DataOffset(h));
    PIXEL_STREAM stream(cursor, layout, palette);
    std::vector<uint32_t> row(width);
    for (uint32_t fileRow = 0; fileRow < height; ++fileRow) {
        const uint32_t got = cursor.Ok() ? stream.ReadRow(row.data(), width) : 0;
        const uint64_t target = uint64_t((h.descriptor & TOP_TO_BOTTOM) ? fileRow : height - 1 - fileRow) * width;
        const bool mirrored = (h.descriptor & RIGHT_TO_LEFT) != 0;
        for (uint32_t x = 0; x < got; ++x)
            out.SetPixel(target + (mirrored ? width - 1 - x : x), row[x]);
        if (got < width) {
            LOG_ERROR("%s: TGA file is truncated\n", name.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

TGA_BITMAP_FILE_FORMAT::TGA_BITMAP_FILE_FORMAT() : BITMAP_FILE_FORMAT(".tga", "") {}

bool TGA_BITMAP_FILE_FORMAT::Probe(const std::string&, const std::vector<uint8_t>& bytes)
{
    // The format has no signature: every file long enough for a header is taken.
    return bytes.size() > HEADER_SIZE;
}

// The whole header is checked, and the file must be able to produce the image, before
// anything is allocated for it: a few bytes declaring 16384 x 16384 pixels must not cost a
// gigabyte.
bool TGA_BITMAP_FILE_FORMAT::Read(const std::string& name, const std::vector<uint8_t>& bytes, BITMAP_STORAGE& out)
{
    CORE::BYTE_CURSOR cursor(bytes);
    const TGA_HEADER h = ParseHeader(cursor);
    if (!cursor.Ok()) {
        LOG_ERROR("%s: TGA file is truncated\n", name.c_str());
        return false;
    }
    if (h.width == 0 || h.height == 0 || h.width > MAX_BITMAP_SIDE || h.height > MAX_BITMAP_SIDE) {
        LOG_ERROR("%s: invalid TGA file (dx=%d dy=%d)\n", name.c_str(), int(h.width), int(h.height));
        return false;
    }
    PIXEL_LAYOUT layout{};
    if (!ChooseLayout(name, h, layout))
        return false;
    const bool paletted = layout.kind == PIXEL_KIND::PALETTED;
    if (paletted && !CheckColourMap(name, h))
        return false;
    if (!HoldsImage(bytes, h, layout)) {
        LOG_ERROR("%s: invalid TGA file (dx=%d dy=%d)\n", name.c_str(), int(h.width), int(h.height));
        return false;
    }
    out.SetBlankImage(h.depth == 32 ? RENDER::TFMT_A8R8G8B8 : RENDER::TFMT_X8R8G8B8, h.width, h.height);
    uint32_t palette[256] = {};
    if (paletted)
        ReadColourMap(bytes, h, palette);
    return DecodePixels(name, bytes, h, layout, palette, out);
}

} // namespace BITMAPIO
