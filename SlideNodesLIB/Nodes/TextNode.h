// GAME::TEXT_NODE (type 14, "Text"): a UTF-16 text in one font, size and colour on a slide,
// drawn as one textured quad per visible character, all in one vertex buffer, textured from the
// glyph atlas of its font. The font is shared with every text of the same family, style, options
// and size through the slide manager's font cache; when another text makes the font rebuild its
// atlas, this one only rewrites its texture coordinates.
//
// Two ways of sizing:
// - plain mode: the item is as large as its text; lines break at line feeds only, and when the
//   width changes a left-aligned text keeps its left edge and a right-aligned one its right edge;
// - window mode: the item is a fixed window; a multi-line text wraps at spaces to its width, is
//   aligned in it (left, centre, right or justified; top with an offset, centre or bottom) and
//   cut to it: whole lines, whole words and the overhanging parts of glyphs.
//
// Lengths are pixels, the slide's units; the text lies in the item's x-z plane, centred on its
// origin. The layout itself is GAME::TEXT_LAYOUT (Fonts/TextLayout.h).
//
//   const float red[3] = {1, 0, 0};
//   REF_PTR<GAME::TEXT_NODE> text(new GAME::TEXT_NODE("title", "Arial", "Regular", false, false, 36.0f, 0.0f,
//                                                     0.0f, GAME::HALIGN_LEFT, GAME::VALIGN_TOP, red, 0.0f,
//                                                     0.0f, owner));
//   text->SetText(u"Hello");                 // laid out; the item takes the text's size
//
// The editable text and the number display are built on it: the caret hooks (UpdateLineMetrics,
// UpdateCursor) are theirs to fill.
#pragma once

#include <cstdint>
#include <string>

#include "ReferenceHelper.h"
#include "Render/RenderInterface.h"
#include "SlideNodesLIB/Fonts/TextLayout.h"
#include "SlideNodesLIB/Nodes/MaskBaseNode.h"

namespace RENDER {
class SHADERDATA_HUD;
class TEXTURE;
class VERTEXBUFFER;
} // namespace RENDER

namespace GAME {

class FONT;

class TEXT_NODE : public MASK_BASE_NODE {
public:
    // A text item without text; the font comes from the font cache: GetFont (family, style,
    // option B, option A, size). The window arguments matter in window mode only.
    TEXT_NODE(const std::string& name, const std::string& family, const std::string& style, bool optionA, bool optionB,
              float size, float width, float height, int32_t hAlign, int32_t vAlign, const float color[3],
              float letterSpacing, float lineSpacing, NODE_OWNER* owner, bool windowMode = false,
              float windowWidth = 0.0f, float windowHeight = 0.0f, float textOffset = 0.0f);
    // The form the editable text and the number display are built on: a type id of their own and
    // the focus. It takes no font: their constructors set their flags first and then SetFont.
    TEXT_NODE(const std::string& name, const std::string& family, const std::string& style, bool optionA, bool optionB,
              float size, float width, float height, int32_t hAlign, int32_t vAlign, const float color[3],
              float letterSpacing, float lineSpacing, NODE_OWNER* owner, bool windowMode, float windowWidth,
              float windowHeight, float textOffset, int32_t type, bool focused);
    // A blank item "temp" of the type, in "Arial" "Regular" 30, for CreateInstance and CopyFrom.
    TEXT_NODE(NODE_OWNER* owner, int32_t type);
    // Takes its flag off its font's users (the font outlives an item that was never released).
    ~TEXT_NODE() override;

    // --- Item base overrides. ---
    void DrawSelf() override;
    void DrawPickSelf() override;
    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    // The pick colour with polygon selection, else the screen box of the corners (-w/2, +h/2)
    // and (+w/2, -h/2).
    bool HitTest(float x, float y) override;
    void OnMouseDown(int32_t layer, float x, float y, bool& handled) override;
    void OnMouseUp(int32_t layer, float x, float y, bool& handled) override;
    void OnMouseMove(int32_t layer, float x, float y, bool& handled) override;
    float GetWidth() const override { return TextLayout.BoxWidth; }
    float GetHeight() const override { return TextLayout.BoxHeight; }
    // The font (and its atlas) and the glyph buffer given back, then the mask base's.
    void ReleaseResources() override;
    // The source's text, font, sizes, alignments, colour and spacings; a copy has text offset 0.
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
    // Both blocks: clamped atlas, linear filter (point in the pick block), the item's blend
    // factors, multiply colour and pick colour; the atlas in the pick block only with the opacity
    // map as selection mask. No mask: the glyph quads carry one set of texture coordinates.
    void UpdateShaderData() override;
    // Window mode only: the window grows or shrinks, never below 0.
    void ResizeBy(float dw, float dh) override;
    void OnMaskChanged() override {}
    void OnCropChanged() override {}

