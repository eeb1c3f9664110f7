/*
 * Builds one small file per image format and variant from a single 13 x 7 test picture, using the
 * writers of ImageWriters. Each format's description struct is filled once and then changed in
 * place for its second variant, so the order of the steps matters. The paletted BMP and TGA
 * inherit the size and pixels of the true-colour one before them, and the interlaced GIF inherits
 * everything from the plain GIF. The JPEG and RGBA PNG samples come straight from the picture.
 */
#include "support/SampleImages.h"

#include "support/ImageWriters.h"

namespace TESTS {

std::vector<SAMPLE_IMAGE> SampleImages()
{
    std::vector<SAMPLE_IMAGE> samples;
    const std::vector<uint32_t> picture = TestPicture(13, 7);

    BMP_IMAGE bmp;
    bmp.width = 13;
    bmp.height = 7;
    bmp.pixels = picture;
    samples.push_back({"rgb.bmp", WriteBmp(bmp)});
    // The indexed BMP reuses the width, height and copied pixels of the RGB one; only depth,
    // palette and pixel values change.
    bmp.bitCount = 8;
    bmp.palette = {0x112233, 0x445566};
    for (uint32_t& p : bmp.pixels)
        p &= 0xFF; // indices beyond the palette's two entries too
    samples.push_back({"indexed.bmp", WriteBmp(bmp)});

    GIF_IMAGE gif;
    gif.width = 13;
    gif.height = 7;
    gif.globalPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    gif.minCodeSize = 3;
    gif.subBlockSize = 17;
    // Index is the pixel value modulo 5, matching the five palette entries; a value of 7 becomes
    // index 2.
    for (uint32_t p : picture)
        gif.indices.push_back(uint8_t(p % 5));
    gif.extensions.push_back({0xFE, std::vector<uint8_t>(30, 'c'), 7});
    samples.push_back({"plain.gif", WriteGif(gif)});
    // The interlaced GIF is the plain one with only this flag changed, so both share indices,
    // palette, sub-block size and extension.
    gif.interlaced = true;
    samples.push_back({"interlaced.gif", WriteGif(gif)});

    TGA_IMAGE tga;
    tga.imageType = 10;
    tga.depth = 32;
    tga.width = 13;
    tga.height = 7;
    tga.pixels = picture;
    // The 30 pixels are two full rows of 13 and four pixels of the third, all one value, so the
    // run-length writer has long runs.
    for (size_t i = 0; i < 30; ++i)
        tga.pixels[i] = 0x80FF8000; // runs for the packets
    samples.push_back({"rle.tga", WriteTga(tga)});
    // The indexed TGA keeps the pixels of the RLE one, including the run, masked below to values 0
    // to 7.
    tga.imageType = 9;
    tga.depth = 8;
    tga.mapFirst = 3;
    tga.mapEntrySize = 24;
    tga.colourMap = {0x010101, 0x020202, 0x030303};
    for (uint32_t& p : tga.pixels)
        p &= 7;
    samples.push_back({"indexed.tga", WriteTga(tga)});

    samples.push_back({"rgb.jpg", WriteJpeg(13, 7, JPEG_COLOURS::RGB, RgbSamplesOf(picture))});
    samples.push_back({"progressive.jpg", WriteJpeg(13, 7, JPEG_COLOURS::RGB, RgbSamplesOf(picture), 80, true)});

    samples.push_back({"rgba.png", WritePngOfPixels(13, 7, picture, true)});
    PNG_IMAGE png;
    png.width = 13;
    png.height = 7;
    png.colorType = 3;
    png.bitDepth = 2;
    png.interlaced = true;
    png.palette = {0x102030, 0x405060, 0x708090};
    png.paletteAlpha = {0x40};
    // The mask keeps the low two bits, the range of a 2-bit sample.
    for (uint32_t p : picture)
        png.samples.push_back(uint16_t(p & 3));
    samples.push_back({"indexed.png", WritePng(png)});
    return samples;
}

} // namespace TESTS
