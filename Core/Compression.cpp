#include "Core/Compression.h"

#include <zlib.h>

#include "Core/NewBug/NewBug.h"
#include "Platform/Win32/System.h"

uint32_t Decompress(void* destination, uint32_t destinationSize, const void* source, uint32_t sourceSize)
{
    uLongf produced = destinationSize;
    int result = uncompress(static_cast<Bytef*>(destination), &produced, static_cast<const Bytef*>(source),
                            sourceSize);
    if (result == Z_OK)
        return static_cast<uint32_t>(produced);
    if (result == Z_BUF_ERROR)
        LOG_ERROR("zlib: buffer space is not enough, scrsz= %d, destsz= %d\n", static_cast<int>(sourceSize),
                  static_cast<int>(destinationSize));
    LOG_ERROR("zlib: decompression routine failed (%d)", result);
    // Damaged data is worth a look while debugging: stop in the debugger when one is attached.
    if (IsDebuggerAttached())
        DebugBreak();
    return 0;
}

uint32_t ComputeCrc32(uint32_t crc, const void* bytes, size_t length)
{
    return static_cast<uint32_t>(crc32_z(crc, static_cast<const Bytef*>(bytes), length));
}

uint32_t ComputeAdler32(uint32_t adler, const void* bytes, size_t length)
{
    return static_cast<uint32_t>(adler32_z(adler, static_cast<const Bytef*>(bytes), length));
}
