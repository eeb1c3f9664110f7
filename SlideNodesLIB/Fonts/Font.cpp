#include "SlideNodesLIB/Fonts/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "BitmapAndTexLIB/TexBuildHelpers/PowerOfTwo.h"
#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/ShownName.h"
#include "Platform/Win32/CodePage.h"
#include "Render/OwnerApplication.h"
#include "Render/RenderInterface.h"
#include "SlideNodesLIB/Fonts/GlyphCoverage.h"
#include "SlideNodesLIB/Fonts/TruncateToInt.h"

namespace GAME {
namespace {

constexpr float kPixelsPer26Dot6 = 1.0f / 64.0f;
// A row of the atlas closes before a glyph that would reach this width.
constexpr int64_t kAtlasRowWidth = 2048;
// The largest side the renderer's 2D textures take; glyphs larger than that are never rendered,
// so a size asked for by a script cannot make FreeType draw images of gigabytes.
constexpr int64_t kMaxAtlasSide = RENDER::TEXTURE2D_SIDE_LIMIT;
// Atlas texels: white, the coverage in the alpha channel. The same word as PackColorARGB of
// (1, 1, 1, coverage / 255), without the float round trip for every texel.
constexpr uint32_t kWhiteTexel = 0x00FFFFFFu;

float Pixels(FT_Pos value)
{
    return float(value) * kPixelsPer26Dot6;
}

bool IsWhole(float value)
{
    return value == std::trunc(value);
}

// A text that names no font asks for the family "" (and gets "Arial"); its lines say so.
const char* ShownFamily(const std::string& family)
{
    return ShownName(family, "(no font family given)");
}

} // namespace

FONT_FACE::FONT_FACE(const OPENED_FACE& opened)
    : Face(opened.Face), Source(opened.Source), library(opened.Library), bytes(opened.Bytes)
{
}

FONT_FACE::~FONT_FACE()
{
    if (Size)
        FT_Done_Size(Size);
    if (Face)
        FT_Done_Face(Face);
}

FONT::FONT(const std::string& family, const std::string& style, bool flag1, bool flag2, float size,
           RENDER::OWNER_APPLICATION* owner)
    : pOwner(owner), Family(family), Style(style), Flag1(flag1 ? 1 : 0), Flag2(flag2 ? 1 : 0), Size(size)
{
    pFace = TakeRef(new FONT_FACE(FONTSYSTEM::OpenFaceFor(family, style)));
    SetCharSize();
    ReadMetrics();
    ReadSpaceAdvance();
}

FONT::~FONT()
{
    ReleaseAtlas();
    ReleaseRef(pAtlas);
    ReleaseRef(pFace);
}

const std::string& FONT::GetSource() const
{
    return pFace->Source;
}

// Size errors are only logged: the font goes on with whatever size FreeType has. A size without a
// 26.6 value (NaN, an infinity, beyond 32 bits once scaled) is one of them, refused before any
// conversion: the scripts refuse non-finite sizes, but the font is not to rely on its callers.
void FONT::SetCharSize()
{
    FT_Face face = pFace->Face;
    if (FT_New_Size(face, &pFace->Size) != 0) {
        pFace->Size = nullptr;
        LOG_INFO("FT_New_Size error %s", GetSource().c_str());
    }
    if (FT_Activate_Size(pFace->Size) != 0)
        LOG_INFO("FT_Activate_Size error %s", GetSource().c_str());
    int32_t charHeight = 0;
    if (!TruncateToInt(double(Size) * 64.0, charHeight) || FT_Set_Char_Size(face, 0, charHeight, 72, 72) != 0)
        LOG_INFO("FT_Set_Char_Size error %s", GetSource().c_str());
}

void FONT::ReadMetrics()
{
    FT_Face face = pFace->Face;
    bHasKerning = FT_HAS_KERNING(face);
    if (bHasKerning)
        Kernings.resize(kKerningSlots);
    // Width and height were set alike, so the x scale serves both directions.
    const FT_Fixed scale = face->size->metrics.x_scale;
    Ascender = Pixels(FT_MulFix(face->ascender, scale));
    Descender = Pixels(FT_MulFix(face->descender, scale));
    LineGap = Pixels(FT_MulFix(face->descender - face->ascender + face->height, scale));
    LineHeight = Pixels(FT_MulFix(face->height, scale));
    // A large line gap goes on top of the ascender: Windows' own ascent where the face has it.
    if (LineGap / LineHeight > 0.1f) {
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        if (os2 && os2->version != 0xFFFF) {
            Ascender = Pixels(FT_MulFix(os2->usWinAscent, scale));
            Descender = -Pixels(FT_MulFix(os2->usWinDescent, scale));
        } else {
            Ascender += LineGap;
        }
        LineGap = 0.0f;
    }
    // Lines are laid on whole pixels: a fractional ascent or descent costs one more pixel.
    if (!IsWhole(Ascender + LineGap) || !IsWhole(Descender))
        LineHeight += 1.0f;
}

void FONT::ReadSpaceAdvance()
{
    FT_Face face = pFace->Face;
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, ' '), FT_LOAD_DEFAULT) == 0)
        SpaceAdvance = Pixels(face->glyph->metrics.horiAdvance);
}

