// Fuzz target: a scene database file opened and loaded as the scene loader does (SLIMDB::Open
// through the presentation's files, LoadScene), then walked as the loaders walk it (clips, the
// search by name, mesh bounds). Damaged input must end in a logged error or a fatal scene report,
// never in a crash, a read out of bounds or a huge allocation.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Compression.h"
#include "Core/NewBug/NewBug.h"
#include "SlimLIB/SlimDB.h"
#include "SlimLIB/XObject.h"
#include "vfs/Root.h"

namespace {

[[noreturn]] void ThrowQuietly(const char*, const char* message, const char*) { throw CORE::FatalError(message); }

// The input is written as a file in a folder of its own, on a memory file system when there is one.
struct FUZZ_FOLDER {
    std::filesystem::path folder;
    VFS::ROOT root;

    FUZZ_FOLDER()
    {
        const std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        folder = base / ("orvanta-fuzz-slimdb-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        root.OpenPackage((folder / "none.qsx").string());
        CORE::SetLogChannelMask(0);
        CORE::SetFatalHandler(ThrowQuietly);
    }
    ~FUZZ_FOLDER()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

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

// Mutations rarely keep the section checksums right, so for half of the inputs the target writes
// the checksums of the bytes as they are into the header: those inputs reach the records.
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
        crc = ComputeCrc32(crc, bytes.data() + vtoc, vtocSize);
        adler = ComputeAdler32(adler, bytes.data() + vtoc, vtocSize);
        SetWord(bytes, 13 + s, crc);
        SetWord(bytes, 15 + s, adler);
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
        if (nodes[i]->RenderObject)
            nodes[i]->RenderObject->GetBounds(box, worlds[i], scene);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FUZZ_FOLDER fuzz;
    std::vector<uint8_t> bytes(data, data + size);
    if (size % 2 == 0)
        RepairChecksums(bytes);
    {
        std::ofstream file(fuzz.folder / "scene.slim", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    try {
        SLIM::SLIMDB database("scene.slim");
        if (!database.Open(fuzz.root))
            return 0;
        REF_PTR<SLIM::XOBJECT> scene;
        if (database.LoadScene(scene))
            Walk(scene.get());
    } catch (const CORE::FatalError&) {
        CORE::ResetLogState();
        CORE::SetLogChannelMask(0);
        CORE::SetFatalHandler(ThrowQuietly);
    }
    return 0;
}
