// The crop, mask and tiling functions, run as Lua text on a started show: images of a generated
// two-colour picture, a picture item, a 3D object without a model, read back through the screen.
#include <gtest/gtest.h>

#include "ScriptShow.h"
#include "SlideNodesLIB/Nodes/ImageNode.h"
#include "SlideNodesLIB/Nodes/Obj3DNode.h"
#include "SlideNodesLIB/Nodes/PictureNode.h"

namespace {

// Colours carry alpha in the top byte, and the screen checks mask it off with & 0xFFFFFF. CLEAR
// has no alpha at all, and the mask cuts the image where it is clear.
constexpr uint32_t RED = 0xFFFF0000u, BLUE = 0xFF0000FFu, WHITE = 0xFFFFFFFFu, CLEAR = 0x00000000u;
// Points 240 to either side of the origin, one in the left and one in the right half of the
// 960-wide image as drawn.
const GEOMETRY::V3 kLeft(-240, 0, 0), kRight(240, 0, 0);

class CropMaskFunctions : public testing::Test {
protected:
    // Both pictures are 16 x 8 with one colour per half: the image is red left and blue right, the
    // mask white left and clear right.
    CropMaskFunctions()
        : show(TESTS::SCRIPT_FILES{{"pics\\halves.png", TESTS::TwoColourPng(16, 8, RED, BLUE)},
                                   {"pics\\mask.png", TESTS::TwoColourPng(16, 8, WHITE, CLEAR)},
                                   {"scripts\\slides\\S.lua", "function CreateSlide(name) end"}})
    {
        // Sets row 3 of the main camera matrix to (0, -960, 0), placing the camera back along -y
        // from the slide at the origin.
        show.Manager().Camera.Main.SetRow(3, GEOMETRY::V3(0, -960, 0), 1);
        // Slide S sits at the origin with an unlinked dummy, which stands for a class without crop
        // or mask state. Image i covers the whole texture (crop 0, 0, 1, 1) and is linked so it is
        // drawn.
        Run("CreateSlideR('S', 0, 0, 0) CreateDummy('S', 'dummy') "
            "CreateImage('S', 'i', 'pics\\\\halves.png', '', 960, 540, 0, 0, 1, 1) Link('S', 'i', 'S')");
        image = show.Item<GAME::IMAGE_NODE>("Si");
    }
    void Run(const std::string& text) { ASSERT_EQ(show.Run(text), "") << text; }
    double Number(const char* name) { return show.script.Number(name); }

