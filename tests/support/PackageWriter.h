// The package writer under the tests' names; the writer itself is VFS::PACKAGE_WRITER
// (include/vfs/PackageWriter.h), which the build's packing tool uses as well.
#pragma once

#include <string>
#include <vector>

#include "vfs/PackageWriter.h"

namespace TESTS {

using PACKAGE_WRITER = VFS::PACKAGE_WRITER;
using PACKAGE_WRITER_ENTRY = VFS::PACKAGE_WRITER_ENTRY;
using VFS::RawDeflate;
using VFS::WriteFileBytes;
using VFS::ZlibCompress;

inline std::vector<uint8_t> BytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace TESTS
