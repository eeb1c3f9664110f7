// Thin wrappers over zlib: decompression of zlib streams (RFC 1950: two-byte header, deflate
// data, Adler-32 trailer; raw deflate is not accepted) and the CRC-32 and Adler-32 checksums.
#pragma once

#include <cstddef>
#include <cstdint>

// The starting values of a running checksum, as zlib defines them.
constexpr uint32_t CRC32_INITIAL = 0;
constexpr uint32_t ADLER32_INITIAL = 1;

// Inflates the zlib stream at source into destination. Returns the number of bytes produced, or
// 0 on failure (damaged data, content larger than destinationSize), which is logged as
// "zlib: ..." error lines.
uint32_t Decompress(void* destination, uint32_t destinationSize, const void* source, uint32_t sourceSize);

// zlib's crc32 and adler32 over length bytes, continuing from a running value.
uint32_t ComputeCrc32(uint32_t crc, const void* bytes, size_t length);
uint32_t ComputeAdler32(uint32_t adler, const void* bytes, size_t length);
