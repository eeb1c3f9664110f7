// DDS files: the loader reads them through the virtual file system (here the disk beside an
// absent package), and the largest level is turned into 32-bit pixels as ReadBitmap does.
#include <cstdlib>

#include "BitmapAndTexLIB/Bitmaps/DdsFile.h"
#include "FuzzSupport.h"
#include "vfs/Root.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ::Run([&] {
        FUZZ::WriteScratchFile("fuzz.dds", FUZZ::Bytes(data, size));
        VFS::ROOT root;
        root.OpenPackage(FUZZ::ScratchFolder() + "absent.qsx");
        uint32_t type = 0, width = 0, height = 0, depth = 0, mips = 0;
        RENDER::TFMT format = RENDER::TFMT_UNKNOWN;
        std::vector<uint8_t> levels;
        bool alpha = false;
        if (!LoadDDSFile("fuzz.dds", type, format, width, height, depth, mips, levels, root, alpha))
            return;
        BITMAP_STORAGE out;
        if (ConvertDDSLevelToARGB(width, height, format, mips, levels, out) &&
            out.Pixels.size() != uint64_t(width) * height * 4)
            std::abort();
    });
    return 0;
}
