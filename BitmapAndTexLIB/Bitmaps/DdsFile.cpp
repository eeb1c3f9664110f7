/*
 * Reads DDS texture files through the virtual file system and turns their largest level into
 * 32-bit pixels. LoadFromStream reads the 128-byte header, checks it, chooses the format from the
 * FourCC code or the RGB masks, and checks sizes, mip count and texture type. It allocates the
 * level data only once the file is known to hold them. LoadDDSFile wraps this and releases the
 * stream on every path. ConvertDDSLevelToARGB widens 16/32-bit pixels itself with Expand and
 * WidenPixel, and passes DXT data to DecodeDXTToARGB.
 */
#include "BitmapAndTexLIB/Bitmaps/DdsFile.h"

#include "BitmapAndTexLIB/Bitmaps/DxtDecode.h"
#include "Core/ByteCursor.h"
#include "Core/NewBug/NewBug.h"
#include "vfs/Root.h"

using namespace RENDER;

namespace {

constexpr uint32_t DDS_MAGIC = MakeFourCC('D', 'D', 'S', ' ');
// Four magic bytes and a 124-byte header; level data start right after.
constexpr uint32_t FILE_HEADER_SIZE = 128;  // the magic and the 124-byte header
constexpr uint32_t MAX_MIP_LEVELS = 13;

constexpr uint32_t DDSD_DEPTH = 0x800000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr uint32_t DDSCAPS_COMPLEX = 0x8;
constexpr uint32_t DDSCAPS_TEXTURE = 0x1000;
// Any of the six face bits marks a cube map.
constexpr uint32_t DDSCAPS2_CUBEMAP_ALL = 0xFE00;
constexpr uint32_t DDSCAPS2_VOLUME = 0x200000;

constexpr uint32_t TYPE_2D = 2;
constexpr uint32_t TYPE_VOLUME = 3;
constexpr uint32_t TYPE_CUBE = 12;

// The header fields the loader looks at.
struct DDS_HEADER {
    uint32_t size, flags, height, width, depth, mipMapCount;
    uint32_t formatSize, formatFlags, fourCC, bitCount, redMask, greenMask, blueMask, alphaMask;
    uint32_t caps, caps2;
};

// The cursor must already stand past the magic; the 11 skipped words are reserved header space
// before the pixel-format block.
DDS_HEADER ParseHeader(CORE::BYTE_CURSOR& cursor)
{
    DDS_HEADER h;
    h.size = cursor.U32();
    h.flags = cursor.U32();
    h.height = cursor.U32();
    h.width = cursor.U32();
    cursor.Skip(4);  // pitch or linear size
    h.depth = cursor.U32();
    h.mipMapCount = cursor.U32();
    cursor.Skip(11 * 4);
    h.formatSize = cursor.U32();
    h.formatFlags = cursor.U32();
    h.fourCC = cursor.U32();
    h.bitCount = cursor.U32();
    h.redMask = cursor.U32();
    h.greenMask = cursor.U32();
    h.blueMask = cursor.U32();
    h.alphaMask = cursor.U32();
    h.caps = cursor.U32();
    h.caps2 = cursor.U32();
    return h;
}

TFMT FormatOfFourCC(uint32_t fourCC)
{
    if (fourCC == MakeFourCC('D', 'X', 'T', '1'))
        return TFMT_DXT1;
    if (fourCC == MakeFourCC('D', 'X', 'T', '3'))
        return TFMT_DXT3;
    if (fourCC == MakeFourCC('D', 'X', 'T', '5'))
        return TFMT_DXT5;
    return TFMT_UNKNOWN;
}

// For 32 bits only the alpha mask is consulted: 0xFF000000 gives A8R8G8B8, anything else X8R8G8B8.
TFMT FormatOfMasks(const DDS_HEADER& h)
{
    const bool alphaPixels = (h.formatFlags & DDPF_ALPHAPIXELS) != 0;
    if (h.bitCount == 16) {
        if (h.redMask == 0xF800 && h.greenMask == 0x7E0 && h.blueMask == 0x1F)
            return TFMT_R5G6B5;
        if (h.redMask == 0x7C00 && h.greenMask == 0x3E0 && h.blueMask == 0x1F)
            return alphaPixels && h.alphaMask == 0x8000 ? TFMT_A1R5G5B5 : TFMT_X1R5G5B5;
        if (h.redMask == 0xF00 && h.greenMask == 0xF0 && h.blueMask == 0xF && alphaPixels && h.alphaMask == 0xF000)
            return TFMT_A4R4G4B4;
    }
    if (h.bitCount == 32)
        return h.alphaMask == 0xFF000000 ? TFMT_A8R8G8B8 : TFMT_X8R8G8B8;
    return TFMT_UNKNOWN;
}

// Type of the texture; 0 (after its message) when the file describes none.
uint32_t TypeOf(const DDS_HEADER& h, uint32_t width, uint32_t height, TFMT format)
{
    // Cube-map flags win over volume flags; a cube map must be square.
    if ((h.caps & DDSCAPS_COMPLEX) && (h.caps2 & DDSCAPS2_CUBEMAP_ALL)) {
        if (width != height) {
            LOG_INFO("DDS error: Width != Height in cubemap (%d x %d)\n", int(width), int(height));
            return 0;
        }
        return TYPE_CUBE;
    }
    if ((h.flags & DDSD_DEPTH) && (h.caps & DDSCAPS_COMPLEX) && (h.caps2 & DDSCAPS2_VOLUME))
        return TYPE_VOLUME;
    if (format != TFMT_UNKNOWN)
        return TYPE_2D;
    LOG_INFO(" DDS error: there is no appropriate flags for 2D, CUBEMAP or VOLUME textures\n");
    return 0;
}

bool CheckHeader(const DDS_HEADER& h)
{
    if (h.size != 124) {
        LOG_INFO(" not DDS file: header size is not 124 (0x7C)\n");
        return false;
    }
    if (h.formatSize != 32) {
        LOG_INFO(" not DDS file: unknown pixel format structure size (not 32)\n");
        return false;
    }
    if (!(h.caps & DDSCAPS_TEXTURE)) {
        LOG_INFO(" not DDS file: flag DDSCAPS_TEXTURE is clear\n");
        return false;
    }
    return true;
}

// Everything after the header that the levels (and faces) need.
uint64_t DataSize(uint32_t type, TFMT format, uint32_t width, uint32_t height, uint32_t mips)
{
    // Each of the six faces holds a full chain. Example: 64 x 64 DXT1 with one level is 16 * 16
    // blocks * 8 = 2048 bytes, times 6 = 12288.
    if (type == TYPE_CUBE)
        return 6 * GetMipChainSize(format, width, width, mips);
    return GetMipChainSize(format, width, height, mips);
}

bool LoadFromStream(VFS::ISTREAM& stream, uint32_t& type, TFMT& format, uint32_t& width, uint32_t& height,
                    uint32_t& depth, uint32_t& mips, std::vector<uint8_t>& data, bool& alpha)
{
    uint8_t headerBytes[FILE_HEADER_SIZE];
    // Only the magic is read first, so a file without it costs four bytes of reading.
    if (stream.GetSize() < FILE_HEADER_SIZE || stream.Read(headerBytes, 4) != 4)
        return false;
    CORE::BYTE_CURSOR cursor(headerBytes, FILE_HEADER_SIZE);
    if (cursor.U32() != DDS_MAGIC)
        return false;
    stream.Read(headerBytes + 4, FILE_HEADER_SIZE - 4);
    const DDS_HEADER h = ParseHeader(cursor);
    if (!CheckHeader(h))
        return false;

    if (h.formatFlags & DDPF_FOURCC) {
        alpha = false;
        format = FormatOfFourCC(h.fourCC);
        if (format == TFMT_DXT5)
            alpha = true;
    }
    // When DDPF_RGB is also set and the masks are recognised, they replace the FourCC format, and
    // alpha follows DDPF_ALPHAPIXELS.
    if (h.formatFlags & DDPF_RGB) {
        alpha = (h.formatFlags & DDPF_ALPHAPIXELS) != 0;
        TFMT rgb = FormatOfMasks(h);
        if (rgb != TFMT_UNKNOWN)
            format = rgb;
    }
    if (format == TFMT_UNKNOWN) {
        LOG_INFO(" DDS error: unknown RGB format\n");
        return false;
    }

    width = h.width;
    height = h.height;
    depth = h.depth;
    // A count of 0 means the file holds just the top level.
    mips = h.mipMapCount == 0 ? 1 : h.mipMapCount;
    if (mips > MAX_MIP_LEVELS) {
        LOG_INFO("DDS error: miplevels >13\n");
        return false;
    }
    if (width == 0 || height == 0 || width > MAX_BITMAP_SIDE || height > MAX_BITMAP_SIDE) {
        LOG_INFO("DDS error: invalid size (%u x %u)\n", width, height);
        return false;
    }

    type = TypeOf(h, width, height, format);
    if (type == 0)
        return false;
    if (type == TYPE_VOLUME) {
        LOG_INFO(" DDS error: volume textures are not supported\n");
        return false;
    }
    CORE_ASSERT(stream.Tell() == 128);

    // The file must hold the data before any of it is allocated.
    const uint64_t size = DataSize(type, format, width, height, mips);
    // The subtraction cannot wrap: the file was already checked to be at least 128 bytes.
    if (stream.GetSize() - uint64_t(FILE_HEADER_SIZE) < size) {
        LOG_INFO("DDS error: too short file (%lld bytes of data expected)\n", static_cast<long long>(size));
        return false;
    }
    data.assign(size, 0);
    stream.Read(data.data(), uint32_t(size));
    return true;
}

uint32_t Expand(uint32_t value, uint32_t bits)
{
    // The channel's bits repeated into the low bits: full intensity stays 255.
    uint32_t result = value << (8 - bits);
    // Example: 5 bits of 31 give 248, then 248 | 248 >> 5 = 255. Four bits of 15 give 240 | 15 =
    // 255.
    for (uint32_t filled = bits; filled < 8; filled += bits)
        result |= result >> filled;
    return result & 0xFF;
}

uint32_t WidenPixel(TFMT format, uint32_t v)
{
    switch (format) {
    case TFMT_A1R5G5B5:
    case TFMT_X1R5G5B5: {
        // A1R5G5B5 turns its single alpha bit into 0 or 255; X1R5G5B5 ignores that bit and is
        // opaque.
        uint32_t alpha = format == TFMT_A1R5G5B5 ? ((v & 0x8000) ? 0xFF : 0) : 0xFF;
        return alpha << 24 | Expand((v >> 10) & 31, 5) << 16 | Expand((v >> 5) & 31, 5) << 8 | Expand(v & 31, 5);
    }
    case TFMT_A4R4G4B4:
        return Expand(v >> 12, 4) << 24 | Expand((v >> 8) & 15, 4) << 16 | Expand((v >> 4) & 15, 4) << 8 |
               Expand(v & 15, 4);
    case TFMT_R5G6B5:
        return 0xFF000000 | Expand(v >> 11, 5) << 16 | Expand((v >> 5) & 63, 6) << 8 | Expand(v & 31, 5);
    case TFMT_X8R8G8B8:
        return v | 0xFF000000;
    default:
        return v;
    }
}

void WidenLevel(uint32_t width, uint32_t height, TFMT format, const std::vector<uint8_t>& data, BITMAP_STORAGE& out)
{
    const uint64_t count = uint64_t(width) * height;
    // Only the two 32-bit formats take 4 bytes per pixel; every other format reaching here is
    // 16-bit.
    const uint32_t bytesPerPixel = format == TFMT_A8R8G8B8 || format == TFMT_X8R8G8B8 ? 4 : 2;
    out.Format = HasAlphaChannel(format) ? TFMT_A8R8G8B8 : TFMT_X8R8G8B8;
    out.Pixels.assign(count * 4, 0);
    const uint8_t* p = data.data();
    for (uint64_t i = 0; i < count; ++i, p += bytesPerPixel) {
        // The file words are little-endian; the upper two bytes are added only for 4-byte pixels.
        uint32_t v = p[0] | p[1] << 8;
        if (bytesPerPixel == 4)
            v |= uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        out.SetPixel(i, WidenPixel(format, v));
    }
}

} // namespace

