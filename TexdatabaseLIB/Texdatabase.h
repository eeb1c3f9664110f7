// TEXDB::TEXDATABASE, the package's texture cache: textures built ahead of time and shipped in
// the package, looked up by their exact texture-build key.
//
// "texdb/texdb.htc" (little-endian, no magic): an i32 record count, then per record the u32
// length of the key, the key's bytes (no NUL), and nine u32: Width, Height, SourceWidth,
// SourceHeight, Depth, Levels, Type, Format and Crc. Each texture's levels lie in
// "texdb/<Crc as unsigned decimal>.tex", nothing else in that file. The cache is read-only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "BitmapAndTexLIB/TexBuildHelpers/TextureImage.h"

namespace VFS {
class ROOT;
}

namespace TEXDB {

struct TEXDB_ENTRY {
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t SourceWidth = 0;
    uint32_t SourceHeight = 0;
    uint32_t Depth = 0;
    uint32_t Levels = 0;
    uint32_t Type = 0;
    uint32_t Format = 0;
    uint32_t Crc = 0;  // the CRC-32 of the data file; it names the file
};

class TEXDATABASE {
public:
    // Reads the index of the package open in root; once only (fatal "!IsOpen" the second time).
    // Without an index the cache stays closed and empty ("Failed to open texdb"). Reading stops,
    // with an error line, at the first record that does not lie wholly inside the file; the
    // records before it are kept. The first record of a key wins.
    void OpenTextureDatabase(VFS::ROOT& root);
    bool Opened() const { return IsOpen; }

    // Whether the index holds exactly this key text.
    bool HasTexture(const std::string& key) const;
    // The texture of an indexed key, or null: when the key is not indexed, and with an error
    // line when its record describes no texture, or its data file is missing or shorter than
    // the levels its record announces.
    std::unique_ptr<TEXTURE_IMAGE> LoadCachedTexture(const std::string& key, VFS::ROOT& root) const;
    // The SourceWidth and SourceHeight of the key's record; 0 x 0 when the key is not indexed.
    void GetTextureSize(const std::string& key, uint32_t& width, uint32_t& height) const;

    // "texdb/<crc>.tex".
    static std::string DataFileName(uint32_t crc);

private:
    bool IsOpen = false;
    std::unordered_map<std::string, TEXDB_ENTRY> index;
};

} // namespace TEXDB
