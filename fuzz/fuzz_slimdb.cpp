// A scene database file opened and loaded as the scene loader does (SLIMDB::Open through the
// presentation's files, LoadScene), then walked as the loaders walk it (clips, the search by name,
// mesh bounds). Mutations rarely keep the section checksums right, so for inputs of even size the
// target first writes the checksums of the bytes as they are into the header: those reach the
// records.
#include <cstdint>
#include <vector>

#include "Core/Compression.h"
#include "FuzzSupport.h"
#include "SlimLIB/SlimDB.h"
#include "SlimLIB/XObject.h"
#include "vfs/Root.h"

namespace {

uint32_t Word(const std::vector<uint8_t>& bytes, size_t index)
{
    return static_cast<uint32_t>(bytes[index * 4]) | static_cast<uint32_t>(bytes[index * 4 + 1]) << 8 |
           static_cast<uint32_t>(bytes[index * 4 + 2]) << 16 | static_cast<uint32_t>(bytes[index * 4 + 3]) << 24;
}

void SetWord(std::vector<uint8_t>& bytes, size_t index, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[index * 4 + i] = static_cast<uint8_t>(value >> (8 * i));
}

void RepairChecksums(std::vector<uint8_t>& bytes)
{
    if (bytes.size() < SLIM::SLIMDB::HEADER_SIZE)
        return;
    for (size_t s = 0; s < 2; ++s) {
        const uint64_t data = Word(bytes, 1 + s), dataSize = Word(bytes, 3 + s);
        const uint64_t vtoc = Word(bytes, 9 + s), vtocSize = Word(bytes, 11 + s);
        if (data + dataSize > bytes.size() || vtoc + vtocSize > bytes.size())
            continue;
        uint32_t crc = ComputeCrc32(CRC32_INITIAL, bytes.data() + data, dataSize);
        uint32_t adler = ComputeAdler32(ADLER32_INITIAL, bytes.data() + data, dataSize);
        SetWord(bytes, 13 + s, ComputeCrc32(crc, bytes.data() + vtoc, vtocSize));
        SetWord(bytes, 15 + s, ComputeAdler32(adler, bytes.data() + vtoc, vtocSize));
    }
}

void Walk(SLIM::XOBJECT* scene)
{
    SLIM::CollectClips(scene);
    std::vector<SLIM::XOBJECT*> nodes;
    std::vector<GEOMETRY::MATRIX> worlds;
    SLIM::FindObjectsByName(scene, "*", nodes, worlds, GEOMETRY::MATRIX::Identity, false);
    SLIM::AABB box;
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->RenderObject->GetBounds(box, worlds[i], scene);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ::Run([&] {
        std::vector<uint8_t> bytes = FUZZ::Bytes(data, size);
        if (size % 2 == 0)
            RepairChecksums(bytes);
        FUZZ::WriteScratchFile("scene.slim", bytes);
        // The files of the scratch folder, as a presentation without package reads them.
        static VFS::ROOT* const files = [] {
            auto* root = new VFS::ROOT();
            root->OpenPackage(FUZZ::ScratchFolder() + "none.qsx");
            return root;
        }();
        SLIM::SLIMDB database("scene.slim");
        REF_PTR<SLIM::XOBJECT> scene;
        if (database.Open(*files) && database.LoadScene(scene))
            Walk(scene.get());
    });
    return 0;
}
