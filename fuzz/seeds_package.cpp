// Packages as the player meets them: zlib entries in folders, an empty entry, a central
// directory at the end.
#include "FuzzSeeds.h"
#include "support/PackageWriter.h"

FUZZ_SEEDS(package)
{
    TESTS::PACKAGE_WRITER package;
    package.Add("scripts\\init.lua", "print('hello')\nSlideEvent = 1\n")
        .Add("textures\\A.png", std::vector<uint8_t>(300, 0x42))
        .Add("empty.txt", "")
        .AddCentralDirectory();
    seeds.Add("show.qsx", package.Bytes());
    TESTS::PACKAGE_WRITER stored;
    TESTS::PACKAGE_WRITER_ENTRY entry;
    entry.name = "data\\raw.bin";
    entry.content = std::vector<uint8_t>(64, 7);
    entry.encoding = TESTS::PACKAGE_WRITER_ENTRY::ENCODING::STORED;
    entry.method = 0;
    stored.AddEntry(entry).Add("next.txt", "after a stored entry");
    seeds.Add("stored.qsx", stored.Bytes());
}
