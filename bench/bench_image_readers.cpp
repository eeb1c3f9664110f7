// Decoding speed of each image reader on generated 4096 x 4096 pictures, in megabytes of
// finished 32-bit pixels per second. The JPEG and PNG readers are set beside a direct decode of
// the same file with the library alone (the reader's glue should cost little on top of it), and
// DXT decoding beside them for the DDS path.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include "BitmapAndTexLIB/Bitmaps/BmpFileFormat.h"
#include "BitmapAndTexLIB/Bitmaps/DxtDecode.h"
#include "BitmapAndTexLIB/Bitmaps/GifFileFormat.h"
#include "BitmapAndTexLIB/Bitmaps/JpegFileFormat.h"
#include "BitmapAndTexLIB/Bitmaps/PngFileFormat.h"
#include "BitmapAndTexLIB/Bitmaps/TgaFileFormat.h"
#include "support/ImageWriters.h"

namespace {

// Every reader is credited with 4096 x 4096 x 4 bytes of finished pixels per iteration, whatever
// the file size; int64 keeps iterations x PIXEL_BYTES from overflowing.
constexpr uint32_t SIDE = 4096;
constexpr int64_t PIXEL_BYTES = int64_t(SIDE) * SIDE * 4;

// The picture is built once, on first use, with seed 7, and shared by every file builder below.
const std::vector<uint32_t>& Picture()
{
    static const std::vector<uint32_t> picture = TESTS::TestPicture(SIDE, SIDE, 7);
    return picture;
}

const std::vector<uint8_t>& BmpFile()
{
    // Each file is built once by a lambda run at the static's first use; the BM_ functions call
    // these as arguments before ReadWith's timed loop.
    static const std::vector<uint8_t> file = [] {
        TESTS::BMP_IMAGE bmp;
        bmp.width = SIDE;
        bmp.height = SIDE;
        bmp.pixels = Picture();
        return TESTS::WriteBmp(bmp);
    }();
    return file;
}

const std::vector<uint8_t>& GifFile()
{
    static const std::vector<uint8_t> file = [] {
        TESTS::GIF_IMAGE gif;
        gif.width = uint16_t(SIDE);
        gif.height = uint16_t(SIDE);
        // The palette is 3-3-2: bits 7-5 scale red by 0x24, bits 4-2 scale green by 0x24, and bits
        // 1-0 scale blue by 0x55; i = 255 gives 0xFCFCFF.
        for (uint32_t i = 0; i < 256; ++i)
            gif.globalPalette.push_back((i >> 5) * 0x240000 | ((i >> 2) & 7) * 0x2400 | (i & 3) * 0x55);
        gif.indices.reserve(Picture().size());
        // Each pixel maps to the palette entry built from the top 3 bits of byte 2, the top 3 of
        // byte 1 and the top 2 of byte 0; 0xFFFFFF maps to 255.
        for (uint32_t p : Picture())
            gif.indices.push_back(uint8_t(((p >> 21) & 7) << 5 | ((p >> 13) & 7) << 2 | ((p >> 6) & 3)));
        return TESTS::WriteGif(gif);
    }();
    return file;
}

const std::vector<uint8_t>& TgaFile()
{
    static const std::vector<uint8_t> file = [] {
        TESTS::TGA_IMAGE tga;
        // TGA image type 10 is run-length-encoded true colour, here at 32 bits per pixel.
        tga.imageType = 10;
        tga.depth = 32;
        tga.width = uint16_t(SIDE);
        tga.height = uint16_t(SIDE);
        tga.pixels = Picture();
        return TESTS::WriteTga(tga);
    }();
    return file;
}

const std::vector<uint8_t>& JpegFile()
{
    static const std::vector<uint8_t> file =
        TESTS::WriteJpeg(SIDE, SIDE, TESTS::JPEG_COLOURS::RGB, TESTS::RgbSamplesOf(Picture()), 90);
    return file;
}

const std::vector<uint8_t>& PngFile()
{
    static const std::vector<uint8_t> file = TESTS::WritePngOfPixels(SIDE, SIDE, Picture(), true);
    return file;
}

// There are two cached buffers, one for DXT1 and one for any other format, each filled only on its
// first call.
const std::vector<uint8_t>& DxtData(RENDER::TFMT format)
{
    static std::vector<uint8_t> blocks[2];
    std::vector<uint8_t>& data = blocks[format == RENDER::TFMT_DXT1 ? 0 : 1];
    if (data.empty()) {
        data.resize(GetLevelSize(format, SIDE, SIDE));
        // A fixed seed makes every process decode the same bytes.
        uint32_t state = 99;
        for (uint8_t& b : data) {
            state = state * 1664525u + 1013904223u;
            // The top byte is kept because the low bits of this kind of generator repeat with
            // short periods.
            b = uint8_t(state >> 24);
        }
    }
    return data;
}

// A fresh BITMAP_STORAGE each iteration puts its allocation in the timing; a failure flags the
// benchmark but the loop goes on.
template <class READER>
void ReadWith(benchmark::State& state, const char* name, const std::vector<uint8_t>& file)
{
    READER reader;
    for (auto _ : state) {
        BITMAP_STORAGE out;
        if (!reader.Read(name, file, out))
            state.SkipWithError("the reader failed");
        benchmark::DoNotOptimize(out.Pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * PIXEL_BYTES);
    state.counters["file MB"] = double(file.size()) / 1e6;
}

void BM_ReadBmp24(benchmark::State& state) { ReadWith<BITMAPIO::BMP_BITMAP_FILE_FORMAT>(state, "b.bmp", BmpFile()); }
void BM_ReadGif(benchmark::State& state) { ReadWith<BITMAPIO::GIF_BITMAP_FILE_FORMAT>(state, "g.gif", GifFile()); }
void BM_ReadTga32Rle(benchmark::State& state) { ReadWith<BITMAPIO::TGA_BITMAP_FILE_FORMAT>(state, "t.tga", TgaFile()); }
void BM_ReadJpeg(benchmark::State& state) { ReadWith<BITMAPIO::JPEG_BITMAP_FILE_FORMAT>(state, "j.jpg", JpegFile()); }
void BM_ReadPng(benchmark::State& state) { ReadWith<BITMAPIO::PNG_BITMAP_FILE_FORMAT>(state, "p.png", PngFile()); }

// ---- The libraries alone: decode from memory into a buffer of the library's own layout.

struct JPEG_ERRORS {
    // pub comes first so the err pointer libjpeg hands back, which points at pub, can be cast to
    // the whole JPEG_ERRORS.
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// This replaces libjpeg's default error exit, which would end the process, with a jump back into
// DirectJpeg.
void JpegFailed(j_common_ptr cinfo) { longjmp(reinterpret_cast<JPEG_ERRORS*>(cinfo->err)->jump, 1); }

// words: the library's pixel-word output (blue, green, red, 255), the layout the reader gives;
// otherwise its default output (three bytes per pixel).
bool DirectJpeg(const std::vector<uint8_t>& file, bool words, std::vector<uint8_t>& rgb)
{
    jpeg_decompress_struct cinfo;
    JPEG_ERRORS errors;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JpegFailed;
    // setjmp returns 0 on the first pass; after JpegFailed it returns 1, and the decoder is
    // destroyed and false returned.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    // This is a libjpeg-turbo extension; it makes output_components 4.
    if (words)
        cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    // The row is 4096 x 3 = 12,288 bytes by default, or 16,384 with words.
    const size_t rowBytes = size_t(cinfo.output_width) * cinfo.output_components;
    rgb.resize(rowBytes * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Each call decodes one scanline straight into its place in rgb.
        JSAMPROW row = rgb.data() + rowBytes * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// This is a read cursor over the in-memory file, handed to libpng through the io pointer.
struct PNG_SOURCE {
    const std::vector<uint8_t>* file;
    size_t position;
};

void ReadPngSource(png_structp png, png_bytep destination, png_size_t length)
{
    auto* source = static_cast<PNG_SOURCE*>(png_get_io_ptr(png));
    // Comparing the remaining bytes instead of position + length cannot wrap, since position never
    // passes the size; png_error jumps to the setjmp in DirectPng.
    if (source->file->size() - source->position < length)
        png_error(png, "read past the end");
    std::memcpy(destination, source->file->data() + source->position, length);
    source->position += length;
}

bool DirectPng(const std::vector<uint8_t>& file, std::vector<uint8_t>& rgba, std::vector<png_bytep>& rows)
{
    PNG_SOURCE source{&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, ReadPngSource);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    // No transforms are set, so the rows keep the file's own layout, and png_get_rowbytes reports
    // that layout.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    rgba.resize(rowBytes * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = rgba.data() + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // A width other than SIDE counts as a failure, so a wrong decode is flagged.
    return width == SIDE;
}

void BM_DirectLibjpeg(benchmark::State& state)
{
    const std::vector<uint8_t>& file = JpegFile();
    for (auto _ : state) {
        std::vector<uint8_t> rgb;
        // range(0) is the "words" argument: 0 gives three bytes per pixel, 1 gives BGRA.
        if (!DirectJpeg(file, state.range(0) != 0, rgb))
            state.SkipWithError("libjpeg failed");
        benchmark::DoNotOptimize(rgb.data());
    }
    state.SetBytesProcessed(state.iterations() * PIXEL_BYTES);
}

void BM_DirectLibpng(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PngFile();
    for (auto _ : state) {
        std::vector<uint8_t> rgba;
        std::vector<png_bytep> rows;
        if (!DirectPng(file, rgba, rows))
            state.SkipWithError("libpng failed");
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetBytesProcessed(state.iterations() * PIXEL_BYTES);
}

void BM_DecodeDxt(benchmark::State& state)
{
    // The argument is the RENDER::TFMT value registered below.
    const RENDER::TFMT format = RENDER::TFMT(state.range(0));
    const std::vector<uint8_t>& data = DxtData(format);
    for (auto _ : state) {
        RENDER::TFMT outFormat;
        uint32_t outMips;
        std::vector<uint8_t> pixels;
        // Only one mip level is decoded; the output vector is new each iteration.
        DecodeDXTToARGB(SIDE, SIDE, format, 1, data, outFormat, outMips, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * PIXEL_BYTES);
}

} // namespace

BENCHMARK(BM_ReadBmp24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTga32Rle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJpeg)->Unit(benchmark::kMillisecond);
// The direct libjpeg benchmark is registered twice, once for each output layout.
BENCHMARK(BM_DirectLibjpeg)->ArgName("words")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectLibpng)->Unit(benchmark::kMillisecond);
// DXT1 and DXT5 each get a run; DxtData keeps a separate buffer for each.
BENCHMARK(BM_DecodeDxt)->Arg(RENDER::TFMT_DXT1)->Arg(RENDER::TFMT_DXT5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
