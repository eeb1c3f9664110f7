/*
 * Builds image files in memory for the image tests. BMP, GIF, TGA and DDS are written byte by byte
 * from the description's fields as given, while JPEG and PNG go through libjpeg and libpng. Header
 * fields are not checked against the pixels, so malformed files can be described directly. Where
 * pixel counts do not match the size, data is written as stored or left out. Library failures end
 * the process through Stop. TestPicture supplies pixels, and the patch functions rewrite a
 * finished file's size.
 */
#include "support/ImageWriters.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace TESTS {

namespace {

[[noreturn]] void Stop(const char* what)
{
    std::fprintf(stderr, "IMAGE_WRITERS: %s\n", what);
    std::abort();
}

// Little-endian output.
struct BYTES {
    std::vector<uint8_t> out;

    BYTES& U8(uint32_t v)
    {
        out.push_back(uint8_t(v));
        return *this;
    }
    // Multi-byte values go low byte first, so U32(0x11223344) appends 44 33 22 11. Each call
    // returns the builder so fields chain.
    BYTES& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    BYTES& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    BYTES& Append(const std::vector<uint8_t>& bytes)
    {
        out.insert(out.end(), bytes.begin(), bytes.end());
        return *this;
    }
    BYTES& Text(const std::string& text)
    {
        out.insert(out.end(), text.begin(), text.end());
        return *this;
    }
};

// Scrambles x with xor-shifts and multiplications that wrap modulo 2^32; TestPicture keeps the low
// four bits as per-pixel noise.
uint32_t Noise(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// A pixel or colour-map value of `bits` bits (8, 15, 16, 24 or 32) in (bits + 7) / 8 bytes,
// least significant first; other sizes write nothing, enough for the rejection cases.
void PutValue(BYTES& bytes, uint32_t bits, uint32_t value)
{
    if (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32)
        return;
    // For example, 15 bits take 2 bytes and 24 bits take 3; bits above the size are dropped.
    for (uint32_t byte = 0; byte < (bits + 7) / 8; ++byte)
        bytes.U8(value >> (8 * byte));
}

// ---- GIF

uint32_t TableExponent(size_t entries)
{
    // The smallest exponent whose table of 2 << exponent entries holds the palette, capped at 7
    // (256 entries). For example, 5 entries give 2, a table of 8, and 0 or 1 entries give 0.
    uint32_t exponent = 0;
    while ((2u << exponent) < entries && exponent < 7)
        ++exponent;
    return exponent;
}

void PutColourTable(BYTES& bytes, const std::vector<uint32_t>& palette, uint32_t exponent)
{
    // Writes exactly the table's size: missing entries become black and entries past it are
    // dropped. Each 0xRRGGBB value becomes red, green and blue bytes.
    for (uint32_t i = 0; i < (2u << exponent); ++i) {
        uint32_t colour = i < palette.size() ? palette[i] : 0;
        bytes.U8(colour >> 16).U8(colour >> 8).U8(colour);
    }
}

// The order in which an interlaced image stores its rows.
std::vector<uint32_t> InterlacedRowOrder(uint32_t height)
{
    std::vector<uint32_t> order;
    // A height of 5 gives rows 0, 4, 2, 1, 3.
    const uint32_t first[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (uint32_t row = first[pass]; row < height; row += step[pass])
            order.push_back(row);
    return order;
}

class BIT_PACKER {
public:
    void Put(uint32_t code, uint32_t width)
    {
        // Codes are packed from the least significant bit up, and whole bytes leave as soon as 8
        // bits are pending.
        bits |= uint64_t(code) << count;
        count += width;
        while (count >= 8) {
            out.push_back(uint8_t(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    std::vector<uint8_t> Finish()
    {
        // The last partial byte is flushed with zero high bits.
        if (count > 0)
            out.push_back(uint8_t(bits));
        return out;
    }

private:
    std::vector<uint8_t> out;
    uint64_t bits = 0;
    uint32_t count = 0;
};

// ---- TGA

// Packets of equal runs (2 to 128 values) and of literal values (1 to 128), across row ends.
void PutRunLength(BYTES& bytes, uint8_t depth, const std::vector<uint32_t>& values)
{
    size_t i = 0;
    while (i < values.size()) {
        size_t run = 1;
        while (i + run < values.size() && run < 128 && values[i + run] == values[i])
            ++run;
        // Two to 128 equal values become one packet: a header of 127 + run, with the high bit set
        // and run - 1 below it, then one value.
        if (run >= 2) {
            bytes.U8(uint32_t(127 + run));
            PutValue(bytes, depth, values[i]);
            i += run;
            continue;
        }
        size_t literal = 1;
        // A literal stops before a value that equals the next one, so that pair can start a run.
        // Example: A A A B C C gives a run of 3 A (header 130), a literal B (header 0) and a run
        // of 2 C (header 129).
        while (i + literal < values.size() && literal < 128 &&
               (i + literal + 1 >= values.size() || values[i + literal] != values[i + literal + 1]))
            ++literal;
        bytes.U8(uint32_t(literal - 1));
        for (size_t k = 0; k < literal; ++k)
            PutValue(bytes, depth, values[i + k]);
        i += literal;
    }
}

// ---- JPEG

struct JPEG_WRITE_ERRORS {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// libjpeg's error exit must not return, so it jumps back to the setjmp in CompressJpeg.
void JpegWriteFailed(j_common_ptr cinfo) { longjmp(reinterpret_cast<JPEG_WRITE_ERRORS*>(cinfo->err)->jump, 1); }

// C-style: the library jumps out of it on an error.
bool CompressJpeg(uint32_t width, uint32_t height, J_COLOR_SPACE space, int components, const uint8_t* samples,
                  int quality, bool progressive, unsigned char** output, unsigned long* size)
{
    jpeg_compress_struct cinfo;
    JPEG_WRITE_ERRORS errors;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JpegWriteFailed;
    // The jump point is set before the compressor exists. Any library error from creation on lands
    // here, destroys the compressor and returns false.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // libjpeg allocates the output buffer itself; WriteJpeg copies it and frees it.
    jpeg_mem_dest(&cinfo, output, size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are fed one at a time straight from the caller's samples, width * components bytes
        // apart. The cast only drops const for the library's signature.
        JSAMPROW row = const_cast<JSAMPROW>(samples + uint64_t(cinfo.next_scanline) * width * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// ---- PNG

void PngWriteData(png_structp png, png_bytep data, png_size_t length)
{
    // libpng hands each piece of output here; the io pointer is the caller's vector, set by
    // png_set_write_fn.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void PngFlush(png_structp) {}

int ChannelsOf(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// Rows as the file stores them: samples below 8 bits packed from the most significant bit,
// 16-bit samples big-endian.
std::vector<uint8_t> PackPngRows(const PNG_IMAGE& image, size_t& rowBytes)
{
    const int channels = ChannelsOf(image.colorType);
    const uint64_t samplesPerRow = uint64_t(image.width) * channels;
    // Row bytes round the row's bits up to whole bytes; for example, 3 grey samples of 2 bits take
    // 1 byte.
    rowBytes = (samplesPerRow * image.bitDepth + 7) / 8;
    std::vector<uint8_t> rows(rowBytes * image.height, 0);
    for (uint32_t y = 0; y < image.height; ++y) {
        uint8_t* row = rows.data() + y * rowBytes;
        for (uint64_t s = 0; s < samplesPerRow; ++s) {
            // at() throws std::out_of_range when there are fewer samples than width * channels *
            // height.
            const uint32_t value = image.samples.at(y * samplesPerRow + s);
            if (image.bitDepth == 16) {
                row[2 * s] = uint8_t(value >> 8);
                row[2 * s + 1] = uint8_t(value);
            } else if (image.bitDepth == 8) {
                row[s] = uint8_t(value);
            } else {
                const uint64_t bit = s * image.bitDepth;
                // Sub-byte samples fill from the high bit, which is why the rows start zeroed. At
                // depth 2, samples 3 and 1 give 0xC0 | 0x10 = 0xD0.
                row[bit / 8] |= uint8_t(value << (8 - image.bitDepth - bit % 8));
            }
        }
    }
    return rows;
}

void DescribePng(png_structp png, png_infop info, const PNG_IMAGE& image, std::vector<png_color>& colours)
{
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colorType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, image.compressionLevel);
    if (!image.palette.empty()) {
        for (uint32_t c : image.palette)
            colours.push_back(png_color{png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
        // The palette lives in the caller's colours vector, so it stays alive until the file is
        // written.
        png_set_PLTE(png, info, colours.data(), int(colours.size()));
    }
    if (!image.paletteAlpha.empty())
        png_set_tRNS(png, info, image.paletteAlpha.data(), int(image.paletteAlpha.size()), nullptr);
    if (image.hasTransparentColour) {
        png_color_16 colour{};
        // Grey and red share the first entry, so one transparent colour serves both grey and RGB
        // images.
        colour.gray = image.transparentColour[0];
        colour.red = image.transparentColour[0];
        colour.green = image.transparentColour[1];
        colour.blue = image.transparentColour[2];
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    if (image.gamma > 0)
        png_set_gAMA(png, info, image.gamma);
}

// C-style around the library's jump: everything with a destructor lives in the caller.
bool CompressPng(const PNG_IMAGE& image, png_bytep* rowPointers, std::vector<png_color>* colours,
                 std::vector<uint8_t>* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Any libpng error from here on jumps back to this point, which destroys both structs and
    // returns false. All vectors belong to the caller, so the jump skips no destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, PngWriteData, PngFlush);
    DescribePng(png, info, image, *colours);
    png_write_info(png, info);
    png_write_image(png, rowPointers);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

// Red rises across the width and green down the height, each with 0 to 15 of noise, wrapped to 8
// bits. Blue follows x + y and the seed, and alpha falls from 255 at the top left toward the
// bottom right. Pixels are 0xAARRGGBB, stored row by row.
std::vector<uint32_t> TestPicture(uint32_t width, uint32_t height, uint32_t seed)
{
    std::vector<uint32_t> pixels(uint64_t(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t noise = Noise(seed * 0x9E3779B9u + y * 65537u + x) & 0x0F;
            const uint32_t red = (x * 255 / (width > 1 ? width - 1 : 1) + noise) & 0xFF;
            const uint32_t green = (y * 255 / (height > 1 ? height - 1 : 1) + noise) & 0xFF;
            const uint32_t blue = ((x + y) * 2 + seed * 37) & 0xFF;
            const uint32_t alpha = (255 - (x + y) * 255 / (width + height)) & 0xFF;
            pixels[uint64_t(y) * width + x] = alpha << 24 | red << 16 | green << 8 | blue;
        }
    }
    return pixels;
}

std::vector<uint8_t> WriteBmp(const BMP_IMAGE& image)
{
    std::vector<uint8_t> extra;
    // Compression 3 puts red, green and blue masks after the header. Any other value writes the
    // palette instead, each 0xRRGGBB as a little-endian word: blue, green, red, 0.
    if (image.compression == 3) {
        BYTES masks;
        masks.U32(image.redMask).U32(image.greenMask).U32(image.blueMask);
        extra = masks.out;
    } else {
        BYTES palette;
        for (uint32_t colour : image.palette)
            palette.U32(colour & 0xFFFFFF);
        extra = palette.out;
    }
    const uint32_t width = uint32_t(image.width < 0 ? -int64_t(image.width) : image.width);
    const uint32_t height = uint32_t(image.height < 0 ? -int64_t(image.height) : image.height);
    // Rows are padded to four bytes; for example, 3 pixels of 24 bits take 9 bytes, stored as 12.
    const uint32_t rowBytes = (width * image.bitCount / 8 + 3) & ~3u;
    // The 54 bytes are the two headers. The info size field is written as given, and the data
    // offset does not follow it.
    const uint32_t offBits = 54 + uint32_t(extra.size());

    BYTES bytes;
    bytes.Text("BM").U32(offBits + rowBytes * height).U32(0).U32(offBits);
    bytes.U32(image.infoSize).U32(uint32_t(image.width)).U32(uint32_t(image.height)).U16(image.planes);
    bytes.U16(image.bitCount).U32(image.compression).U32(rowBytes * height).U32(2835).U32(2835);
    bytes.U32(image.bitCount == 8 ? uint32_t(image.palette.size()) : 0).U32(0);
    bytes.Append(extra);
    // Too few pixels leaves a file of only headers and masks or palette.
    if (image.pixels.size() < uint64_t(width) * height)
        return bytes.out;  // a header without rows
    for (uint32_t fileRow = 0; fileRow < height; ++fileRow) {
        // A negative height stores the top row first; otherwise the bottom picture row comes
        // first.
        const uint32_t row = image.height < 0 ? fileRow : height - 1 - fileRow;
        const size_t start = bytes.out.size();
        for (uint32_t x = 0; x < width; ++x)
            PutValue(bytes, image.bitCount, image.pixels[uint64_t(row) * width + x]);
        while (bytes.out.size() - start < rowBytes)
            bytes.U8(0);
    }
    return bytes.out;
}

std::vector<uint8_t> GifLzwEncode(const std::vector<uint8_t>& indices, uint8_t minCodeSize)
{
    // With a minimum code size of 2, the clear code is 4, the end code is 5 and new codes start at
    // 6.
    const uint32_t clear = 1u << minCodeSize, end = clear + 1;
    // next[code * 256 + byte]: the code of (code's string + byte), 0 when not yet defined.
    std::vector<uint16_t> next(4096 * 256, 0);
    std::vector<uint32_t> defined;  // codes whose row of `next` must be emptied at a clear
    BIT_PACKER packer;
    uint32_t nextCode = clear + 2;
    uint32_t emitted = 0;  // codes since the last clear
    // The decoder's width for the next code: it adds one entry for each code but the first
    // after a clear, and grows when its next free code reaches 2^width.
    auto width = [&]() {
        // Example with a minimum code size of 2: codes start at 3 bits, and after three codes
        // decoderNext is 8, so the width becomes 4. The width stops at 12.
        uint32_t decoderNext = clear + 2 + (emitted > 0 ? emitted - 1 : 0);
        uint32_t w = minCodeSize + 1u;
        while (w < 12 && decoderNext >= (1u << w))
            ++w;
        return w;
    };
    auto emit = [&](uint32_t code) {
        packer.Put(code, width());
        ++emitted;
    };
    auto reset = [&]() {
        for (uint32_t code : defined)
            std::memset(&next[code * 256], 0, 256 * sizeof(uint16_t));
        defined.clear();
        nextCode = clear + 2;
        emitted = 0;
    };

    // Every stream opens with a clear code; an empty one is just clear, then end.
    packer.Put(clear, minCodeSize + 1u);
    if (indices.empty()) {
        packer.Put(end, minCodeSize + 1u);
        return packer.Finish();
    }
    uint32_t current = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        const uint8_t byte = indices[i];
        // A nonzero entry extends the current string. Code 0 never names a string here, since new
        // codes start at clear + 2.
        const uint16_t known = next[current * 256 + byte];
        if (known != 0) {
            current = known;
            continue;
        }
        emit(current);
        // The table holds 4096 codes. Once it is full, a clear is sent at the current width and
        // the dictionary restarts, with the unmatched byte as the new current string.
        if (nextCode < 4096) {
            next[current * 256 + byte] = uint16_t(nextCode++);
            defined.push_back(current);
        }
        if (nextCode >= 4096) {
            packer.Put(clear, width());
            reset();
        }
        current = byte;
    }
    // The last pending string is sent, then the end code at the width the decoder expects.
    emit(current);
    packer.Put(end, width());
    return packer.Finish();
}

std::vector<uint8_t> GifSubBlocks(const std::vector<uint8_t>& data, size_t blockSize)
{
    std::vector<uint8_t> out;
    // Each block is a length byte and up to blockSize bytes. A zero-length block closes the
    // sequence, so empty data gives a single 0.
    for (size_t at = 0; at < data.size(); at += blockSize) {
        const size_t size = std::min(blockSize, data.size() - at);
        out.push_back(uint8_t(size));
        out.insert(out.end(), data.begin() + at, data.begin() + at + size);
    }
    out.push_back(0);
    return out;
}

std::vector<uint8_t> WriteGif(const GIF_IMAGE& image)
{
    BYTES bytes;
    bytes.Text("GIF").Text(image.version).U16(image.width).U16(image.height);
    const uint32_t globalExponent = TableExponent(image.globalPalette.size());
    // 0x80 announces the global table and the low bits carry its exponent; without a table the
    // flags are 0.
    bytes.U8(image.globalPalette.empty() ? 0 : 0x80 | 0x70 | globalExponent).U8(0).U8(0);
    if (!image.globalPalette.empty())
        PutColourTable(bytes, image.globalPalette, globalExponent);
    // Extensions come before the image descriptor, each introduced by 0x21 and its label, with its
    // data in sub-blocks.
    for (const GIF_EXTENSION& extension : image.extensions)
        bytes.U8(0x21).U8(extension.label).Append(GifSubBlocks(extension.data, extension.blockSize));

    const uint32_t localExponent = TableExponent(image.localPalette.size());
    // The one image sits at 0, 0 with the screen's size. In its flags, 0x80 marks a local table
    // and 0x40 interlacing.
    bytes.U8(0x2C).U16(0).U16(0).U16(image.width).U16(image.height);
    bytes.U8((image.localPalette.empty() ? 0 : 0x80 | localExponent) | (image.interlaced ? 0x40 : 0));
    if (!image.localPalette.empty())
        PutColourTable(bytes, image.localPalette, localExponent);

    // The file stores the rows in pass order when interlaced.
    std::vector<uint8_t> stored;
    // The rows are reordered only when the indices fill the image exactly; otherwise they are
    // encoded as given.
    if (image.interlaced && image.indices.size() == size_t(image.width) * image.height) {
        for (uint32_t row : InterlacedRowOrder(image.height))
            stored.insert(stored.end(), image.indices.begin() + size_t(row) * image.width,
                          image.indices.begin() + size_t(row + 1) * image.width);
    } else {
        stored = image.indices;
    }
    bytes.U8(image.minCodeSize).Append(GifSubBlocks(GifLzwEncode(stored, image.minCodeSize), image.subBlockSize));
    if (image.trailer)
        bytes.U8(0x3B);
    return bytes.out;
}

std::vector<uint8_t> WriteTga(const TGA_IMAGE& image)
{
    BYTES bytes;
    // The colour-map type is 1 whenever a map is given, and the map length is its entry count.
    bytes.U8(uint32_t(image.id.size())).U8(image.colourMap.empty() ? 0 : 1).U8(image.imageType);
    bytes.U16(image.mapFirst).U16(uint32_t(image.colourMap.size())).U8(image.mapEntrySize);
    bytes.U16(0).U16(0).U16(image.width).U16(image.height).U8(image.depth).U8(image.descriptor);
    bytes.Append(image.id);
    for (uint32_t entry : image.colourMap)
        PutValue(bytes, image.mapEntrySize, entry);

    // Picture order to file order: bottom row first unless bit 5, right to left when bit 4.
    std::vector<uint32_t> stored;
    const uint32_t width = image.width, height = image.height;
    // Flipping applies only when the pixel count matches the size; other counts are written as
    // given.
    if (image.pixels.size() == uint64_t(width) * height) {
        for (uint32_t fileRow = 0; fileRow < height; ++fileRow) {
            const uint32_t row = (image.descriptor & 0x20) ? fileRow : height - 1 - fileRow;
            for (uint32_t fileX = 0; fileX < width; ++fileX) {
                const uint32_t x = (image.descriptor & 0x10) ? width - 1 - fileX : fileX;
                stored.push_back(image.pixels[uint64_t(row) * width + x]);
            }
        }
    } else {
        stored = image.pixels;
    }
    // Image types 9 and above are written as run-length packets, the rest as plain values of depth
    // bits.
    if (image.imageType >= 9)
        PutRunLength(bytes, image.depth, stored);
    else
        for (uint32_t value : stored)
            PutValue(bytes, image.depth, value);
    return bytes.out;
}

DDS_IMAGE DdsOfFourCC(const char fourCC[5], uint32_t width, uint32_t height, uint32_t mipMapCount,
                      std::vector<uint8_t> data)
{
    DDS_IMAGE image;
    image.width = width;
    image.height = height;
    image.mipMapCount = mipMapCount;
    image.fourCC = FourCCOf(fourCC);
    image.data = std::move(data);
    return image;
}

DDS_IMAGE DdsOfMasks(uint32_t bitCount, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                     uint32_t width, uint32_t height, std::vector<uint8_t> data)
{
    DDS_IMAGE image;
    image.width = width;
    image.height = height;
    // Format flag 0x1 is added only when an alpha mask is given. fourCC is zeroed so the bit count
    // and masks describe the pixels.
    image.formatFlags = 0x40 | (alpha ? 0x1 : 0);
    image.fourCC = 0;
    image.bitCount = bitCount;
    image.redMask = red;
    image.greenMask = green;
    image.blueMask = blue;
    image.alphaMask = alpha;
    image.data = std::move(data);
    return image;
}

std::vector<uint8_t> WriteDds(const DDS_IMAGE& image)
{
    BYTES bytes;
    // Fields follow the description in file order, unchecked. After the magic come the size,
    // flags, height and width, a zero word, depth and mip count, then 11 reserved zero words.
    bytes.Text("DDS ").U32(image.headerSize).U32(image.flags).U32(image.height).U32(image.width);
    bytes.U32(0).U32(image.depth).U32(image.mipMapCount);
    for (int i = 0; i < 11; ++i)
        bytes.U32(0);
    // The pixel format, then the caps. Three zero words end the header, and the data follows
    // unchanged.
    bytes.U32(image.formatSize).U32(image.formatFlags).U32(image.fourCC).U32(image.bitCount);
    bytes.U32(image.redMask).U32(image.greenMask).U32(image.blueMask).U32(image.alphaMask);
    bytes.U32(image.caps).U32(image.caps2).U32(0).U32(0).U32(0);
    bytes.Append(image.data);
    return bytes.out;
}

std::vector<uint8_t> WriteJpeg(uint32_t width, uint32_t height, JPEG_COLOURS colours, const std::vector<uint8_t>& samples,
                               int quality, bool progressive)
{
    // Any value other than GREY or RGB is written as four-component CMYK.
    const int components = colours == JPEG_COLOURS::GREY ? 1 : colours == JPEG_COLOURS::RGB ? 3 : 4;
    const J_COLOR_SPACE space = colours == JPEG_COLOURS::GREY ? JCS_GRAYSCALE
                                : colours == JPEG_COLOURS::RGB ? JCS_RGB
                                                                : JCS_CMYK;
    if (samples.size() != uint64_t(width) * height * components)
        Stop("WriteJpeg: sample count does not match the size");
    unsigned char* output = nullptr;
    unsigned long size = 0;
    if (!CompressJpeg(width, height, space, components, samples.data(), quality, progressive, &output, &size))
        Stop("WriteJpeg: libjpeg failed");
    // The library's buffer is copied into the vector and released with free.
    std::vector<uint8_t> file(output, output + size);
    std::free(output);
    return file;
}

std::vector<uint8_t> RgbSamplesOf(const std::vector<uint32_t>& pixels)
{
    std::vector<uint8_t> samples;
    samples.reserve(pixels.size() * 3);
    for (uint32_t p : pixels) {
        samples.push_back(uint8_t(p >> 16));
        samples.push_back(uint8_t(p >> 8));
        samples.push_back(uint8_t(p));
    }
    return samples;
}

std::vector<uint8_t> WritePng(const PNG_IMAGE& image)
{
    size_t rowBytes = 0;
    std::vector<uint8_t> rows = PackPngRows(image, rowBytes);
    std::vector<png_bytep> rowPointers(image.height);
    for (uint32_t y = 0; y < image.height; ++y)
        rowPointers[y] = rows.data() + y * rowBytes;
    std::vector<png_color> colours;
    std::vector<uint8_t> out;
    if (!CompressPng(image, rowPointers.data(), &colours, &out))
        Stop("WritePng: libpng failed");
    return out;
}

std::vector<uint8_t> WritePngOfPixels(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels,
                                      bool withAlpha, int compressionLevel)
{
    PNG_IMAGE image;
    image.width = width;
    image.height = height;
    image.colorType = withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    image.compressionLevel = compressionLevel;
    image.samples.reserve(pixels.size() * (withAlpha ? 4 : 3));
    for (uint32_t p : pixels) {
        // Each pixel becomes red, green, blue and, with alpha, the alpha byte, one sample per
        // channel.
        image.samples.push_back(uint16_t((p >> 16) & 0xFF));
        image.samples.push_back(uint16_t((p >> 8) & 0xFF));
        image.samples.push_back(uint16_t(p & 0xFF));
        if (withAlpha)
            image.samples.push_back(uint16_t(p >> 24));
    }
    return WritePng(image);
}

namespace {

void PutBigEndian(uint8_t* p, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = uint8_t(value >> (8 * (bytes - 1 - i)));
}

} // namespace

void PatchPngSize(std::vector<uint8_t>& png, uint32_t width, uint32_t height)
{
    // Signature (8), IHDR length (4) and type (4), then width and height; the checksum covers
    // the type and the 13 data bytes.
    if (png.size() < 33)
        Stop("PatchPngSize: no IHDR");
    PutBigEndian(&png[16], width, 4);
    PutBigEndian(&png[20], height, 4);
    // The offsets assume IHDR is the first chunk. The new CRC goes right after its data, at 29.
    PutBigEndian(&png[29], uint32_t(crc32(0, &png[12], 17)), 4);
}

void PatchJpegSize(std::vector<uint8_t>& jpeg, uint16_t width, uint16_t height)
{
    // The scan starts at offset 2. i + 9 < size guarantees the width bytes at i + 7 and i + 8
    // exist. Only the first 0xC0 or 0xC2 marker is patched, and other frame markers are not
    // matched.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            // Marker, length (2), precision (1), height (2), width (2).
            PutBigEndian(&jpeg[i + 5], height, 2);
            PutBigEndian(&jpeg[i + 7], width, 2);
            return;
        }
    }
    Stop("PatchJpegSize: no start-of-frame marker");
}

} // namespace TESTS
