// The one entry point through which image files become pixels.
#pragma once

#include <string>

#include "BitmapAndTexLIB/BitmapStorage.h"

namespace VFS {
class ROOT;
}

namespace BITMAPIO {

// Reads the whole file through the virtual file system (package entry first, then the disk)
// and hands it to ChooseReader. False, with the error "<name>: failed to read file", when the
// file is found nowhere. In these reports an empty name shows as "(no file name given)".
bool ReadBitmapFile(const std::string& name, BITMAP_STORAGE& out, bool byContent, VFS::ROOT& root);

} // namespace BITMAPIO

// Reads an image into a freshly constructed record: names ending in "dds" through the DDS
// loader (the largest level of the first face as 32-bit pixels), every other name through the
// reader that its ending selects. A file that yields no image at all (a header the reader
// refuses among them) stops the program with the fatal error "<name>: cant open file,3"; a
// reader that gave up on the data after the header leaves the image as far as it was decoded,
// and a DDS file too short for its data gives a black image of the header's size: both are
// returned as read. Returns true whenever it returns.
bool ReadBitmap(const std::string& name, BITMAP_STORAGE& out, VFS::ROOT& root);