    // --- Added virtual operations. ---
    // A vertex buffer of the glyph quads when there are glyphs; the caller has released the old
    // one. A buffer that cannot be locked is given back and logged: nothing to draw.
    virtual void CreateGlyphBuffers();
    // The caret of the editable text; nothing here.
    virtual void UpdateLineMetrics() {}
    virtual void UpdateCursor() {}

    // --- Text and layout. ---
    // Nothing when equal; else the text, the cursor at its end, laid out.
    void SetText(const std::u16string& text);
    const std::u16string& GetText() const { return TextLayout.Text; }
    void MoveCursorToEnd();
    // The glyphs of the text loaded into the font's atlas, laid out, the glyph buffer made again.
    void Rebuild();
    // TEXT_LAYOUT::Layout, and its outcome for the item: the new place of a plain text, no glyph
    // buffer for an empty box.
    void Layout();
    // The texture coordinates from the font's rebuilt atlas, into a new glyph buffer.
    void RefreshTexcoords();
    // Nothing when the cache gives the font held; else the item's flag moves to the new font.
    void SetFont(const std::string& family, const std::string& style, float size, bool optionA, bool optionB);
    FONT* GetFont() const { return Font.get(); }
    // The window size in window mode, else the box; laid out when either changed by 1e-5 or more.
    void SetSize(float width, float height);
    void SetWindowMode(bool on);
    // The horizontal alignment code (script keywords through ConvertHAlign); laid out when it
    // changed.
    void SetAlignment(int32_t hAlign);
    // The vertical alignment, set at construction (and by the slide manager for its statistics).
    void SetVerticalAlignment(int32_t vAlign);
    // 0 to 1 each; laid out when a component changed by 1e-5 or more.
    void SetColor(float r, float g, float b);
    // Stored when it changed by 0.05 or more; laid out again only with top alignment.
    void SetTextOffset(float offset);
    // Window mode: the widest line laid out so far and the lines' height; else the box.
    float GetTextWidth() const;
    float GetTextHeight() const;
    float GetTextWindowWidth() const;
    float GetTextWindowHeight() const;

    bool IsEditing() const { return TextLayout.IsEditing(); }
    bool IsReadyToDraw() const { return bReadyToDraw; }
    RENDER::VERTEXBUFFER* GetGlyphBuffer() const { return pGlyphBuffer; }

    // --- Fields. ---
    REF_PTR<FONT> Font;
    bool bAtlasChanged = false; // raised by the font when it rebuilt its atlas
    bool bBuffersDirty = false; // raised when vertex colours changed: the buffer is made again
    RENDER::VERTEXBUFFER* pGlyphBuffer = nullptr;
    REF_PTR<RENDER::SHADERDATA_HUD> DrawShaderData;
    REF_PTR<RENDER::SHADERDATA_HUD> PickShaderData;
    // The atlas the blocks draw with, held so that it stays alive while they point to it.
    REF_PTR<RENDER::TEXTURE> Atlas;
    TEXT_LAYOUT TextLayout;

protected:
    void ReleaseGlyphBuffer();

private:
    void CreateShaderData();
    void SetAtlas(RENDER::TEXTURE* atlas);
    // The draw request of the glyph buffer with the block.
    void PrepareRequest(RENDER::DRAW_ITEM& request) const;
    // Takes the item's flag off the font it holds and lets the font and its atlas go.
    void DropFont();

    RENDER::DRAW_ITEM DrawRequest;
    RENDER::DRAW_ITEM PickRequest;
};

} // namespace GAME
