#include "BitmapAndTexLIB/Bitmaps/JpegFileFormat.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

constexpr uint32_t PIECE_SIZE = 4096;

// What a step is asked to do and what it found.
struct JPEG_REQUEST {
    uint8_t* Output;                                  // decode step: components x width x height bytes
    uint32_t Width;
    uint32_t Height;
    uint32_t (*Read)(uint8_t* destination, uint32_t count);
    uint32_t ErrorFlag;                               // JPEG_OK, JPEG_LIBRARY_ERROR or JPEG_TOO_LARGE
    uint32_t Components;
};

constexpr uint32_t JPEG_OK = 0;
constexpr uint32_t JPEG_LIBRARY_ERROR = 1;
constexpr uint32_t JPEG_TOO_LARGE = 2;  // refused before the library allocates for the image

struct ERROR_MANAGER {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// The data source: the request's read function, in pieces of up to 4096 bytes.
struct PIECE_SOURCE {
    jpeg_source_mgr pub;
    JPEG_REQUEST* request;
    boolean startOfFile;
    JOCTET buffer[PIECE_SIZE];
};

uint32_t ReadJpegInput(uint8_t* destination, uint32_t count)
{
    CORE_ASSERT(input_stream && input_pos>=0);
    const uint64_t left = input_stream->size() - uint64_t(input_pos);
    const uint32_t copied = left < count ? uint32_t(left) : count;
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
    reinterpret_cast<PIECE_SOURCE*>(cinfo->src)->startOfFile = TRUE;
}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    PIECE_SOURCE* source = reinterpret_cast<PIECE_SOURCE*>(cinfo->src);
    uint32_t count = source->request->Read(source->buffer, PIECE_SIZE);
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
    void* memory = (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(PIECE_SOURCE));
    PIECE_SOURCE* source = static_cast<PIECE_SOURCE*>(memory);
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

void ReadJpegHeader(JPEG_REQUEST* request)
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
    request->Width = cinfo.image_width;
    request->Height = cinfo.image_height;
    if (!FitsSizeLimit(&cinfo)) {
        jpeg_destroy_decompress(&cinfo);
        request->ErrorFlag = JPEG_TOO_LARGE;
        return;
    }
    jpeg_start_decompress(&cinfo);
    request->Width = cinfo.output_width;
    request->Height = cinfo.output_height;
    request->Components = uint32_t(cinfo.num_components);
    jpeg_destroy_decompress(&cinfo);
    request->ErrorFlag = JPEG_OK;
}

void DecodeJpeg(JPEG_REQUEST* request)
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
    jpeg_start_decompress(&cinfo);
    request->Components = uint32_t(cinfo.num_components);
    // The output buffer was sized from the header step; anything else would not fit it.
    if (cinfo.output_width != request->Width || cinfo.output_height != request->Height ||
        cinfo.output_components != cinfo.num_components)
        ERREXIT(&cinfo, JERR_WIDTH_OVERFLOW);
    const JDIMENSION rowBytes = cinfo.output_width * JDIMENSION(cinfo.output_components);
    JSAMPARRAY scanline = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, rowBytes, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        const JDIMENSION row = cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, scanline, 1) != 1)
            ERREXIT(&cinfo, JERR_INPUT_EOF);
        std::memcpy(request->Output + uint64_t(row) * rowBytes, scanline[0], rowBytes);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    request->ErrorFlag = JPEG_OK;
}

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

// Library output to pixels, alpha 255: grey, RGB, or four components whose first three are
// taken as blue, green and red unconverted.
void ConvertRows(const uint8_t* source, uint32_t components, BITMAP_STORAGE& out)
{
    const uint64_t count = uint64_t(out.Width) * out.Height;
    for (uint64_t i = 0; i < count; ++i, source += components) {
        uint32_t word;
        if (components == 1)
            word = 0xFF000000 | uint32_t(source[0]) * 0x010101;
        else if (components == 3)
            word = 0xFF000000 | uint32_t(source[0]) << 16 | uint32_t(source[1]) << 8 | source[2];
        else
            word = 0xFF000000 | uint32_t(source[2]) << 16 | uint32_t(source[1]) << 8 | source[0];
        out.SetPixel(i, word);
    }
}

bool DecodeImage(const std::string& name, const JPEG_REQUEST& header, BITMAP_STORAGE& out)
{
    const uint32_t components = header.Components;
    void* buffer = std::calloc(uint64_t(components) * header.Width * header.Height, 1);
    if (!buffer) {
        LOG_ERROR("%s: not enough memory to load JPEG file\n", name.c_str());
        return false;
    }
    JPEG_REQUEST request = header;
    request.Output = static_cast<uint8_t*>(buffer);
    input_pos = 0;
    DecodeJpeg(&request);
    if (request.ErrorFlag != JPEG_OK) {
        std::free(buffer);
        LOG_ERROR("%s: error reading JPEG file\n", name.c_str());
        return false;
    }
    ConvertRows(request.Output, components, out);
    std::free(buffer);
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
    out.SetBlankImage(RENDER::TFMT_X8R8G8B8, header.Width, header.Height);
    if (header.Components != 1 && header.Components != 3 && header.Components != 4) {
        LOG_ERROR("%s: unsupported JPEG type: invalid number of components\n", name.c_str());
        return false;
    }
    return DecodeImage(name, header, out);
}

} // namespace BITMAPIO
