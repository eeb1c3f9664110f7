#include "BitmapAndTexLIB/Bitmaps/JpegFileFormat.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

#include "Wakeup.h"

// libjpeg reports errors by jumping back to the step that started it. The steps (ReadJpegHeader,
// DecodeJpeg) and the library's callbacks hold no object with a destructor, so no C++ object is
// ever skipped by the jump; the decompression object lives in a plain job record that the C++
// side of the reader creates, hands to the steps one after the other and destroys.

namespace BITMAPIO {

namespace {

// Priority 0 like every reader; the order places the JPEG reader third in the reader list.
WAKEUP<JPEG_BITMAP_FILE_FORMAT, 0, 3> jpegReaderHolder;

// The file being decoded, for the duration of one Probe or Read.
const std::vector<uint8_t>* input_stream = nullptr;
int64_t input_pos = -1;

constexpr uint32_t CHUNK_SIZE = 4096;
// The source buffer holds several chunks: libjpeg's fast Huffman path runs only while a few
// kilobytes are buffered, and a single 4096-byte chunk would keep it on the slow path most of
// the time.
constexpr uint32_t CHUNKS_PER_FILL = 16;

// A file of several scans (progressive, or components in separate scans) is decoded through a
// buffer of all its coefficients, two bytes per sample, which the library allocates and zeroes
// whole before it reads the first scan. A few hundred bytes can declare a buffer of gigabytes;
// a larger buffer than this is refused. It holds a progressive colour picture of 4096 x 4096 at
// full chroma resolution.
constexpr uint64_t MAX_COEFFICIENT_BYTES = 128ull << 20;
// The library's own ceiling, with room for its row buffers and tables beside the coefficients.
constexpr long MAX_LIBRARY_MEMORY = long(MAX_COEFFICIENT_BYTES + (16ull << 20));
// Every scan passes over the whole coefficient buffer; encoders write about ten.
constexpr int MAX_SCANS = 100;
// A single-scan file codes every block in at least two bits (a DC difference and an end of
// block, one bit each with the shortest Huffman codes).
constexpr uint64_t MIN_BITS_PER_BLOCK = 2;

struct ERROR_MANAGER {
    jpeg_error_mgr pub;
    jmp_buf jump;
    const char* name; // the file, for the library's warnings in our log; null while probing
};

// What the header step found and the decode step is asked to do.
struct JPEG_JOB {
    jpeg_decompress_struct cinfo;
    ERROR_MANAGER errors;
    jpeg_progress_mgr progress;
    uint32_t width;
    uint32_t height;
    uint32_t components;
    bool multipleScans;
    uint64_t coefficientBytes; // the whole-image buffer of a multi-scan file
    uint64_t blocks;           // 8 x 8 blocks of all components
    // Decode step: components x width x height bytes, or pixel words (blue, green, red, 255)
    // that the library writes itself when WordsOut is set.
    uint8_t* output;
    bool wordsOut;
};

// The data source: the input in chunks of up to 4096 bytes.
struct CHUNK_SOURCE {
    jpeg_source_mgr pub;
    boolean startOfFile;
    JOCTET buffer[CHUNK_SIZE * CHUNKS_PER_FILL];
};

uint32_t ReadJpegInput(uint8_t* destination, uint32_t count)
{
    CORE_ASSERT(input_stream && input_pos>=0);
    const uint64_t left = input_stream->size() - uint64_t(input_pos);
    const uint32_t copied = left < count ? uint32_t(left) : count;
    if (copied > 0)
        std::memcpy(destination, input_stream->data() + input_pos, copied);
    input_pos += copied;
    return copied;
}

void JumpBack(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<ERROR_MANAGER*>(cinfo->err)->jump, 1);
}

// The library shows the first warning of a file (and any trace it is asked for) here: it goes
// to our log, never to standard error.
void LogLibraryMessage(j_common_ptr cinfo)
{
    const char* name = reinterpret_cast<ERROR_MANAGER*>(cinfo->err)->name;
    if (!name)
        return;
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    LOG_INFO("%s: jpeg: %s\n", name, text);
}

// Called between the steps of decoding; refuses a file of endless scans.
void CheckScanCount(j_common_ptr cinfo)
{
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > MAX_SCANS)
        JumpBack(cinfo);
}

