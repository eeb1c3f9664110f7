#include "BitmapAndTexLIB/Bitmaps/JpegFileFormat.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

#include "Wakeup.h"

// libjpeg reports errors by jumping back to the step that started it. Everything between the
// setjmp of a step and the library's jump is C-style code holding no object with a destructor,
// so no C++ object is ever skipped by the jump; the C++ side of the reader only calls the steps.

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

// What a step is asked to do and what it found.
struct JPEG_REQUEST {
    uint8_t* Output;                                  // decode step: components x width x height bytes
    uint32_t Width;
    uint32_t Height;
    uint32_t (*Read)(uint8_t* destination, uint32_t count);
    uint32_t ErrorFlag;                               // JPEG_OK, JPEG_LIBRARY_ERROR or JPEG_TOO_LARGE
    uint32_t Components;
    // Decode step: have the library write pixel words (blue, green, red, 255) itself, rather
    // than its default output of Components bytes per pixel.
    bool WordsOut;
};

constexpr uint32_t JPEG_OK = 0;
constexpr uint32_t JPEG_LIBRARY_ERROR = 1;
constexpr uint32_t JPEG_TOO_LARGE = 2;  // refused before the library allocates for the image

struct ERROR_MANAGER {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// The data source: the request's read function, in chunks of up to 4096 bytes.
struct CHUNK_SOURCE {
    jpeg_source_mgr pub;
    JPEG_REQUEST* request;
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

void InitSource(j_decompress_ptr cinfo)
{
    reinterpret_cast<CHUNK_SOURCE*>(cinfo->src)->startOfFile = TRUE;
}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    CHUNK_SOURCE* source = reinterpret_cast<CHUNK_SOURCE*>(cinfo->src);
    uint32_t count = 0;
    for (uint32_t chunk = 0; chunk < CHUNKS_PER_FILL; ++chunk) {
        const uint32_t got = source->request->Read(source->buffer + count, CHUNK_SIZE);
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

void InstallSource(j_decompress_ptr cinfo, JPEG_REQUEST* request)
{
    void* memory = (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(CHUNK_SOURCE));
    CHUNK_SOURCE* source = static_cast<CHUNK_SOURCE*>(memory);
    source->request = request;
    source->pub.init_source = InitSource;
    source->pub.fill_input_buffer = FillInputBuffer;
    source->pub.skip_input_data = SkipInputData;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = TermSource;
    source->pub.bytes_in_buffer = 0;
    source->pub.next_input_byte = nullptr;
    cinfo->src = &source->pub;
}

// The error manager with its exit replaced, then the decompression object fed by the request.
void StartLibrary(jpeg_decompress_struct* cinfo, ERROR_MANAGER* errors, JPEG_REQUEST* request)
{
    cinfo->err = jpeg_std_error(&errors->pub);
    errors->pub.error_exit = JumpBack;
    jpeg_create_decompress(cinfo);
    InstallSource(cinfo, request);
}

bool FitsSizeLimit(const jpeg_decompress_struct* cinfo)
{
    return cinfo->image_width <= MAX_BITMAP_SIDE && cinfo->image_height <= MAX_BITMAP_SIDE;
}

// Reads the scanlines into the request's output rows, a few at a time.
void ReadScanlines(jpeg_decompress_struct* cinfo, JPEG_REQUEST* request)
{
    // The output buffer was sized from the header step; anything else would not fit it.
    const int expectedComponents = request->WordsOut ? 4 : cinfo->num_components;
    if (cinfo->output_width != request->Width || cinfo->output_height != request->Height ||
        cinfo->output_components != expectedComponents)
        ERREXIT(cinfo, JERR_WIDTH_OVERFLOW);
    const uint64_t rowBytes = uint64_t(cinfo->output_width) * JDIMENSION(cinfo->output_components);
    JSAMPROW rows[4];
    while (cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION first = cinfo->output_scanline;
        const JDIMENSION count = cinfo->output_height - first < 4 ? cinfo->output_height - first : 4;
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = request->Output + (first + i) * rowBytes;
        if (jpeg_read_scanlines(cinfo, rows, count) == 0)
            ERREXIT(cinfo, JERR_INPUT_EOF);
    }
    jpeg_finish_decompress(cinfo);
}

enum class JPEG_STEP { HEADER, DECODE };

// One run of the library over the input: the header (and the start of decompression, which is
// where the library first sees a broken file), and for the decode step the whole image.
void RunJpegStep(JPEG_REQUEST* request, JPEG_STEP step)
{
    jpeg_decompress_struct cinfo;
    ERROR_MANAGER errors;
    std::memset(&cinfo, 0, sizeof cinfo);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        request->ErrorFlag = JPEG_LIBRARY_ERROR;
        return;
    }
    StartLibrary(&cinfo, &errors, request);
    jpeg_read_header(&cinfo, TRUE);
    if (step == JPEG_STEP::HEADER) {
        request->Width = cinfo.image_width;
        request->Height = cinfo.image_height;
        if (!FitsSizeLimit(&cinfo)) {
            jpeg_destroy_decompress(&cinfo);
            request->ErrorFlag = JPEG_TOO_LARGE;
            return;
        }
    } else if (request->WordsOut) {
        cinfo.out_color_space = JCS_EXT_BGRA;
    }
    jpeg_start_decompress(&cinfo);
    request->Components = uint32_t(cinfo.num_components);
    if (step == JPEG_STEP::HEADER) {
        request->Width = cinfo.output_width;
        request->Height = cinfo.output_height;
    } else {
        ReadScanlines(&cinfo, request);
    }
    jpeg_destroy_decompress(&cinfo);
    request->ErrorFlag = JPEG_OK;
}

void ReadJpegHeader(JPEG_REQUEST* request) { RunJpegStep(request, JPEG_STEP::HEADER); }

void DecodeJpeg(JPEG_REQUEST* request) { RunJpegStep(request, JPEG_STEP::DECODE); }

// Clears the input state at every exit of a Probe or Read.
struct INPUT_SCOPE {
    explicit INPUT_SCOPE(const std::vector<uint8_t>& bytes)
    {
        CORE_ASSERT(!input_stream);
        input_stream = &bytes;
        input_pos = 0;
    }
    ~INPUT_SCOPE()
    {
        input_stream = nullptr;
        input_pos = -1;
    }
};

JPEG_REQUEST HeaderOfInput()
{
    JPEG_REQUEST request{};
    request.Read = ReadJpegInput;
    ReadJpegHeader(&request);
    return request;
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

bool DecodeImage(const std::string& name, const JPEG_REQUEST& header, BITMAP_STORAGE& out)
{
    // Grey and colour images come from the library as finished pixel words; four components
    // come as they are and are taken apart here. Either way the decode buffer is the record's
    // own pixel storage.
    JPEG_REQUEST request = header;
    request.Output = out.Pixels.data();
    request.WordsOut = header.Components != 4;
    input_pos = 0;
    DecodeJpeg(&request);
    if (request.ErrorFlag != JPEG_OK) {
        std::fill(out.Pixels.begin(), out.Pixels.end(), 0);
        LOG_ERROR("%s: error reading JPEG file\n", name.c_str());
        return false;
    }
    if (!request.WordsOut)
        ConvertFourComponents(out);
    return true;
}

} // namespace

JPEG_BITMAP_FILE_FORMAT::JPEG_BITMAP_FILE_FORMAT() : BITMAP_FILE_FORMAT(".jpg", ".jpeg") {}

bool JPEG_BITMAP_FILE_FORMAT::Probe(const std::string&, const std::vector<uint8_t>& bytes)
{
    INPUT_SCOPE input(bytes);
    return HeaderOfInput().ErrorFlag == JPEG_OK;
}

bool JPEG_BITMAP_FILE_FORMAT::Read(const std::string& name, const std::vector<uint8_t>& bytes, BITMAP_STORAGE& out)
{
    INPUT_SCOPE input(bytes);
    const JPEG_REQUEST header = HeaderOfInput();
    if (header.ErrorFlag == JPEG_TOO_LARGE) {
        LOG_ERROR("%s: invalid JPEG file (dx=%d dy=%d)\n", name.c_str(), int(header.Width), int(header.Height));
        return false;
    }
    if (header.ErrorFlag != JPEG_OK) {
        LOG_ERROR("%s: is not a JPEG file\n", name.c_str());
        return false;
    }
    try {
        out.SetBlankImage(RENDER::TFMT_X8R8G8B8, header.Width, header.Height);
    } catch (const std::bad_alloc&) {
        LOG_ERROR("%s: not enough memory to load JPEG file\n", name.c_str());
        return false;
    }
    if (header.Components != 1 && header.Components != 3 && header.Components != 4) {
        LOG_ERROR("%s: unsupported JPEG type: invalid number of components\n", name.c_str());
        return false;
    }
    return DecodeImage(name, header, out);
}

} // namespace BITMAPIO
