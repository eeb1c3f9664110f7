// GAME::FONT: one face at one pixel size, with the metrics text layout needs, the glyphs loaded
// so far and the glyph atlas "font", one white texture whose alpha holds the coverage of every
// loaded glyph. Texts measure themselves with their font, add the code units of their text with
// BuildAtlas and draw quads textured from the glyphs' atlas rectangles.
//
// Sizes are pixels per em (the character size is set at 72 dpi); FreeType's 26.6 values become
// pixels through x 1/64. The slide manager's font cache shares one font among every text of the
// same family, style, flags and size.
//
// Every growth of the glyph set rebuilds the whole atlas as a new texture; texts learn of it
// through the flag they registered with AddUser. When no atlas can be made (no glyph loaded, an
// atlas larger than the renderer's textures, a texture that cannot be locked) the font logs it
// once, holds no atlas and IsAtlasReady says false until a later build succeeds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ReferenceHelper.h"
#include "SlideNodesLIB/Fonts/FontSystem.h"

struct FT_SizeRec_;

namespace RENDER {
class OWNER_APPLICATION;
class TEXTURE;
} // namespace RENDER

namespace GAME {

// An opened FreeType face and the size object its font made for it; it holds the library and
// the package bytes the face reads, and releases the size and then the face when it goes.
class FONT_FACE : public REFERENCEABLE {
public:
    explicit FONT_FACE(const OPENED_FACE& opened);
    ~FONT_FACE() override;

    FT_FaceRec_* Face = nullptr;
    FT_SizeRec_* Size = nullptr;
    std::string Source; // path or package entry, for messages

private:
    FONT_LIBRARY library;
    FONT_BYTES bytes;
};

struct FONT_GLYPH {
    uint32_t GlyphIndex = 0; // 0 for a code unit the face's character map lacks
    int32_t BitmapWidth = 0;
    int32_t BitmapRows = 0;
    // Pixels.
    float Width = 0.0f;
    float Height = 0.0f;
    float BearingX = 0.0f;
    float BearingY = 0.0f;
    float Advance = 0.0f;
    // Atlas rectangle, 0..1; valid once an atlas was built with the glyph in it.
    float ULeft = 0.0f;
    float VTop = 0.0f;
    float URight = 0.0f;
    float VBottom = 0.0f;
    // The coverage rendered when the glyph was loaded, BitmapRows rows of BitmapWidth bytes, top
    // row first; every atlas build copies it instead of rendering the glyph again.
    std::vector<uint8_t> Coverage;
};

class FONT : public REFERENCEABLE {
public:
    // Opens the face the font system chooses for family and style (its fatal errors when none
    // opens), sets the size and reads the metrics. The owner gives the renderer for the atlas.
    FONT(const std::string& family, const std::string& style, bool flag1, bool flag2, float size,
         RENDER::OWNER_APPLICATION* owner);
    ~FONT() override;
    FONT(const FONT&) = delete;
    FONT& operator=(const FONT&) = delete;

    // Both names and flags equal and the size within 1e-5.
    bool Matches(const std::string& family, const std::string& style, bool flag1, bool flag2, float size) const;

    // Loads the glyphs of the code units the font lacks and, when any was missing, flags every
    // user and rebuilds the atlas. A code unit that fails to load gets no glyph and is tried
    // again by the next call that holds it.
    void BuildAtlas(const std::u16string& text);
    // The glyph of a loaded code unit, or null. Inline: a layout asks for every character twice.
    const FONT_GLYPH* FindGlyph(char16_t codeUnit) const
    {
        return codeUnit < LatinGlyphs.size() ? LatinGlyphs[codeUnit] : FindOtherGlyph(codeUnit);
    }
    // The horizontal kerning of a pair of glyph indices in pixels; 0 when FreeType has none.
    // Each pair is asked of FreeType once: a layout asks for every pair twice, measuring the
    // words and placing their glyphs.
    float GetKerning(uint32_t left, uint32_t right) const
    {
        if (!bHasKerning)
            return 0.0f;
        const KERNING_PAIR& pair = Kernings[KerningSlot(left, right)];
        if (pair.Left == left && pair.Right == right && right != 0)
            return pair.Pixels;
        return AskKerning(left, right);
    }
    // The width of the widest line: per code unit its LineAdvance after the code unit before it
    // in the line. A code unit without a glyph is logged and makes the width 0.
    float MeasureText(std::u16string_view text, float spacing) const;
    // What a code unit with this glyph adds to a measured line after the glyph `previous` (0 at
    // the start of a line, or after a glyph of index 0): its advance (the space advance for a
    // space), the spacing and the kerning of the pair. Every measurement adds up these steps.
    float LineAdvance(char16_t unit, const FONT_GLYPH& glyph, float spacing, uint32_t previous) const
    {
        ++MeasuredUnits;
        return (unit == u' ' ? SpaceAdvance : glyph.Advance) + spacing +
               (previous != 0 ? GetKerning(previous, glyph.GlyphIndex) : 0.0f);
    }
    // The code units measured so far (LineAdvance calls): the work of measuring, which text
    // layout keeps in proportion to the length of the text.
    uint64_t GetMeasuredUnits() const { return MeasuredUnits; }
    // lines x line height + (lines - 1) x line spacing; an empty text is one line.
    float TextHeight(const std::u16string& text, float lineSpacing) const;