bool FONT::Matches(const std::string& family, const std::string& style, bool flag1, bool flag2, float size) const
{
    return family == Family && style == Style && (flag1 ? 1 : 0) == Flag1 && (flag2 ? 1 : 0) == Flag2 &&
           std::fabs(size - Size) < 1e-5f;
}

const FONT_GLYPH* FONT::FindOtherGlyph(char16_t codeUnit) const
{
    const auto found = Glyphs.find(codeUnit);
    return found == Glyphs.end() ? nullptr : &found->second;
}

float FONT::AskKerning(uint32_t left, uint32_t right) const
{
    FT_Vector kerning{0, 0};
    const bool found = FT_Get_Kerning(pFace->Face, left, right, FT_KERNING_DEFAULT, &kerning) == 0;
    KERNING_PAIR& pair = Kernings[KerningSlot(left, right)];
    pair = {left, right, found ? Pixels(kerning.x) : 0.0f};
    return pair.Pixels;
}

float FONT::MeasureText(std::u16string_view text, float spacing) const
{
    float width = 0.0f;
    float line = 0.0f;
    uint32_t previous = 0;
    for (const char16_t unit : text) {
        if (unit == u'\n') {
            width = std::max(width, line);
            line = 0.0f;
            previous = 0;
            continue;
        }
        const FONT_GLYPH* glyph = FindGlyph(unit);
        if (!glyph) {
            // The character goes into the line as UTF-8 text, so that any code unit logs readably.
            LOG_ERROR("Can't find character %s in font %s, h = %3.3f, w = %d, %d%d%d\n",
                      Utf16ToUtf8(std::u16string(1, unit)).c_str(), ShownFamily(Family), double(Size), 400, 0, Flag1,
                      Flag2);
            return 0.0f;
        }
        line += LineAdvance(unit, *glyph, spacing, previous);
        previous = glyph->GlyphIndex;
    }
    return std::max(width, line);
}

float FONT::TextHeight(const std::u16string& text, float lineSpacing) const
{
    const float lines = float(1 + std::count(text.begin(), text.end(), u'\n'));
    return lines * LineHeight + (lines - 1.0f) * lineSpacing;
}

void FONT::AddUser(bool* atlasChanged)
{
    Users.push_back(atlasChanged);
}

void FONT::RemoveUser(bool* atlasChanged)
{
    const auto found = std::find(Users.begin(), Users.end(), atlasChanged);
    if (found != Users.end())
        Users.erase(found);
}

bool FONT::HasUser(const bool* atlasChanged) const
{
    return std::find(Users.begin(), Users.end(), atlasChanged) != Users.end();
}

bool FONT::LoadGlyph(char16_t codeUnit)
{
    FT_Face face = pFace->Face;
    const FT_UInt index = FT_Get_Char_Index(face, codeUnit);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->metrics.width / 64 > kMaxAtlasSide || slot->metrics.height / 64 > kMaxAtlasSide)
        return false;
    // The same image as loading with FT_LOAD_RENDER: an anti-aliased 8-bit coverage image for
    // outlines; bitmap faces keep their own image.
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    FONT_GLYPH glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (!ReadGlyphCoverage(bitmap.buffer, bitmap.width, bitmap.rows, bitmap.pitch, bitmap.pixel_mode, glyph.Coverage))
        return false;
    glyph.GlyphIndex = index;
    glyph.BitmapWidth = int32_t(bitmap.width);
    glyph.BitmapRows = int32_t(bitmap.rows);
    glyph.Width = Pixels(slot->metrics.width);
    glyph.Height = Pixels(slot->metrics.height);
    glyph.BearingX = Pixels(slot->metrics.horiBearingX);
    glyph.BearingY = Pixels(slot->metrics.horiBearingY);
    glyph.Advance = Pixels(slot->metrics.horiAdvance);
    const FONT_GLYPH& stored = Glyphs[codeUnit] = std::move(glyph);
    if (codeUnit < LatinGlyphs.size())
        LatinGlyphs[codeUnit] = &stored;
    return true;
}

void FONT::BuildAtlas(const std::u16string& text)
{
    bool missing = false;
    for (const char16_t unit : text) {
        if (!FindGlyph(unit)) {
            missing = true;
            LoadGlyph(unit);
        }
    }
    if (!missing)
        return;
    for (bool* user : Users)
        *user = true;
    ReleaseAtlas();
    // Texts still hold the old atlas; it goes with their last reference.
    ReleaseRef(pAtlas);
    int64_t widest = 0;
    int64_t height = 0;
    const std::vector<PLACED> placed = PackGlyphs(widest, height);
    MakeAtlas(placed, widest, height);
}