bool LoadDDSFile(const std::string& name, uint32_t& type, TFMT& format, uint32_t& width, uint32_t& height,
                 uint32_t& depth, uint32_t& mips, std::vector<uint8_t>& data, VFS::ROOT& root, bool& alpha)
{
    // The stream reference is released on both the normal and the exception path, and the
    // exception is rethrown.
    VFS::DATA_ISTREAM* stream = root.OpenStream(name);
    bool loaded = false;
    try {
        loaded = LoadFromStream(*stream, type, format, width, height, depth, mips, data, alpha);
    } catch (...) {
        ReleaseRef(stream);
        throw;
    }
    ReleaseRef(stream);
    return loaded;
}

bool ConvertDDSLevelToARGB(uint32_t width, uint32_t height, TFMT format, uint32_t mips,
                           const std::vector<uint8_t>& data, BITMAP_STORAGE& out)
{
    switch (format) {
    case TFMT_DXT1:
    case TFMT_DXT3:
    case TFMT_DXT5:
    case TFMT_A1R5G5B5:
    case TFMT_X1R5G5B5:
    case TFMT_A4R4G4B4:
    case TFMT_R5G6B5:
    case TFMT_A8R8G8B8:
    case TFMT_X8R8G8B8:
        break;
    default:
        return false;
    }
    // Only the largest level is needed, so the data must hold at least that level's size.
    if (data.size() < GetLevelSize(format, width, height))
        return false;
    if (GetDxtBlockBytes(format) == 0) {
        WidenLevel(width, height, format, data, out);
        return true;
    }
    TFMT outFormat = TFMT_UNKNOWN;
    uint32_t outMips = 0;
    // Only Format and Pixels are copied into `out`; the decoder's mip count is not used.
    DecodeDXTToARGB(width, height, format, mips, data, outFormat, outMips, out.Pixels);
    out.Format = outFormat;
    return true;
}
