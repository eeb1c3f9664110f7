#include "BitmapAndTexLIB/ReadBitmap.h"

#include <vector>

#include "BitmapAndTexLIB/BitmapFileFormat.h"
#include "BitmapAndTexLIB/Bitmaps/DdsFile.h"
#include "Core/NewBug/NewBug.h"
#include "vfs/Root.h"

namespace BITMAPIO {

bool ReadBitmapFile(const std::string& name, BITMAP_STORAGE& out, bool byContent, VFS::ROOT& root)
{
    std::vector<uint8_t> bytes;
    if (!root.ReadFileBytes(name, bytes)) {
        LOG_ERROR("%s: failed to read file\n", name.c_str());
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

// The DDS path: true when `out` received the file's largest level as 32-bit pixels.
bool ReadDdsBitmap(const std::string& name, BITMAP_STORAGE& out, VFS::ROOT& root)
{
    BITMAP_STORAGE dds;
    RENDER::TFMT format = RENDER::TFMT_UNKNOWN;
    uint32_t depth = 0, mips = 0;
    bool alpha = false;
    LoadDDSFile(name, dds.Type, format, dds.Width, dds.Height, depth, mips, dds.Pixels, root, alpha);
    // The loader's fields decide, not its result; data that do not hold the level (a file found
    // too short) yield no image.
    if (format == RENDER::TFMT_UNKNOWN || (dds.Type != 2 && dds.Type != 12))
        return false;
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
        FATAL("%s: cant open file,3", name.c_str());
    return true;
}
