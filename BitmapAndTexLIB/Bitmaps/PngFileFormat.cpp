#include "BitmapAndTexLIB/Bitmaps/PngFileFormat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "Wakeup.h"

// libpng reports errors through PngError, which jumps back to the setjmp in DecodePng. The
// frames the jump crosses (libpng's own, the callbacks, DecodePng) hold no object with a
// destructor: DecodePng keeps its state in a plain job record owned by the caller, which cleans
// up after it returns.

namespace BITMAPIO {

namespace {

// Priority 0 like every reader; the order places the PNG reader fourth in the reader list.
WAKEUP<PNG_BITMAP_FILE_FORMAT, 0, 4> pngReaderHolder;

// The file being decoded, for the duration of one Read, and its name for the library's messages.
const std::vector<uint8_t>* input_stream = nullptr;
int64_t input_pos = 0;
std::string input_name;

constexpr size_t SIGNATURE_SIZE = 8;
// Ancillary chunks the library keeps (text, palettes) and the largest chunk it allocates for.
constexpr png_uint_32 MAX_CACHED_CHUNKS = 256;
constexpr png_alloc_size_t MAX_CHUNK_BYTES = 8 * 1024 * 1024;
// Deflate's largest expansion: a 258-byte match in a little over two bits.
constexpr uint64_t MAX_INFLATE_RATIO = 1032;

enum PNG_RESULT { PNG_DECODED, PNG_LIBRARY_ERROR, PNG_ROW_SIZE_MISMATCH, PNG_UNSUPPORTED_CHANNELS };

// Everything one decode needs and leaves behind; plain data, so the library's jump skips nothing.
struct PNG_JOB {
    BITMAP_STORAGE* out;
    png_structp png;
    png_infop info;
    png_infop endInfo;
    png_bytep* rows;
    uint8_t* temporary;  // the rows of a 3-channel image before they become pixels
    png_uint_32 width;
    png_uint_32 height;
    uint32_t channels;
    size_t rowBytes;
    bool filler;         // 8-bit RGB read as filler, blue, green, red
};

void ResetInput()
{
    input_stream = nullptr;
    input_pos = 0;
    input_name.clear();
}

void ReadPngInput(png_structp png, png_bytep destination, png_size_t length)
{
    CORE_ASSERT(input_stream && input_pos>=0);
    const uint64_t left = input_stream->size() - uint64_t(input_pos);
    const uint64_t copied = left < length ? left : length;
    if (copied > 0)
        std::memcpy(destination, input_stream->data() + input_pos, copied);
    input_pos += int64_t(copied);
    if (copied < length)
        png_error(png, "read i/o error");
}

void LogAndResetInput(png_const_charp message)
{
    LOG_ERROR("%s: png: %s", input_name.c_str(), message);
    ResetInput();
}

void PngError(png_structp png, png_const_charp message)
{
    CORE_ASSERT(input_stream);
    LogAndResetInput(message);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp message)
{
    CORE_ASSERT(input_stream);
    LOG_INFO("%s: png: %s", input_name.c_str(), message);
}

// The transformations that bring every file to 3 (blue, green, red) or 4 channels of 8 bits.
void RequestTransformations(PNG_JOB* job, int bitDepth, int colorType)
{
    png_structp png = job->png;
    png_infop info = job->info;
    png_set_bgr(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (transparency)
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double fileGamma = 0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.2, fileGamma);
    job->filler = colorType == PNG_COLOR_TYPE_RGB && bitDepth == 8 && !transparency;
    if (colorType == PNG_COLOR_TYPE_RGB && bitDepth == 8)
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    // 16-bit channels become 8 bits before the rows are sized.
    if (bitDepth == 16)
        png_set_strip_16(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// The bytes of all IDAT chunks present in the file.
uint64_t ImageDataBytes(const std::vector<uint8_t>& bytes)
{
    uint64_t total = 0;
    uint64_t position = SIGNATURE_SIZE;
    while (BytesFrom(bytes, position) >= 8) {
        const uint8_t* chunk = bytes.data() + position;
        const uint64_t length = png_get_uint_32(chunk);
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0)
            total += std::min(length, BytesFrom(bytes, position + 8));
        if (std::memcmp(chunk + 4, "IEND", 4) == 0)
            break;
        position += 12 + length;
    }
    return total;
}

// Whether the file's image data can inflate to the pixels the header announces; checked before
// anything is allocated for them, so a few bytes declaring 16384 x 16384 cost nothing.
bool ImageDataCanHold(const std::vector<uint8_t>& bytes, const PNG_JOB* job, int bitDepth, int colorType)
{
    const uint64_t channels = colorType == PNG_COLOR_TYPE_RGB          ? 3
                              : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                              : colorType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                                                                       : 1;
    const uint64_t pixelBytes = uint64_t(job->width) * job->height * channels * uint64_t(bitDepth) / 8;
    return pixelBytes <= ImageDataBytes(bytes) * MAX_INFLATE_RATIO;
}

PNG_RESULT DecodePng(PNG_JOB* job)
{
    if (setjmp(png_jmpbuf(job->png)))
        return PNG_LIBRARY_ERROR;
    input_pos = SIGNATURE_SIZE;
    png_set_sig_bytes(job->png, SIGNATURE_SIZE);
    png_read_info(job->png, job->info);
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(job->png, job->info, &job->width, &job->height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (!ImageDataCanHold(*input_stream, job, bitDepth, colorType))
        png_error(job->png, "too little image data for the image size");
    RequestTransformations(job, bitDepth, colorType);

    job->channels = png_get_channels(job->png, job->info);
    job->rowBytes = png_get_rowbytes(job->png, job->info);
    if (job->channels != 3 && job->channels != 4)
        return PNG_UNSUPPORTED_CHANNELS;
    const uint64_t rowBytes = uint64_t(job->channels) * job->width;
    if (job->rowBytes != rowBytes)
        return PNG_ROW_SIZE_MISMATCH;

    job->out->Pixels.assign(uint64_t(job->width) * job->height * 4, 0);
    uint8_t* target = job->out->Pixels.data();
    if (job->channels == 3) {
        job->temporary = static_cast<uint8_t*>(std::malloc(rowBytes * job->height));
        if (!job->temporary)
            png_error(job->png, "out of memory");
        target = job->temporary;
    }
    job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * job->height));
    if (!job->rows)
        png_error(job->png, "out of memory");
    for (png_uint_32 i = 0; i < job->height; ++i)
        job->rows[i] = target + i * rowBytes;
    png_read_image(job->png, job->rows);
    std::free(job->rows);
    job->rows = nullptr;
    png_read_end(job->png, job->endInfo);
    return PNG_DECODED;
}

// Frees what a job holds, on every path out of Read.
struct JOB_CLEANUP {
    PNG_JOB& job;
    ~JOB_CLEANUP()
    {
        png_destroy_read_struct(&job.png, &job.info, &job.endInfo);
        std::free(job.rows);
        std::free(job.temporary);
    }
};

// Sets the input state for one Read and clears it at every exit.
struct INPUT_SCOPE {
    INPUT_SCOPE(const std::vector<uint8_t>& bytes, const std::string& name)
    {
        CORE_ASSERT(!input_stream);
        input_stream = &bytes;
        input_pos = 0;
        input_name = name;
    }
    ~INPUT_SCOPE() { ResetInput(); }
};

void ConvertRows(const PNG_JOB& job, BITMAP_STORAGE& out)
{
    const uint64_t count = uint64_t(job.width) * job.height;
    if (job.channels == 3) {
        const uint8_t* p = job.temporary;
        for (uint64_t i = 0; i < count; ++i, p += 3)
            out.SetPixel(i, 0xFF000000 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
    } else if (job.filler) {
        for (uint64_t i = 0; i < count; ++i)
            out.SetPixel(i, 0xFF000000 | out.GetPixel(i) >> 8);
    }
}

// Creates the three library structures; false after the message naming the one that failed.
bool CreateStructures(const std::string& name, PNG_JOB& job)
{
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!job.png) {
        LOG_ERROR("%s: PNG cant create read struct", name.c_str());
        return false;
    }
    job.info = png_create_info_struct(job.png);
    if (!job.info) {
        LOG_ERROR("%s: PNG cant create info struct", name.c_str());
        return false;
    }
    job.endInfo = png_create_info_struct(job.png);
    if (!job.endInfo) {
        LOG_ERROR("%s: PNG cant create end info struct", name.c_str());
        return false;
    }
    png_set_read_fn(job.png, nullptr, ReadPngInput);
    // Larger images, too many ancillary chunks and larger chunks are refused by the library
    // before anything is allocated for them.
    png_set_user_limits(job.png, MAX_BITMAP_SIDE, MAX_BITMAP_SIDE);
    png_set_chunk_cache_max(job.png, MAX_CACHED_CHUNKS);
    png_set_chunk_malloc_max(job.png, MAX_CHUNK_BYTES);
    return true;
}

bool HasSignature(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= SIGNATURE_SIZE && png_sig_cmp(bytes.data(), 0, SIGNATURE_SIZE) == 0;
}

} // namespace

PNG_BITMAP_FILE_FORMAT::PNG_BITMAP_FILE_FORMAT() : BITMAP_FILE_FORMAT(".png", "") {}

bool PNG_BITMAP_FILE_FORMAT::Probe(const std::string&, const std::vector<uint8_t>& bytes)
{
    return HasSignature(bytes);
}

bool PNG_BITMAP_FILE_FORMAT::Read(const std::string& name, const std::vector<uint8_t>& bytes, BITMAP_STORAGE& out)
{
    if (bytes.size() < SIGNATURE_SIZE) {
        LOG_ERROR("%s: not a PNG file\n", name.c_str());
        return false;
    }
    if (!HasSignature(bytes)) {
        LOG_ERROR("%s: is not a PNG file", name.c_str());
        return false;
    }
    PNG_JOB job{};
    job.out = &out;
    JOB_CLEANUP cleanup{job};
    if (!CreateStructures(name, job))
        return false;
    INPUT_SCOPE input(bytes, name);
    switch (DecodePng(&job)) {
    case PNG_DECODED:
        break;
    case PNG_ROW_SIZE_MISMATCH:
        LOG_ERROR("%s: it seems that we have misunderstood each other: png_get_rowbytes() returned %d (expected %d) )\n",
                  name.c_str(), int(job.rowBytes), int(job.channels * job.width));
        return false;
    case PNG_UNSUPPORTED_CHANNELS:
        FATAL("%s: PNG image has unsupported format\n", name.c_str());
    case PNG_LIBRARY_ERROR:
        out.FreePixels();
        LOG_ERROR("%s: PNG read failed\n", name.c_str());
        return false;
    }
    out.Width = job.width;
    out.Height = job.height;
    out.Reserved = 0;
    out.Type = 2;
    out.Format = job.channels == 4 ? RENDER::TFMT_A8R8G8B8 : RENDER::TFMT_X8R8G8B8;
    ConvertRows(job, out);
    return true;
}

} // namespace BITMAPIO
