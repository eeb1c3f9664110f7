/*
 * Checks how texture keys are built and read back. MakeTextureKey writes seven letter codes, then
 * the alpha path, RGB path and scale, separated by '|', and stops after the last field that is
 * present. The expected keys show paths lowercased with '/' turned into '\\'. ParseTextureKey
 * reverses this, takes default letters and empty or zero fields for whatever the key lacks, and
 * gives fields that remake the same key. MakeImageKey and MakeKeepKey are checked only through the
 * keys they produce.
 */
#include "BitmapAndTexLIB/TextureKey.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Turns the parsed letter codes into one string so a whole letter set is compared at once; each
// int is narrowed to char, so a code of -64 becomes the byte 0xC0 again.
std::string LettersOf(const TEXTURE_KEY_FIELDS& fields)
{
    std::string letters;
    for (int letter : fields.Letters)
        letters += static_cast<char>(letter);
    return letters;
}

TEST(TextureKey, MakeChoosesTheSuffixByTheFieldsPresent)
{
    struct CASE {
        std::string alpha, rgb;
        int scale;
        std::string key;
    };
    // An empty path with zero scale adds nothing, but a later field forces the empty ones before
    // it: a scale alone gives "|||65536", and an RGB path alone keeps an empty alpha field ahead
    // of it. A negative scale keeps its sign.
    const CASE cases[] = {
        {"", "", 0, "2XCLKDS"},
        {"", "Textures/Wood.PNG", 0, "2XCLKDS||textures\\wood.png"},
        {"mask.png", "", 0, "2XCLKDS|mask.png"},
        {"a.png", "b.png", 0, "2XCLKDS|a.png|b.png"},
        {"", "", 65536, "2XCLKDS|||65536"},
        {"", "b.png", -3, "2XCLKDS||b.png|-3"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(MakeTextureKey('2', 'X', 'C', 'L', 'K', 'D', 'S', c.alpha, c.rgb, c.scale), c.key);
    }
    // A zero letter ends the key there.
    EXPECT_EQ(MakeTextureKey('2', 'X', '\0', 'L', 'K', 'D', 'S', "", "b.png", 0), "2X");
}

TEST(TextureKey, ImageAndKeepKeys)
{
    // The third argument lands as the fourth letter, while the other letters change with which
    // paths are given: no alpha gives 2XP?RDN, alpha plus RGB gives 2AP?MDN, alpha alone gives
    // 2AP?WDN.
    EXPECT_EQ(MakeImageKey("", "a/B.png", 'L'), "2XPLRDN||a\\b.png");
    EXPECT_EQ(MakeImageKey("m.png", "c.png", 'L'), "2APLMDN|m.png|c.png");
    EXPECT_EQ(MakeImageKey("m.png", "", 'A'), "2APAWDN|m.png");
    // The single path goes into the RGB field, so the alpha field stays empty between the two
    // bars.
    EXPECT_EQ(MakeKeepKey("Pics\\Photo.JPG", 'A'), "2APAKDN||pics\\photo.jpg");
}

TEST(TextureKey, ParseFillsMissingPartsWithTheDefaults)
{
    struct CASE {
        std::string key, letters, alpha, rgb;
        int scale;
    };
    // An empty key takes all default letters, and a short prefix such as "2AC" keeps its own three
    // letters and fills the rest from the defaults. A scale that is not a number reads as 0,
    // leading spaces and trailing junk around "-12" are ignored, and a value past the int range
    // clamps to 2147483647. A missing separator stops the parse after the letters.
    const CASE cases[] = {
        {"", "2XPERDN", "", "", 0},
        {"2AC", "2ACERDN", "", "", 0},
        {"2XCLKDS", "2XCLKDS", "", "", 0},
        {"2XCLKDS||textures\\wood.png", "2XCLKDS", "", "textures\\wood.png", 0},
        {"2APLMDN|m.png|c.png", "2APLMDN", "m.png", "c.png", 0},
        {"2XPEHDN|||65536", "2XPEHDN", "", "", 65536},
        {"2XPEHDN|a|b|word", "2XPEHDN", "a", "b", 0},
        {"2XPEHDN|a|b| -12x", "2XPEHDN", "a", "b", -12},
        {"2XPEHDN|a|b|99999999999", "2XPEHDN", "a", "b", 2147483647},
        {"2XPEHDNxa|b", "2XPEHDN", "", "", 0},    // no '|' where one is expected
        {"2XPERDN|only", "2XPERDN", "only", "", 0},
        {std::string("2X\0PE", 5), "2XPERDN", "", "", 0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.key);
        const TEXTURE_KEY_FIELDS fields = ParseTextureKey(c.key);
        EXPECT_EQ(LettersOf(fields), c.letters);
        EXPECT_EQ(fields.AlphaPath, c.alpha);
        EXPECT_EQ(fields.RGBPath, c.rgb);
        EXPECT_EQ(fields.Scale, c.scale);
    }
    // Letters are sign-extended character codes.
    EXPECT_EQ(ParseTextureKey("\xC0").Letters[0], -64);
}

TEST(TextureKey, MadeKeysParseBackAndRemake)
{
    // Both paths come out lowercased and with backslashes, so the parsed fields already hold the
    // normalised form and remaking them can give the identical key.
    const std::string key = MakeTextureKey('2', 'A', 'P', 'E', 'H', '1', 'S', "Maps\\H.png", "maps/c.png", 131072);
    EXPECT_EQ(key, "2APEH1S|maps\\h.png|maps\\c.png|131072");
    TEXTURE_KEY_FIELDS fields = ParseTextureKey(key);
    EXPECT_EQ(MakeTextureKey(fields), key);
    // The section remakes keys with its own letters; a different letter 6 is a different key.
    fields.Letters[6] = 'N';
    EXPECT_NE(MakeTextureKey(fields), key);
}

} // namespace
