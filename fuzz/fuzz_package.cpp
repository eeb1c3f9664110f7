// The presentation package: the scan of its local headers, then every entry it lists read and
// inflated (a damaged entry is a fatal report, which ends the input).
#include "FuzzSupport.h"
#include "vfs/ZipIStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ::Run([&] {
        const std::string path = FUZZ::WriteScratchFile("fuzz.qsx", FUZZ::Bytes(data, size));
        VFS::ZIP_ISTREAM* package = TakeRef(new VFS::ZIP_ISTREAM());
        struct RELEASE {
            VFS::ZIP_ISTREAM* package;
            ~RELEASE() { ReleaseRef(package); }
        } release{package};
        package->ScanPackage(path);
        std::vector<uint8_t> content;
        for (size_t i = 0; i < package->GetEntryCount() && i < 64; ++i)
            package->ReadEntry(package->GetEntryName(i), content);
    });
    return 0;
}
