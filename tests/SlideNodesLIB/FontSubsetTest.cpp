// The small face the font fuzz target starts from (support/FontSubset.h) draws its glyphs exactly
// as the installed face it is cut from: FreeType gives the same hinted bitmaps, advances and
// kerning, under the new name.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "FontTesting.h"
#include "support/FontSubset.h"

namespace {

struct FREETYPE_FACE {
    FREETYPE_FACE(FT_Library library, const std::vector<uint8_t>& bytes)
    {
        EXPECT_EQ(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face), 0);
        if (face) {
            EXPECT_EQ(FT_Set_Pixel_Sizes(face, 0, 29), 0);
        }
    }
    ~FREETYPE_FACE()
    {
        if (face)
            FT_Done_Face(face);
    }

    // The hinted bitmap of the character's glyph with its size, placement and advance.
    std::vector<int> Draw(char16_t character) const
    {
        if (FT_Load_Char(face, character, FT_LOAD_RENDER) != 0)
            return {-1};
        const FT_GlyphSlot slot = face->glyph;
        std::vector<int> drawn = {int(slot->bitmap.width), int(slot->bitmap.rows), slot->bitmap_left, slot->bitmap_top,
                                  int(slot->advance.x)};
        for (unsigned row = 0; row < slot->bitmap.rows; ++row)
            for (unsigned column = 0; column < slot->bitmap.width; ++column)
                drawn.push_back(slot->bitmap.buffer[row * slot->bitmap.pitch + column]);
        return drawn;
    }

    FT_Pos Kerning(char16_t left, char16_t right) const
    {
        FT_Vector kerning{};
        FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_UNFITTED,
                       &kerning);
        return kerning.x;
    }

    FT_Face face = nullptr;
};

TEST(FontSubset, DrawsItsGlyphsAsTheFaceItIsCutFrom)
{
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const std::vector<uint8_t> installed = FONT_TESTS::FileBytes(FONT_TESTS::kLiberationSansRegular);
    // 'é' is a composite glyph (e and the accent), which brings its parts along.
    const std::u16string characters = u"AVTo,1\u00e9";
    const std::vector<uint8_t> bytes = TESTS::SubsetTrueType(installed, characters, "Seed Sans", "Regular");
    {
        const FREETYPE_FACE whole(library, installed);
        const FREETYPE_FACE subset(library, bytes);
        ASSERT_NE(subset.face, nullptr);
        EXPECT_LT(bytes.size(), 16u * 1024);
        EXPECT_STREQ(subset.face->family_name, "Seed Sans");
        EXPECT_STREQ(subset.face->style_name, "Regular");
        EXPECT_TRUE(FT_HAS_KERNING(subset.face));
        for (const char16_t character : characters) {
            SCOPED_TRACE(int(character));
            EXPECT_NE(FT_Get_Char_Index(subset.face, character), 0u);
            EXPECT_EQ(subset.Draw(character), whole.Draw(character));
        }
        EXPECT_GE(subset.face->num_glyphs, 9);
        // Kerning: a pair that the face kerns, and one that it does not.
        EXPECT_LT(whole.Kerning('A', 'V'), 0);
        EXPECT_EQ(subset.Kerning('A', 'V'), whole.Kerning('A', 'V'));
        EXPECT_EQ(subset.Kerning('T', 'o'), whole.Kerning('T', 'o'));
        EXPECT_EQ(subset.Kerning('1', '1'), whole.Kerning('1', '1'));
        // A character outside the subset has no glyph.
        EXPECT_EQ(FT_Get_Char_Index(subset.face, 'B'), 0u);
        EXPECT_NE(FT_Get_Char_Index(whole.face, 'B'), 0u);
    }
    FT_Done_FreeType(library);
}

} // namespace
