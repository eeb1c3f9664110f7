/*
 * Reads Windows BMP files with the 40-byte info header into BITMAP_STORAGE as X8R8G8B8 words.
 * Probe claims a file by its "BM" signature and header size. Read checks signature, header, size,
 * planes and pixel layout, then checks that the data can hold the rows, and only then allocates.
 * ChoosePixels maps bit count, compression and masks to a BMP_PIXELS kind. DecodePixels picks a
 * per-pixel converter for that kind, and DecodeRows walks the padded file rows with it. Every
 * pixel comes out opaque.
 */
#include "BitmapAndTexLIB/Bitmaps/BmpFileFormat.h"

#include "Core/ByteCursor.h"
#include "Wakeup.h"

namespace BITMAPIO {

namespace {

// Priority 0 like every reader; the order places the BMP reader second in the reader list.
WAKEUP<BMP_BITMAP_FILE_FORMAT, 0, 2> bmpReaderHolder;

constexpr uint16_t BMP_SIGNATURE = 0x4D42;  // "BM"
constexpr uint32_t INFO_HEADER_SIZE = 40;
// The palette starts at 14 + 40 = 54, after the file header and the info header; ParseHeader reads
// the bitfield masks from that same offset.
constexpr uint64_t PALETTE_OFFSET = 54;
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;

struct BMP_HEADER {
    uint32_t offBits;
    int64_t width;
    int64_t height;  // negative: rows stored top-down
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t redMask, greenMask, blueMask;
};

// How the file stores its pixels, as the header describes them.
enum class BMP_PIXELS { PALETTED, RGB555, RGB565, BGR, BGRX };

// Offsets follow the headers: offBits at 10, the info-header size at 14 (skipped), width at 18,
// height at 22. The masks are read whatever the compression, but ChoosePixels looks at them only
// for BI_BITFIELDS.
BMP_HEADER ParseHeader(const std::vector<uint8_t>& bytes)
{
    CORE::BYTE_CURSOR cursor(bytes);
    BMP_HEADER h{};
    cursor.Seek(10);
    h.offBits = cursor.U32();
    cursor.Skip(4);
    h.width = cursor.I32();
    h.height = cursor.I32();
    h.planes = cursor.U16();
    h.bitCount = cursor.U16();
    h.compression = cursor.U32();
    cursor.Seek(54);
    h.redMask = cursor.U32();
    h.greenMask = cursor.U32();
    h.blueMask = cursor.U32();
    return h;
}

uint32_t InfoHeaderSize(const std::vector<uint8_t>& bytes)
{
    CORE::BYTE_CURSOR cursor(bytes);
    cursor.Seek(14);
    return cursor.U32();
}

bool HasSignature(const std::vector<uint8_t>& bytes) { return CORE::BYTE_CURSOR(bytes).U16() == BMP_SIGNATURE; }

// Alpha is forced to 255; each channel must already lie in 0-255 or it spills into its neighbour.
uint32_t Opaque(uint32_t red, uint32_t green, uint32_t blue) { return 0xFF000000 | red << 16 | green << 8 | blue; }

bool RefuseCompression(const std::string& name, bool newline)
{
    if (newline)
        LOG_ERROR("%s: unsupported BMP file type (compressed file)\n", name.c_str());
    else
        LOG_ERROR("%s: unsupported BMP file type (compressed file)", name.c_str());
    return false;
}

// The pixel storage of the header's bit count and compression; false after the message that
// refuses them.
bool ChoosePixels(const std::string& name, const BMP_HEADER& h, BMP_PIXELS& pixels)
{
    switch (h.bitCount) {
    case 8:
        pixels = BMP_PIXELS::PALETTED;
        // For 8 bits only BI_RGB passes; any other compression value is refused as compressed.
        return h.compression == BI_RGB || RefuseCompression(name, true);
    case 16:
        pixels = BMP_PIXELS::RGB555;
        if (h.compression == BI_BITFIELDS) {
            const bool blue = h.blueMask == 0x1F;
            // Under BI_BITFIELDS only two mask sets pass: 5-6-5 (F800, 7E0, 1F) or 5-5-5 (7C00,
            // 3E0, 1F). Any other set is refused.
            if (blue && h.greenMask == 0x7E0 && h.redMask == 0xF800)
                pixels = BMP_PIXELS::RGB565;
            else if (!blue || h.greenMask != 0x3E0 || h.redMask != 0x7C00) {
                LOG_ERROR("%s: unsupported high color BMP (invalid masks)\n", name.c_str());
                return false;
            }
            return true;
        }
        return h.compression == BI_RGB || RefuseCompression(name, true);
    case 24:
        pixels = BMP_PIXELS::BGR;
        return h.compression == BI_RGB || RefuseCompression(name, true);
    case 32:
        pixels = BMP_PIXELS::BGRX;
        if (h.compression == BI_BITFIELDS) {
            // 32-bit bitfields must be exactly the 8-8-8 layout that BI_RGB implies.
            if (h.redMask != 0xFF0000 || h.greenMask != 0xFF00 || h.blueMask != 0xFF) {
                LOG_ERROR("%s: unsupported true color BMP (invalid masks)", name.c_str());
                return false;
            }
            return true;
        }
        return h.compression == BI_RGB || RefuseCompression(name, false);
    case 0:
    case 1:
    case 2:
    case 4:
        // Bit counts of 4 and below get their own message; other unknown counts get the generic
        // one.
        LOG_ERROR("%s: unsupported BMP file type (biBitCount==%d)\n", name.c_str(), int(h.bitCount));
        return false;
    default:
        LOG_ERROR("%s: invalid or unsupported BMP file (biBitCount=%d)", name.c_str(), int(h.bitCount));
        return false;
    }
}

// Every file row is padded to a multiple of 4 bytes.
uint64_t FileRowBytes(uint64_t width, uint32_t bitCount)
{
    // Example: width 5 at 24 bits gives 15 bytes, padded to 16.
    return (width * (bitCount / 8) + 3) & ~uint64_t(3);
}

// The rows as the file stores them, each converted pixel by pixel. Rows that the data do not
// hold stay zero; the error names how far the file reached.
template <class PIXEL_FN>
bool DecodeRows(const std::string& name, const std::vector<uint8_t>& bytes, const BMP_HEADER& h, BITMAP_STORAGE& out,
                PIXEL_FN pixelOf)
{
    const uint64_t width = out.Width, height = out.Height;
    const uint32_t bytesPerPixel = h.bitCount / 8;
    const uint64_t fileRowBytes = FileRowBytes(width, h.bitCount);
    const bool topDown = h.height < 0;
    CORE::BYTE_CURSOR cursor(bytes);
    for (uint64_t row = 0; row < height; ++row) {
        // Each row is sought from offBits, because the padding makes the next row start past width
        // * bytesPerPixel. When a row cannot be reached or taken, decoding stops, and the rows
        // already written stay.
        const uint8_t* p = cursor.Seek(h.offBits + row * fileRowBytes) ? cursor.Take(width * bytesPerPixel) : nullptr;
        if (!p) {
            LOG_ERROR("%s: BMP file is truncated (%d of %d rows read)\n", name.c_str(), int(row), int(height));
            return false;
        }
        // Bottom-up files store the lowest row first. With height 4, file row 0 lands in image row
        // 3.
        const uint64_t target = (topDown ? row : height - 1 - row) * width;
        for (uint64_t x = 0; x < width; ++x, p += bytesPerPixel)
            out.SetPixel(target + x, pixelOf(p));
    }
    return true;
}

bool DecodePixels(const std::string& name, const std::vector<uint8_t>& bytes, const BMP_HEADER& h, BMP_PIXELS pixels,
                  BITMAP_STORAGE& out)
{
    switch (pixels) {
    case BMP_PIXELS::PALETTED: {
        // The palette is read at its usual place whatever the header says about the colour
        // count; entries the file does not hold are black.
        uint32_t palette[256];
        CORE::BYTE_CURSOR cursor(bytes);
        // Always 256 entries of blue, green, red, pad, so any 8-bit index (0-255) has an entry.
        cursor.Seek(PALETTE_OFFSET);
        for (uint32_t& entry : palette) {
            const uint8_t* p = cursor.Take(4);
            entry = p ? Opaque(p[2], p[1], p[0]) : Opaque(0, 0, 0);
        }
        // Each 8-bit pixel is one palette index.
        return DecodeRows(name, bytes, h, out, [&](const uint8_t* p) { return palette[*p]; });
    }
    case BMP_PIXELS::RGB555:
        return DecodeRows(name, bytes, h, out, [](const uint8_t* p) {
            const uint32_t v = p[0] | p[1] << 8;
            // The 5-bit channels move to the top of each byte, so 0x7FFF gives 0xFFF8F8F8.
            return 0xFF000000 | ((v >> 10) & 31) << 19 | ((v >> 5) & 31) << 11 | (v & 31) << 3;
        });
    case BMP_PIXELS::RGB565:
        return DecodeRows(name, bytes, h, out, [](const uint8_t* p) {
            const uint32_t v = p[0] | p[1] << 8;
            // Green keeps six bits: 63 << 10 is 0xFC00, the top six bits of the green byte.
            return 0xFF000000 | (v >> 11) << 19 | ((v >> 5) & 63) << 10 | (v & 31) << 3;
        });
    case BMP_PIXELS::BGR:
    case BMP_PIXELS::BGRX:
        // The fourth byte of 32-bit pixels is not alpha in these files: every pixel is opaque.
        return DecodeRows(name, bytes, h, out, [](const uint8_t* p) { return Opaque(p[2], p[1], p[0]); });
    }
    return false;
}

void LogSuccess(const std::string& name, BMP_PIXELS pixels, const BITMAP_STORAGE& out)
{
    const int width = int(out.Width), height = int(out.Height);
    switch (pixels) {
    case BMP_PIXELS::PALETTED:
        LOG_INFO("%s: Windows BMP, %dx%d 8 bit paletted\n", name.c_str(), width, height);
        break;
    case BMP_PIXELS::RGB555:
    case BMP_PIXELS::RGB565:
        LOG_INFO("%s: Windows BMP, %dx%d %d bit high color\n", name.c_str(), width, height,
                 pixels == BMP_PIXELS::RGB565 ? 16 : 15);
        break;
    case BMP_PIXELS::BGR:
        LOG_INFO("%s: Windows BMP, %dx%d 24 bit true color\n", name.c_str(), width, height);
        break;
    case BMP_PIXELS::BGRX:
        LOG_INFO("%s: Windows BMP, %dx%d 32 bit true color\n", name.c_str(), width, height);
        break;
    }
}

} // namespace

BMP_BITMAP_FILE_FORMAT::BMP_BITMAP_FILE_FORMAT() : BITMAP_FILE_FORMAT(".bmp", "")
{
    LOG_INFO("===========vnbcvgcn==========\n");
}

bool BMP_BITMAP_FILE_FORMAT::Probe(const std::string& name, const std::vector<uint8_t>& bytes)
{
    // Files of 54 bytes or fewer, or without the signature, are not claimed. A BMP whose info
    // header is not 40 bytes is also refused, with a message.
    if (bytes.size() <= 54 || !HasSignature(bytes))
        return false;
    if (InfoHeaderSize(bytes) != INFO_HEADER_SIZE) {
        LOG_ERROR("%s: unsupported BMP file type (BITMAPINFOHEADER failed)\n", name.c_str());
        return false;
    }
    return true;
}

// The whole header is checked, and the file must be able to hold the rows it announces,
// before anything is allocated for the image: a few bytes declaring 16384 x 16384 pixels
// must not cost a gigabyte.
bool BMP_BITMAP_FILE_FORMAT::Read(const std::string& name, const std::vector<uint8_t>& bytes, BITMAP_STORAGE& out)
{
    if (!HasSignature(bytes)) {
        LOG_ERROR("%s: not a BMP file\n", name.c_str());
        return false;
    }
    if (InfoHeaderSize(bytes) != INFO_HEADER_SIZE) {
        LOG_ERROR("%s: unsupported BMP file type (BITMAPINFOHEADER failed)\n", name.c_str());
        return false;
    }
    const BMP_HEADER h = ParseHeader(bytes);
    // A negative height only marks top-down order; the size uses its absolute value.
    const int64_t width = h.width, height = h.height < 0 ? -h.height : h.height;
    const bool fits = width >= 0 && width <= MAX_BITMAP_SIDE && height <= MAX_BITMAP_SIDE;
    // An empty image still leaves its (empty) record.
    if (fits && (width == 0 || height == 0))
        out.SetBlankImage(RENDER::TFMT_X8R8G8B8, uint32_t(width), uint32_t(height));
    if (!fits || width == 0 || height == 0) {
        LOG_ERROR("%s: invalid BMP file (dx=%d dy=%d)\n", name.c_str(), int(width), int(height));
        return false;
    }
    if (h.planes != 1) {
        LOG_ERROR("%s: not a BMP file (biPlanes!=1)\n", name.c_str());
        return false;
    }
    BMP_PIXELS pixels = BMP_PIXELS::BGR;
    if (!ChoosePixels(name, h, pixels))
        return false;
    if (!HoldsUncompressedImage(BytesFrom(bytes, h.offBits),
                                FileRowBytes(uint64_t(width), h.bitCount) * uint64_t(height))) {
        LOG_ERROR("%s: invalid BMP file (dx=%d dy=%d)\n", name.c_str(), int(width), int(height));
        return false;
    }
    // Allocation happens only after every check has passed.
    out.SetBlankImage(RENDER::TFMT_X8R8G8B8, uint32_t(width), uint32_t(height));
    // A failed decode keeps the rows already decoded in `out`.
    if (!DecodePixels(name, bytes, h, pixels, out))
        return false;
    LogSuccess(name, pixels, out);
    return true;
}

} // namespace BITMAPIO