void InitSource(j_decompress_ptr cinfo)
{
    reinterpret_cast<CHUNK_SOURCE*>(cinfo->src)->startOfFile = TRUE;
}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    CHUNK_SOURCE* source = reinterpret_cast<CHUNK_SOURCE*>(cinfo->src);
    uint32_t count = 0;
    for (uint32_t chunk = 0; chunk < CHUNKS_PER_FILL; ++chunk) {
        const uint32_t got = ReadJpegInput(source->buffer + count, CHUNK_SIZE);
        count += got;
        if (got < CHUNK_SIZE)
            break;
    }
    if (count == 0) {
        if (source->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // As the library's own file source does: warn, and end the image where the data end.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        count = 2;
    }
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = count;
    source->startOfFile = FALSE;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    jpeg_source_mgr* source = cinfo->src;
    if (count <= 0)
        return;
    while (count > long(source->bytes_in_buffer)) {
        count -= long(source->bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= size_t(count);
}

void TermSource(j_decompress_ptr) {}

void InstallSource(j_decompress_ptr cinfo)
{
    void* memory = (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(CHUNK_SOURCE));
    CHUNK_SOURCE* source = static_cast<CHUNK_SOURCE*>(memory);
    source->pub.init_source = InitSource;
    source->pub.fill_input_buffer = FillInputBuffer;
    source->pub.skip_input_data = SkipInputData;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = TermSource;
    source->pub.bytes_in_buffer = 0;
    source->pub.next_input_byte = nullptr;
    cinfo->src = &source->pub;
}

// The error manager with its exit and message output replaced, the memory ceiling and the scan
// count check, then the decompression object fed from the input.
void StartLibrary(JPEG_JOB* job)
{
    jpeg_decompress_struct* cinfo = &job->cinfo;
    cinfo->err = jpeg_std_error(&job->errors.pub);
    job->errors.pub.error_exit = JumpBack;
    job->errors.pub.output_message = LogLibraryMessage;
    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = MAX_LIBRARY_MEMORY;
    job->progress.progress_monitor = CheckScanCount;
    cinfo->progress = &job->progress;
    InstallSource(cinfo);
}

uint64_t RoundUp(uint64_t value, uint64_t step)
{
    return (value + step - 1) / step * step;
}

// What the header says about the work ahead: the coefficient buffer of a multi-scan file as the
// library will size it, and the blocks every single scan must code.
void MeasureImage(JPEG_JOB* job)
{
    jpeg_decompress_struct* cinfo = &job->cinfo;
    job->multipleScans = jpeg_has_multiple_scans(cinfo) != 0;
    job->coefficientBytes = 0;
    job->blocks = 0;
    for (int i = 0; i < cinfo->num_components; ++i) {
        const jpeg_component_info& component = cinfo->comp_info[i];
        job->blocks += uint64_t(component.width_in_blocks) * component.height_in_blocks;
        job->coefficientBytes += RoundUp(component.width_in_blocks, uint64_t(component.h_samp_factor)) *
                                 RoundUp(component.height_in_blocks, uint64_t(component.v_samp_factor)) *
                                 sizeof(JBLOCK);
    }
}

// The header: size, components and the measures of the image. False after a library error.
bool ReadJpegHeader(JPEG_JOB* job)
{
    if (setjmp(job->errors.jump))
        return false;
    StartLibrary(job);
    jpeg_read_header(&job->cinfo, TRUE);
    job->width = job->cinfo.image_width;
    job->height = job->cinfo.image_height;
    job->components = uint32_t(job->cinfo.num_components);
    MeasureImage(job);
    return true;
}

// Reads the scanlines into the output rows, a few at a time.
void ReadScanlines(JPEG_JOB* job)
{
    jpeg_decompress_struct* cinfo = &job->cinfo;
    // The output buffer was sized from the header; anything else would not fit it.
    const int expectedComponents = job->wordsOut ? 4 : int(job->components);
    if (cinfo->output_width != job->width || cinfo->output_height != job->height ||
        cinfo->output_components != expectedComponents)
        ERREXIT(cinfo, JERR_WIDTH_OVERFLOW);
    const uint64_t rowBytes = uint64_t(cinfo->output_width) * JDIMENSION(cinfo->output_components);
    JSAMPROW rows[4];
    while (cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION first = cinfo->output_scanline;
        const JDIMENSION count = cinfo->output_height - first < 4 ? cinfo->output_height - first : 4;
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = job->output + (first + i) * rowBytes;
        if (jpeg_read_scanlines(cinfo, rows, count) == 0)
            ERREXIT(cinfo, JERR_INPUT_EOF);
    }
    jpeg_finish_decompress(cinfo);
}

// The image, on from the header the job has read. False after a library error.
bool DecodeJpeg(JPEG_JOB* job)
{
    if (setjmp(job->errors.jump))
        return false;
    if (job->wordsOut)
        job->cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&job->cinfo);
    ReadScanlines(job);
    return true;
}

// Sets the input state and a job for one Probe or Read; clears the input state and destroys
// the library's object at every exit.
struct JOB_SCOPE {
    JOB_SCOPE(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        CORE_ASSERT(!input_stream);
        input_stream = &bytes;
        input_pos = 0;
        std::memset(&job, 0, sizeof job);
        job.errors.name = name.c_str();
    }
    ~JOB_SCOPE()
    {
        jpeg_destroy_decompress(&job.cinfo);
        input_stream = nullptr;
        input_pos = -1;
    }
    JOB_SCOPE(const JOB_SCOPE&) = delete;
    JOB_SCOPE& operator=(const JOB_SCOPE&) = delete;

    JPEG_JOB job;
};

// Whether the file can be the image its header announces, within what the reader allows: a
// multi-scan file's coefficients within the ceiling, a single scan within the file's bytes.
bool WithinLimits(const JPEG_JOB& job, uint64_t fileBytes)
{
    if (job.width > MAX_BITMAP_SIDE || job.height > MAX_BITMAP_SIDE)
        return false;
    if (job.multipleScans)
        return job.coefficientBytes <= MAX_COEFFICIENT_BYTES;
    return job.blocks * MIN_BITS_PER_BLOCK <= fileBytes * 8;
}

// Four-component output to pixels, alpha 255: the first three components are taken as blue,
// green and red, unconverted (CMYK and YCCK stay as the library gives them). The samples lie in
// the tail of the pixel storage itself: walking forward, a pixel's word never overwrites samples
// not yet converted.
void ConvertFourComponents(BITMAP_STORAGE& out)
{
    const uint64_t count = uint64_t(out.Width) * out.Height;
    uint8_t* pixels = out.Pixels.data();
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* source = pixels + 4 * i;
        const uint32_t word = 0xFF000000 | uint32_t(source[2]) << 16 | uint32_t(source[1]) << 8 | source[0];
        std::memcpy(pixels + 4 * i, &word, 4);
    }
}

