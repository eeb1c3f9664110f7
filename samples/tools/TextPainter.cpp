/*
 * Draws single lines of text into a CANVAS with FreeType, through a library and face kept in a
 * private FREETYPE struct that the constructor opens and the destructor releases. Measure and Draw
 * both call SetSize first, because the face's character size is shared state derived from the
 * canvas scale. Draw measures the line to place its left edge according to the alignment, renders
 * each byte's glyph as 8-bit coverage, and blends the paint's colour into the canvas pixel by
 * pixel. Positions are in logical units, and pixels are logical units times ScaleX or ScaleY.
 */
#include "TextPainter.h"

#include <cmath>
#include <ft2build.h>
#include <stdexcept>
#include FT_FREETYPE_H

namespace SAMPLES {

// Both handles stay null until the constructor fills them in; the destructor releases the face
// before the library that owns it.
struct TEXT_PAINTER::FREETYPE {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

TEXT_PAINTER::TEXT_PAINTER(const std::string& fontPath) : freetype(new FREETYPE)
{
    // A constructor that throws never runs the destructor, so whatever was opened is released here
    // before the exception leaves.
    if (FT_Init_FreeType(&freetype->library) != 0 ||
        FT_New_Face(freetype->library, fontPath.c_str(), 0, &freetype->face) != 0) {
        if (freetype->library)
            FT_Done_FreeType(freetype->library);
        delete freetype;
        throw std::runtime_error("cannot open the font " + fontPath);
    }
}

TEXT_PAINTER::~TEXT_PAINTER()
{
    FT_Done_Face(freetype->face);
    FT_Done_FreeType(freetype->library);
    delete freetype;
}

// Size 20 on a canvas with scale 2 gives 20 * 2 * 64 = 2560 in 26.6 units, which is 40 pixels at
// 72 dpi.
void TEXT_PAINTER::SetSize(const CANVAS& canvas, float size)
{
    // 26.6 fixed point at 72 dpi: one point is one pixel.
    FT_Set_Char_Size(freetype->face, FT_F26Dot6(std::lround(size * canvas.ScaleX() * 64)),
                     FT_F26Dot6(std::lround(size * canvas.ScaleY() * 64)), 72, 72);
}

// Adds the advances in 26.6 pixel units, then divides by 64 and by ScaleX: 2560 at scale 2 gives
// 40 pixels, or 20 logical units. A character that fails to load adds nothing.
float TEXT_PAINTER::Measure(const CANVAS& canvas, const std::string& text, float size)
{
    SetSize(canvas, size);
    long advance = 0;
    // Going through unsigned char keeps bytes above 127 from becoming negative character codes.
    for (unsigned char c : text)
        if (FT_Load_Char(freetype->face, c, FT_LOAD_DEFAULT) == 0)
            advance += freetype->face->glyph->advance.x;
    return advance / 64.0f / canvas.ScaleX();
}

void TEXT_PAINTER::Draw(CANVAS& canvas, const std::string& text, float x, float y, float size, const PAINT& paint,
                        ALIGN align)
{
    float width = Measure(canvas, text, size);
    // With a width of 40 at x 100, CENTRE starts at 80 and RIGHT at 60.
    float left = align == ALIGN::LEFT ? x : align == ALIGN::CENTRE ? x - width / 2 : x - width;
    // The pen in pixels, 26.6 fixed point across so that advances do not round one by one.
    long penX = std::lround(left * canvas.ScaleX() * 64);
    int baseline = int(std::lround(y * canvas.ScaleY()));
    for (unsigned char c : text) {
        // A character that fails to load gets no advance here either, so the drawn width matches
        // Measure.
        if (FT_Load_Char(freetype->face, c, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot glyph = freetype->face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        // Outline fonts render 8-bit coverage, top row first; nothing else is expected here.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch < 0) {
            // The pen still advances past a bitmap it cannot draw, so the following glyphs keep
            // their places.
            penX += glyph->advance.x;
            continue;
        }
        // penX >> 6 floors the pen to whole pixels. bitmap_top is measured upward from the
        // baseline, while canvas rows grow downward, hence the subtraction.
        int originX = int(penX >> 6) + glyph->bitmap_left;
        int originY = baseline - glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const unsigned char* line = bitmap.buffer + long(row) * bitmap.pitch;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                // Pixels with zero coverage are skipped, so the paint is never sampled for them.
                if (line[column] == 0)
                    continue;
                int px = originX + int(column), py = originY + int(row);
                // The paint is sampled at the pixel's centre converted back to logical units, and
                // the coverage from 0 to 255 becomes the blend weight from 0 to 1.
                canvas.Blend(px, py, paint((px + 0.5f) / canvas.ScaleX(), (py + 0.5f) / canvas.ScaleY()),
                             line[column] / 255.0f);
            }
        }
        penX += glyph->advance.x;
    }
}

} // namespace SAMPLES