    TESTS::SCRIPT_SHOW show;
    GAME::IMAGE_NODE* image = nullptr;
};

// A missing item, and an item of a class without the state addressed: ignored, zeros.
TEST_F(CropMaskFunctions, MissingItemsAndOtherClassesGiveZeros)
{
    // Each entry is a call, the number of results and those results as text. An image has no base
    // crop, and SetUseForceTile on an image is ignored just like a missing item.
    TESTS::ExpectDefaults(show.script, {
                                           {"GetCrop('S', 'missing')", 4, "{0, 0, 0, 0}"},
                                           {"GetCrop('S', 'dummy')", 4, "{0, 0, 0, 0}"},
                                           {"GetCropMask('S', 'missing')", 4, "{0, 0, 0, 0}"},
                                           {"GetCropMask('S', 'dummy')", 4, "{0, 0, 0, 0}"},
                                           {"GetBaseCrop('S', 'missing')", 2, "{0, 0}"},
                                           {"GetBaseCrop('S', 'i')", 2, "{0, 0}"},
                                           {"SetCrop('S', 'missing', 0, 0, 1, 1)", 0, "{}"},
                                           {"SetCrop('S', 'dummy', 0, 0, 1, 1)", 0, "{}"},
                                           {"SetCropMask('S', 'missing', 0, 0, 1, 1)", 0, "{}"},
                                           {"SetMaskEnable('S', 'dummy', true)", 0, "{}"},
                                           {"LoadMask('S', 'missing', 'pics\\\\mask.png')", 0, "{}"},
                                           {"LoadMaskTexcode('S', 'dummy', 'x')", 0, "{}"},
                                           {"SetTileEnables('S', 'dummy', true, true)", 0, "{}"},
                                           {"SetTileMaskEnables('S', 'missing', true, true)", 0, "{}"},
                                           {"SetUseForceTile('S', 'i', false)", 0, "{}"},
                                           {"SetUseForceTileMask('S', 'missing', false)", 0, "{}"},
                                           {"Object3DLoadMask('S', 'dummy', 'pics\\\\mask.png')", 0, "{}"},
                                           {"Object3DSetMaskEnable('S', 'missing', true)", 0, "{}"},
                                           {"Object3DSetTiles('S', 'missing', true, true)", 0, "{}"},
                                           {"Object3DSetTilesMask('S', 'dummy', true, true)", 0, "{}"},
                                       });
}

// The left half of the texture over the whole item; numbers name items, numeric strings are
// numbers.
TEST_F(CropMaskFunctions, CropShowsOnlyThatPartAcrossTheItem)
{
    // Registers the same image a second time under slide "12" and name "7", so the numeric
    // arguments 12 and 7 of SetCrop find it.
    show.Manager().RegisterItem(image, "12", "7");
    show.Frame(0.0);
    ASSERT_EQ(show.RgbAt(kRight), BLUE & 0xFFFFFFu);
    // Crop 0, 0, '0.5', 1 keeps only the red left half of the texture and stretches it over the
    // item, so both sample points turn red. The mask layer keeps its own crop, whose third value
    // is still 1.
    Run("SetCrop(12, 7, 0, 0, '0.5', 1) a, b, c, d = GetCrop('S', 'i') m1, m2, m3, m4 = GetCropMask('S', 'i')");
    show.Frame(0.0);
    EXPECT_EQ(show.RgbAt(kLeft), RED & 0xFFFFFFu);
    EXPECT_EQ(show.RgbAt(kRight), RED & 0xFFFFFFu);
    EXPECT_EQ(Number("a"), 0.0);
    EXPECT_EQ(Number("b"), 0.0);
    EXPECT_EQ(Number("c"), 0.5);
    EXPECT_EQ(Number("d"), 1.0);
    EXPECT_EQ(Number("m3"), 1.0) << "the mask layer keeps its own crop";
    // The mask crop is set on its own: its first value becomes 0.25 while the image layer's left
    // crop stays 0.
    Run("SetCropMask('S', 'i', 0.25, 0, 1, 1) m1 = GetCropMask('S', 'i')");
    EXPECT_EQ(Number("m1"), 0.25);
    EXPECT_EQ(image->GetImageLayer().CropLeft, 0.0f);
}

// The mask switches on before it loads; switching it off gives the texture back but keeps its
// source, so switching on loads the same mask again.
TEST_F(CropMaskFunctions, MaskCutsTheImageAndKeepsItsSource)
{
    // Loading a mask enables it and loads its texture in one call.
    Run("LoadMask('S', 'i', 'pics\\\\mask.png')");
    EXPECT_TRUE(image->IsMaskEnabled());
    ASSERT_NE(image->GetMaskTexture(), nullptr);
    show.Frame(0.0);
    EXPECT_EQ(show.RgbAt(kLeft), RED & 0xFFFFFFu);
    EXPECT_EQ(show.RgbAt(kRight), 0u) << "cut away where the mask is clear";

    // Disabling gives the texture back but keeps the file, so enabling again reloads that same
    // mask.
    Run("SetMaskEnable('S', 'i', false)");
    EXPECT_EQ(image->GetMaskTexture(), nullptr);
    EXPECT_EQ(image->MaskFile, "pics\\mask.png");
    show.Frame(0.0);
    EXPECT_EQ(show.RgbAt(kRight), BLUE & 0xFFFFFFu);
    Run("SetMaskEnable('S', 'i', true)");
    EXPECT_NE(image->GetMaskTexture(), nullptr);

    // The image's own texture key serves as a mask key.
    const std::string key = image->GetSourceTexcode();
    Run("LoadMaskTexcode('S', 'i', [[" + key + "]])");
    EXPECT_EQ(image->MaskTextureKey, key);
    EXPECT_EQ(image->MaskFile, "") << "a key replaces the file";
    // Loading a file after a key enables the mask again and clears the key, the reverse of the
    // step before.
    Run("SetMaskEnable('S', 'i', false) LoadMask('S', 'i', 'pics\\\\mask.png')");
    EXPECT_TRUE(image->IsMaskEnabled());
    EXPECT_EQ(image->MaskTextureKey, "");
}

TEST_F(CropMaskFunctions, PicturesKeepACropOfTheirOwn)
{
    // An unpacked picture cropped from 0.5 to 1 shows only the blue right half. Its base crop of 1
    // by 1 reads back through GetBaseCrop, and the crop is kept on the picture, not in its mask
    // layer.
    Run("CreatePicture('S', 'p', 'pics\\\\halves.png', 960, 540, false) Link('S', 'p', 'S') "
        "SetCrop('S', 'p', 0.5, 0, 1, 1) a, b, c, d = GetCrop('S', 'p') w, h = GetBaseCrop('S', 'p')");
    auto* picture = show.Item<GAME::PICTURE_NODE>("Sp");
    EXPECT_EQ(picture->GetCrop().Left, 0.5f);
    EXPECT_EQ(picture->GetMaskLayer().CropLeft, 0.0f);
    EXPECT_EQ(Number("a"), 0.5);
    EXPECT_EQ(Number("c"), 1.0);
    EXPECT_EQ(Number("w"), 1.0) << "the picture fills its texture";
    EXPECT_EQ(Number("h"), 1.0);
    show.Frame(0.0);
    // The left sample point now shows blue, from the stretched right half.
    EXPECT_EQ(show.RgbAt(kLeft), BLUE & 0xFFFFFFu);
}

// Tiling per layer; the 3D-object names are the same functions and accept an image.
TEST_F(CropMaskFunctions, TilingByLayerAndThe3DObjectNames)
{
    // Tile flags come as U then V. The image's own function names set 'i' and the 3D-object names
    // set 'j' with the same values, and 1 counts as true.
    Run("CreateImage('S', 'j', 'pics\\\\halves.png', '', 960, 540, 0, 0, 1, 1) Link('S', 'j', 'S') "
        "SetTileEnables('S', 'i', true, false) Object3DSetTiles('S', 'j', true, false) "
        "SetTileMaskEnables('S', 'i', false, 1) Object3DSetTilesMask('S', 'j', false, 1)");
    auto* other = show.Item<GAME::IMAGE_NODE>("Sj");
    for (GAME::IMAGE_NODE* item : {image, other}) {
        EXPECT_TRUE(item->GetImageLayer().bTileU);
        EXPECT_FALSE(item->GetImageLayer().bTileV);
        EXPECT_FALSE(item->GetMaskLayer().bTileU);
        EXPECT_TRUE(item->GetMaskLayer().bTileV);
    }
    // The 3D-object mask functions load a file into the image and then disable it, and the file
    // name stays.
    Run("Object3DLoadMask('S', 'j', 'pics\\\\mask.png') Object3DSetMaskEnable('S', 'j', false)");
    EXPECT_EQ(other->MaskFile, "pics\\mask.png");
    EXPECT_FALSE(other->IsMaskEnabled());

    // A 3D object without a model still takes its force-tile flags; false and nil both clear them.
    Run("Create3DObject('S', 'o', 'models\\\\none.slim') Link('S', 'o', 'S') SetUseForceTile('S', 'o', false) "
        "SetUseForceTileMask('S', 'o', nil)");
    auto* object = show.Item<GAME::OBJ3D_NODE>("So");
    EXPECT_FALSE(object->bImageForceTile);
    EXPECT_FALSE(object->bMaskForceTile);
    // 0 is true in Lua, so the mask flag is set, and the image flag is left as it was.
    Run("SetUseForceTileMask('S', 'o', 0)");
    EXPECT_TRUE(object->bMaskForceTile);
    EXPECT_FALSE(object->bImageForceTile);
}

} // namespace
