#include "TexdatabaseLIB/Texdatabase.h"

#include <vector>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "BitmapAndTexLIB/TexBuildHelpers/MipsAndScale.h"
#include "Core/ByteCursor.h"
#include "Core/NewBug/NewBug.h"
#include "vfs/Root.h"

namespace TEXDB {

namespace {

const char* const INDEX_NAME = "texdb/texdb.htc";
// Key length and the nine words of a record.
const uint64_t RECORD_WORDS_BYTES = 9 * 4;
const uint32_t CUBE_FACES = 6;

bool HasLevelStorage(uint32_t format)
{
    switch (format) {
    case RENDER::TFMT_A1R5G5B5:
    case RENDER::TFMT_X1R5G5B5:
    case RENDER::TFMT_A4R4G4B4:
    case RENDER::TFMT_R5G6B5:
    case RENDER::TFMT_A8R8G8B8:
    case RENDER::TFMT_X8R8G8B8:
    case RENDER::TFMT_DXT1:
    case RENDER::TFMT_DXT3:
    case RENDER::TFMT_DXT5:
        return true;
    default:
        return false;
    }
}

// Whether a record's header describes a texture the section can create and fill: no side larger
// than any image the system reads (which also keeps the size arithmetic far from wrapping), a 2D
// texture or a square cube map in a pixel format with a level size, with no more levels than its chain
// (a texture cannot have more).
bool DescribesTexture(const TEXDB_ENTRY& e)
{
    return e.Width >= 1 && e.Height >= 1 && e.Width <= MAX_BITMAP_SIDE && e.Height <= MAX_BITMAP_SIDE &&
           HasLevelStorage(e.Format) &&
           (e.Type == 2 || (e.Type == 12 && e.Width == e.Height)) && e.Levels >= 1 &&
           e.Levels <= MipLevelCount(e.Width, e.Height);
}

// Bytes the data file must hold: every level, and for a cube map every level of all six faces.
uint64_t LevelBytes(const TEXDB_ENTRY& e)
{
    const uint64_t chain = GetMipChainSize(RENDER::TFMT(e.Format), e.Width, e.Height, e.Levels);
    return e.Type == 12 ? chain * CUBE_FACES : chain;
}

// One record; false, reading nothing past the file, when it does not lie wholly inside it.
bool ReadRecord(CORE::BYTE_CURSOR& cursor, std::string& key, TEXDB_ENTRY& e)
{
    const uint32_t keyLength = cursor.U32();
    if (!cursor.Ok() || !cursor.Has(keyLength + RECORD_WORDS_BYTES))
        return false;
    key = cursor.Text(keyLength);
    for (uint32_t* word : {&e.Width, &e.Height, &e.SourceWidth, &e.SourceHeight, &e.Depth, &e.Levels, &e.Type,
                           &e.Format, &e.Crc})
        *word = cursor.U32();
    return cursor.Ok();
}

} // namespace

std::string TEXDATABASE::DataFileName(uint32_t crc)
{
    return "texdb/" + std::to_string(static_cast<uint64_t>(crc)) + ".tex";
}

void TEXDATABASE::OpenTextureDatabase(VFS::ROOT& root)
{
    CORE_ASSERT(!IsOpen);
    std::vector<uint8_t> bytes;
    if (!root.ReadFileBytes(INDEX_NAME, bytes)) {
        // Most packages have no texture cache; its absence is worth a line, but no error line,
        // which a user sees on standard error.
        LOG_INFO("Failed to open texdb\n");
        return;
    }
    CORE::BYTE_CURSOR cursor(bytes);
    const int32_t count = cursor.I32();
    for (int32_t i = 0; i < count; ++i) {
        std::string key;
        TEXDB_ENTRY entry;
        if (!ReadRecord(cursor, key, entry)) {
            // The records before stay usable; the rest of the index cannot be found.
            LOG_ERROR("texdb: %s ends inside record %d of %d; the remaining records are ignored\n", INDEX_NAME,
                      int(i + 1), int(count));
            break;
        }
        index.emplace(std::move(key), entry);  // a later record of the same key is ignored
    }
    IsOpen = true;
}

bool TEXDATABASE::HasTexture(const std::string& key) const
{
    return index.count(key) != 0;
}

std::unique_ptr<TEXTURE_IMAGE> TEXDATABASE::LoadCachedTexture(const std::string& key, VFS::ROOT& root) const
{
    const auto found = index.find(key);
    if (found == index.end())
        return nullptr;
    const TEXDB_ENTRY& e = found->second;
    const std::string name = DataFileName(e.Crc);
    if (!DescribesTexture(e)) {
        LOG_ERROR("texdb: %s: record describes no texture (%u x %u, %u levels, type %u, format %u)\n", name.c_str(),
                  e.Width, e.Height, e.Levels, e.Type, e.Format);
        return nullptr;
    }

    auto image = std::make_unique<TEXTURE_IMAGE>();
    image->Width = e.Width;
    image->Height = e.Height;
    image->SourceWidth = e.SourceWidth;
    image->SourceHeight = e.SourceHeight;
    image->Depth = e.Depth;
    image->Levels = e.Levels;
    image->Type = e.Type;
    image->Format = e.Format;
    if (!root.ReadFileBytes(name, image->Data)) {
        LOG_ERROR("Failed to open %s\n", name.c_str());
        return nullptr;
    }
    // Uploading reads every level the record announces: a shorter file is not the texture.
    const uint64_t needed = LevelBytes(e);
    if (image->Data.size() < needed) {
        LOG_ERROR("texdb: %s holds %llu bytes, its levels need %llu\n", name.c_str(),
                  static_cast<unsigned long long>(image->Data.size()), static_cast<unsigned long long>(needed));
        return nullptr;
    }
    return image;
}

void TEXDATABASE::GetTextureSize(const std::string& key, uint32_t& width, uint32_t& height) const
{
    width = 0;
    height = 0;
    const auto found = index.find(key);
    if (found != index.end()) {
        width = found->second.SourceWidth;
        height = found->second.SourceHeight;
    }
}

} // namespace TEXDB