bool DecodeImage(const std::string& name, JPEG_JOB& job, BITMAP_STORAGE& out)
{
    // Grey and colour images come from the library as finished pixel words; four components
    // come as they are and are taken apart here. Either way the decode buffer is the record's
    // own pixel storage.
    job.output = out.Pixels.data();
    job.wordsOut = job.components != 4;
    if (!DecodeJpeg(&job)) {
        std::fill(out.Pixels.begin(), out.Pixels.end(), 0);
        LOG_ERROR("%s: error reading JPEG file\n", name.c_str());
        return false;
    }
    if (!job.wordsOut)
        ConvertFourComponents(out);
    return true;
}

} // namespace

JPEG_BITMAP_FILE_FORMAT::JPEG_BITMAP_FILE_FORMAT() : BITMAP_FILE_FORMAT(".jpg", ".jpeg") {}

bool JPEG_BITMAP_FILE_FORMAT::Probe(const std::string& name, const std::vector<uint8_t>& bytes)
{
    JOB_SCOPE scope(name, bytes);
    scope.job.errors.name = nullptr; // probing is silent
    return ReadJpegHeader(&scope.job);
}

// The header is read once, and everything it announces is checked before anything is
// allocated for the image; the same decompression object then decodes it.
bool JPEG_BITMAP_FILE_FORMAT::Read(const std::string& name, const std::vector<uint8_t>& bytes, BITMAP_STORAGE& out)
{
    JOB_SCOPE scope(name, bytes);
    JPEG_JOB& job = scope.job;
    if (!ReadJpegHeader(&job)) {
        LOG_ERROR("%s: is not a JPEG file\n", name.c_str());
        return false;
    }
    if (!WithinLimits(job, bytes.size())) {
        LOG_ERROR("%s: invalid JPEG file (dx=%d dy=%d)\n", name.c_str(), int(job.width), int(job.height));
        return false;
    }
    if (job.components != 1 && job.components != 3 && job.components != 4) {
        LOG_ERROR("%s: unsupported JPEG type: invalid number of components\n", name.c_str());
        return false;
    }
    try {
        out.SetBlankImage(RENDER::TFMT_X8R8G8B8, job.width, job.height);
    } catch (const std::bad_alloc&) {
        LOG_ERROR("%s: not enough memory to load JPEG file\n", name.c_str());
        return false;
    }
    return DecodeImage(name, job, out);
}

} // namespace BITMAPIO