    // The flags a text clears when it has taken the current atlas; BuildAtlas sets them.
    void AddUser(bool* atlasChanged);
    void RemoveUser(bool* atlasChanged);
    bool HasUser(const bool* atlasChanged) const;

    float GetAscender() const { return Ascender; }
    float GetDescender() const { return Descender; }
    float GetLineGap() const { return LineGap; }
    float GetLineHeight() const { return LineHeight; }
    float GetSpaceAdvance() const { return SpaceAdvance; }
    float GetSize() const { return Size; }
    RENDER::TEXTURE* GetAtlas() const { return pAtlas; }
    bool IsAtlasReady() const { return pAtlas != nullptr; }
    const std::string& GetSource() const;

private:
    struct PLACED {
        FONT_GLYPH* Glyph;
        int64_t X;
        int64_t Y;
    };

    static size_t KerningSlot(uint32_t left, uint32_t right)
    {
        return (left * 2654435761u + right) & (kKerningSlots - 1);
    }
    const FONT_GLYPH* FindOtherGlyph(char16_t codeUnit) const;
    // Asks FreeType for the pair and keeps the answer in its slot.
    float AskKerning(uint32_t left, uint32_t right) const;
    void SetCharSize();
    void ReadMetrics();
    void ReadSpaceAdvance();
    bool LoadGlyph(char16_t codeUnit);
    void ReleaseAtlas();
    // Packs the glyphs in rows; the placements and the atlas's width and height before rounding.
    std::vector<PLACED> PackGlyphs(int64_t& widest, int64_t& height);
    // Creates and fills the atlas of the placed glyphs; false when the renderer cannot take it.
    bool MakeAtlas(const std::vector<PLACED>& placed, int64_t widest, int64_t height);
    void FillAtlas(uint32_t* texels, int64_t width, int64_t height, const std::vector<PLACED>& placed);
    void AtlasFailed(const char* why);

    RENDER::OWNER_APPLICATION* pOwner;
    std::string Family;
    std::string Style;
    uint8_t Flag1;
    uint8_t Flag2;
    float Size;
    float SpaceAdvance = 0.0f;
    FONT_FACE* pFace = nullptr;
    float Ascender = 0.0f;
    float Descender = 0.0f;
    float LineGap = 0.0f;
    float LineHeight = 0.0f;
    RENDER::TEXTURE* pAtlas = nullptr;
    std::unordered_map<char16_t, FONT_GLYPH> Glyphs;
    // The loaded glyphs of the first 256 code units, found without hashing: a layout looks every
    // character up twice. Elements of the map never move, so the pointers stay valid.
    std::array<const FONT_GLYPH*, 256> LatinGlyphs{};
    bool bHasKerning = false;
    // Pairs asked of FreeType so far, direct-mapped by the pair (a pair that lands on another's
    // slot is asked again); made with the metrics of a face that has kerning.
    struct KERNING_PAIR {
        uint32_t Left = 0;
        uint32_t Right = 0; // 0 in an empty slot; a pair whose right glyph is 0 is always asked
        float Pixels = 0.0f;
    };
    static constexpr size_t kKerningSlots = 1024;
    mutable std::vector<KERNING_PAIR> Kernings;
    std::vector<bool*> Users;
    bool bAtlasFailureLogged = false;
    mutable uint64_t MeasuredUnits = 0;
};

} // namespace GAME
