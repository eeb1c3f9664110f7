// The texture cache as the player reads it: "texdb/texdb.htc" and its data files beside an
// absent package, so that they come from disk through the virtual file system.
#pragma once

#include <cstdint>
#include <vector>

namespace FUZZ {

// Writes the index and one data file (named by crc) into the scratch folder, opens the cache
// and loads the texture of `key` from it.
void LoadFromTexdb(const std::vector<uint8_t>& index, uint32_t crc, const std::vector<uint8_t>& data, const char* key);

} // namespace FUZZ
