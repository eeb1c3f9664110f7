// Caches of a DXT texture with its mip chain and of a 32-bit texture: the index for the index
// target, each record's sizes followed by its data file for the data target.
#include <cstring>

#include "FuzzSeeds.h"
#include "support/TexdbWriter.h"

namespace {

TEXTURE_IMAGE Texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t format, size_t bytes)
{
    TEXTURE_IMAGE image;
    image.Width = image.SourceWidth = width;
    image.Height = image.SourceHeight = height;
    image.Levels = levels;
    image.Type = 2;
    image.Format = format;
    image.Data.assign(bytes, 0x3C);
    return image;
}

// The data target's input: Width ... Format as eight little-endian words, then the data.
std::vector<uint8_t> RecordAndData(const TEXTURE_IMAGE& image)
{
    const uint32_t fields[8] = {image.Width, image.Height, image.SourceWidth, image.SourceHeight,
                                image.Depth, image.Levels, image.Type,        image.Format};
    std::vector<uint8_t> input(sizeof fields);
    std::memcpy(input.data(), fields, sizeof fields);
    input.insert(input.end(), image.Data.begin(), image.Data.end());
    return input;
}

} // namespace

FUZZ_SEEDS(texdb_index)
{
    TESTS::TEXDB_WRITER writer;
    writer.Add("2XPERDN|wood.png", Texture(8, 8, 4, 12, 7 * 8));
    writer.Add("2APEKDN||sky.dds", Texture(4, 2, 1, 6, 4 * 2 * 4));
    seeds.Add("texdb.htc", writer.IndexBytes());
}

FUZZ_SEEDS(texdb_data)
{
    seeds.Add("dxt1", RecordAndData(Texture(8, 8, 4, 12, 7 * 8)));
    seeds.Add("argb", RecordAndData(Texture(4, 2, 2, 6, (8 + 2) * 4)));
}
