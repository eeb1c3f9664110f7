/*
 * Writes a texture cache's index and one data file into the scratch folder, then opens the cache
 * through a virtual file system root, asks for one key's size and loads its texture.
 */
#include "FuzzTexdb.h"

#include "FuzzSupport.h"
#include "TexdatabaseLIB/Texdatabase.h"
#include "vfs/Root.h"

namespace FUZZ {

void LoadFromTexdb(const std::vector<uint8_t>& index, uint32_t crc, const std::vector<uint8_t>& data, const char* key)
{
    WriteScratchFile("texdb/texdb.htc", index);
    WriteScratchFile(TEXDB::TEXDATABASE::DataFileName(crc), data);
    VFS::ROOT root;
    root.OpenPackage(ScratchFolder() + "absent.qsx");
    TEXDB::TEXDATABASE texdb;
    texdb.OpenTextureDatabase(root);
    uint32_t width = 0, height = 0;
    texdb.GetTextureSize(key, width, height);
    texdb.LoadCachedTexture(key, root);
}

} // namespace FUZZ
