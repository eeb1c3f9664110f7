/*
 * Turns a CANVAS into 8-bit samples and writes them as JPEG through libjpeg, as RGBA PNG through
 * libpng's simplified API, or as a 24-bit BMP built byte by byte. Samples is the common first
 * step: it clamps each channel, and for the opaque formats it multiplies colour by alpha, so
 * transparent pixels come out black. The JPEG and BMP writers open their file through Create and
 * finish with Close, which reports both stream errors and a failing fclose. Failures throw
 * std::runtime_error, except libjpeg errors, which end the process in JpegError.
 */
#include "ImageFiles.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace SAMPLES {

namespace {

// Clamps to 0..1 before scaling and rounds to the nearest byte: 0.5 gives lround(127.5) = 128,
// -0.2 gives 0 and 1.3 gives 255.
uint8_t Byte(float channel)
{
    return uint8_t(std::lround(std::fmin(1.0f, std::fmax(0.0f, channel)) * 255));
}

// Rows top first; 3 bytes (red, green, blue; over black) or 4 (with alpha) a pixel.
std::vector<uint8_t> Samples(const CANVAS& canvas, bool withAlpha)
{
    std::vector<uint8_t> samples;
    // The exact final size, so the push_backs below never reallocate.
    samples.reserve(size_t(canvas.Width()) * size_t(canvas.Height()) * (withAlpha ? 4 : 3));
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            COLOUR pixel = canvas.Pixel(x, y);
            // With alpha kept, colours are stored as they are; without it, each channel is scaled
            // by alpha, which is the pixel drawn over black. For example r 1.0 at a 0.5 becomes
            // byte 128.
            float over = withAlpha ? 1.0f : pixel.a;
            samples.push_back(Byte(pixel.r * over));
            samples.push_back(Byte(pixel.g * over));
            samples.push_back(Byte(pixel.b * over));
            if (withAlpha)
                samples.push_back(Byte(pixel.a));
        }
    }
    return samples;
}

using FILE_HANDLE = std::unique_ptr<FILE, int (*)(FILE*)>;

// "wb" truncates any existing file. The error message carries strerror(errno) from the failed
// fopen.
FILE_HANDLE Create(const std::string& path)
{
    FILE_HANDLE file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file)
        throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    return file;
}

void Close(FILE_HANDLE& file, const std::string& path)
{
    // ferror has to be read before the handle is closed. release() hands the FILE to fclose here
    // so the deleter does not close it a second time, and an earlier stream error still fails even
    // when fclose succeeds.
    bool failed = std::ferror(file.get()) != 0;
    failed = std::fclose(file.release()) != 0 || failed;
    if (failed)
        throw std::runtime_error("cannot write " + path);
}

// Little-endian, low byte first, and only the low 16 bits are kept: 0x1234 gives 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    // The low half goes first, so the four bytes are little-endian: 0x00000036 gives 36 00 00 00.
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// libjpeg reports errors through a handler that must not return, and no exception may unwind
// through its C frames: the generator ends there, and the build step with it.
[[noreturn]] void JpegError(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    std::fprintf(stderr, "libjpeg: %s\n", message);
    std::exit(1);
}

} // namespace

void WriteJpeg(const CANVAS& canvas, const std::string& path, int quality)
{
    std::vector<uint8_t> samples = Samples(canvas, false);
    FILE_HANDLE file = Create(path);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The handler is installed before jpeg_create_compress, so errors raised during creation also
    // reach JpegError.
    info.err = jpeg_std_error(&errors);
    errors.error_exit = JpegError;
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file.get());
    info.image_width = JDIMENSION(canvas.Width());
    info.image_height = JDIMENSION(canvas.Height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // in_color_space must already be set here, because jpeg_set_defaults picks the JPEG colour
    // space from it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows are tight, with width * 3 bytes each: at width 100, scanline 2 starts at byte 600.
        JSAMPROW row = samples.data() + size_t(info.next_scanline) * size_t(canvas.Width()) * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing flushes the compressed data to the stdio stream; only then can Close see every
    // write error.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Close(file, path);
}

void WritePng(const CANVAS& canvas, const std::string& path)
{
    std::vector<uint8_t> samples = Samples(canvas, true);
    // The simplified API needs a zeroed png_image with its version set. The stride of 0 makes
    // libpng take tight rows of width * 4 bytes, top row first, which is what Samples produces.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(canvas.Width());
    image.height = png_uint_32(canvas.Height());
    image.format = PNG_FORMAT_RGBA;
    // libpng opens and closes the file itself. On failure image.message holds its text.
    if (!png_image_write_to_file(&image, path.c_str(), 0, samples.data(), 0, nullptr))
        throw std::runtime_error("libpng: cannot write " + path + ": " + image.message);
}

void WriteBmp24(const CANVAS& canvas, const std::string& path)
{
    std::vector<uint8_t> samples = Samples(canvas, false);
    const uint32_t width = uint32_t(canvas.Width()), height = uint32_t(canvas.Height());
    // Width 3 gives 9 bytes rounded up to 12; width 4 gives 12 with no padding.
    const uint32_t rowBytes = (width * 3 + 3) & ~3u; // rows padded to whole 32-bit words
    // A 14-byte file header followed by the 40-byte info header.
    const uint32_t headersSize = 14 + 40;
    std::vector<uint8_t> bytes;
    bytes.reserve(headersSize + size_t(rowBytes) * height);
    bytes.push_back('B');
    bytes.push_back('M');
    // File header: total size, a reserved zero word, then the offset of the pixel data, which here
    // follows the headers directly.
    Put32(bytes, headersSize + rowBytes * height);
    Put32(bytes, 0);
    Put32(bytes, headersSize);
    // Info header: its own size, width, height, one plane, 24 bits a pixel, no compression, image
    // size, resolution, and zero palette counts.
    Put32(bytes, 40);
    Put32(bytes, width);
    Put32(bytes, height); // positive: rows bottom-up, as every BMP reader takes them
    Put16(bytes, 1);
    Put16(bytes, 24);
    Put32(bytes, 0); // BI_RGB
    Put32(bytes, rowBytes * height);
    Put32(bytes, 2835); // 72 dpi
    Put32(bytes, 2835);
    Put32(bytes, 0);
    Put32(bytes, 0);
    // Counts from height-1 down to 0 without unsigned wraparound; a height of 0 writes no rows.
    for (uint32_t row = height; row-- > 0;) {
        const uint8_t* source = samples.data() + size_t(row) * width * 3;
        for (uint32_t x = 0; x < width; ++x) {
            // BMP pixels are stored blue, green, red, the reverse of the sample order.
            bytes.push_back(source[x * 3 + 2]);
            bytes.push_back(source[x * 3 + 1]);
            bytes.push_back(source[x * 3]);
        }
        // Zero bytes fill the row out to rowBytes.
        bytes.resize(bytes.size() + (rowBytes - width * 3), 0);
    }
    // The file is opened only after the whole image is built in memory. A short fwrite sets the
    // stream's error flag, which Close then reports.
    FILE_HANDLE file = Create(path);
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    Close(file, path);
}

} // namespace SAMPLES