// The atlas goes back to the renderer only when no text holds it any more.
void FONT::ReleaseAtlas()
{
    if (!pAtlas || pAtlas->GetRefs() != 1 || !pOwner)
        return;
    pOwner->ReleaseSectionTexture(pAtlas);
    pOwner->GetRenderInterface()->UnloadTexture(pAtlas);
}

// Rows of glyphs, each taking its image plus a one-pixel gap to the right and below. A glyph
// that closes a row counts in the height of both rows.
std::vector<FONT::PLACED> FONT::PackGlyphs(int64_t& widest, int64_t& height)
{
    std::vector<PLACED> placed;
    placed.reserve(Glyphs.size());
    int64_t x = 0;
    int64_t y = 0;
    int64_t rowHeight = 0;
    widest = 0;
    for (auto& entry : Glyphs) {
        FONT_GLYPH& glyph = entry.second;
        const int64_t rows = glyph.BitmapRows;
        rowHeight = std::max(rowHeight, rows + 1);
        if (x + glyph.BitmapWidth + 1 >= kAtlasRowWidth) {
            y += rowHeight;
            widest = std::max(widest, x);
            rowHeight = rows + 1;
            x = 0;
        }
        placed.push_back(PLACED{&glyph, x, y});
        x += glyph.BitmapWidth + 1;
    }
    height = y + rowHeight;
    widest = std::max(widest, x);
    return placed;
}

bool FONT::MakeAtlas(const std::vector<PLACED>& placed, int64_t widest, int64_t height)
{
    RENDER::RENDER_INTERFACE* render = pOwner ? pOwner->GetRenderInterface() : nullptr;
    if (!render) {
        AtlasFailed("no renderer");
        return false;
    }
    if (widest == 0 || height == 0) {
        AtlasFailed("no glyph loaded");
        return false;
    }
    const int64_t maxSide = RENDER::LargestTextureSide(*render);
    const int64_t width = widest <= maxSide ? NextPowerOfTwo(int(widest)) : widest;
    const int64_t fullHeight = height <= maxSide ? NextPowerOfTwo(int(height)) : height;
    if (!RENDER::CanMakeTexture(*render, width, fullHeight)) {
        AtlasFailed("larger than the renderer's textures");
        return false;
    }
    RENDER::TEXTURE_DESC desc;
    desc.Type = RENDER::TEXTURE_TYPE_2D;
    desc.Format = RENDER::TFMT_A8R8G8B8;
    desc.Usage = 0;
    desc.Edge = uint32_t(-1);
    desc.Width = uint32_t(width);
    desc.Height = uint32_t(fullHeight);
    desc.Levels = 1;
    desc.Depth = uint32_t(-1);
    desc.RenderTarget = false;
    desc.Name = "font";
    if (!render->CreateTexture(pAtlas, desc)) {
        AtlasFailed("the renderer refused the texture");
        return false;
    }
    void* bits = pAtlas->Lock(0);
    if (!bits) {
        render->UnloadTexture(pAtlas);
        AtlasFailed("the texture cannot be locked");
        return false;
    }
    FillAtlas(static_cast<uint32_t*>(bits), width, fullHeight, placed);
    pAtlas->Unlock(0);
    return true;
}

void FONT::FillAtlas(uint32_t* texels, int64_t width, int64_t height, const std::vector<PLACED>& placed)
{
    std::fill_n(texels, width * height, kWhiteTexel);
    for (const PLACED& place : placed) {
        FONT_GLYPH& glyph = *place.Glyph;
        glyph.ULeft = float(place.X) / float(width);
        glyph.VTop = float(place.Y) / float(height);
        glyph.URight = float(place.X + glyph.BitmapWidth) / float(width);
        glyph.VBottom = float(place.Y + glyph.BitmapRows) / float(height);
        if (glyph.Coverage.size() != size_t(glyph.BitmapWidth) * size_t(glyph.BitmapRows))
            continue;
        // Every write stays inside the width x height texels.
        const int64_t columns = std::clamp<int64_t>(width - place.X, 0, glyph.BitmapWidth);
        const int64_t rows = std::clamp<int64_t>(height - place.Y, 0, glyph.BitmapRows);
        for (int64_t r = 0; r < rows; ++r) {
            const uint8_t* coverage = glyph.Coverage.data() + r * glyph.BitmapWidth;
            uint32_t* target = texels + (place.Y + r) * width + place.X;
            for (int64_t k = 0; k < columns; ++k)
                target[k] = kWhiteTexel | uint32_t(coverage[k]) << 24;
        }
    }
}

void FONT::AtlasFailed(const char* why)
{
    if (bAtlasFailureLogged)
        return;
    bAtlasFailureLogged = true;
    LOG_ERROR("Font %s %s %.3f: no glyph atlas: %s\n", ShownFamily(Family), ShownName(Style, "(no style given)"),
              double(Size), why);
}

} // namespace GAME
