#include "BitmapAndTexLIB/ReadBitmap.h"

#include <vector>

#include "BitmapAndTexLIB/BitmapFileFormat.h"
#include "BitmapAndTexLIB/Bitmaps/DdsFile.h"
#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/ShownName.h"
#include "vfs/Root.h"

namespace BITMAPIO {

bool ReadBitmapFile(const std::string& name, BITMAP_STORAGE& out, bool byContent, VFS::ROOT& root)
{
    std::vector<uint8_t> bytes;
    if (!root.ReadFileBytes(name, bytes)) {
        LOG_ERROR("%s: failed to read file\n", ShownName(name));
        return false;
    }
    return ChooseReader(name, bytes, out, byContent);
}

} // namespace BITMAPIO

namespace {

bool IsDdsName(const std::string& name)
{
    return name.size() >= 3 && name.compare(name.size() - 3, 3, "dds") == 0;
}

// A file found too short for its data still names its size: it is shown as the image that
// zero data decode to, black (with alpha 0 in the formats that carry alpha), so the show goes
// on. The colour comes from decoding one zero pixel, not a level of zeros.
void SetBlackImage(const std::string& name, RENDER::TFMT format, const BITMAP_STORAGE& dds, BITMAP_STORAGE& out)
{
    BITMAP_STORAGE pixel;
    ConvertDDSLevelToARGB(1, 1, format, 1, std::vector<uint8_t>(GetLevelSize(format, 1, 1), 0), pixel);
    out.SetBlankImage(pixel.Format, dds.Width, dds.Height);
    out.Type = dds.Type;
    const uint32_t black = pixel.GetPixel(0);
    for (uint64_t i = 0, count = uint64_t(dds.Width) * dds.Height; black != 0 && i < count; ++i)
        out.SetPixel(i, black);
    LOG_ERROR("%s: DDS file too short, read as a black image of %dx%d\n", name.c_str(), int(dds.Width),
              int(dds.Height));
}

// The DDS path: true when `out` received the file's largest level as 32-bit pixels.
bool ReadDdsBitmap(const std::string& name, BITMAP_STORAGE& out, VFS::ROOT& root)
{
    BITMAP_STORAGE dds;
    RENDER::TFMT format = RENDER::TFMT_UNKNOWN;
    uint32_t depth = 0, mips = 0;
    bool alpha = false;
    const bool loaded =
        LoadDDSFile(name, dds.Type, format, dds.Width, dds.Height, depth, mips, dds.Pixels, root, alpha);
    // The loader's fields decide: a file that described a 2D texture or a cube map and was
    // then refused was found too short for its data.
    if (format == RENDER::TFMT_UNKNOWN || (dds.Type != 2 && dds.Type != 12))
        return false;
    if (!loaded) {
        SetBlackImage(name, format, dds, out);
        return true;
    }
    if (!ConvertDDSLevelToARGB(dds.Width, dds.Height, format, mips, dds.Pixels, out))
        return false;
    out.Type = dds.Type;
    out.Width = dds.Width;
    out.Height = dds.Height;
    out.Reserved = 0;
    return true;
}

} // namespace

bool ReadBitmap(const std::string& name, BITMAP_STORAGE& out, VFS::ROOT& root)
{
    if (IsDdsName(name) && ReadDdsBitmap(name, out, root))
        return true;
    BITMAPIO::ReadBitmapFile(name, out, false, root);
    if (out.Format == 0)
        FATAL("%s: cant open file,3", ShownName(name));
    return true;
}
