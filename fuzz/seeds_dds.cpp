// DXT and uncompressed textures with mip chains, and a cube map.
#include "FuzzSeeds.h"
#include "support/ImageWriters.h"

// The numbers give seven blocks: levels of 8 x 8, 4 x 4, 2 x 2 and 1 x 1 take 4, 1, 1 and 1 block,
// and a DXT1 block is 8 bytes.
FUZZ_SEEDS(dds)
{
    // 8 x 8 with four levels: 4 + 1 + 1 + 1 blocks.
    seeds.Add("dxt1.dds", TESTS::WriteDds(TESTS::DdsOfFourCC("DXT1", 8, 8, 4, std::vector<uint8_t>(7 * 8, 0x5A))));
    // A DXT5 block takes 16 bytes, so the same seven blocks are 7 x 16 bytes.
    seeds.Add("dxt5.dds", TESTS::WriteDds(TESTS::DdsOfFourCC("DXT5", 8, 8, 4, std::vector<uint8_t>(7 * 16, 0xA5))));
    TESTS::DDS_IMAGE cube = TESTS::DdsOfFourCC("DXT3", 4, 4, 1, std::vector<uint8_t>(6 * 16, 0x33));
    // This is the DDS complex-surface cap; in caps2, 0xFE00 is the cube-map bit with all six face
    // bits, so the data holds six 16-byte DXT3 blocks, one per face.
    cube.caps |= 0x8;
    cube.caps2 = 0xFE00;
    seeds.Add("cube.dds", TESTS::WriteDds(cube));
    seeds.Add("argb.dds", TESTS::WriteDds(TESTS::DdsOfMasks(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 3, 2,
                                                            std::vector<uint8_t>(6 * 4, 0x77))));
    seeds.Add("r5g6b5.dds",
              TESTS::WriteDds(TESTS::DdsOfMasks(16, 0xF800, 0x7E0, 0x1F, 0, 3, 2, std::vector<uint8_t>(6 * 2, 0x12))));
}
