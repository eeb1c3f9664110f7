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
// Every text item can edit: an item whose editable flag is set (the edit field, TEXT_EDIT_NODE)
// takes typed characters at its cursor while it has the focus and shows a blinking caret there.
// Every text item can also let its glyphs appear one by one (TextAppearanceInit, Start, Stop):
// each glyph quad fades in on a task of its own, ids 10000 and up of the item's task list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/OriginalRand.h"
#include "Core/Tasks.h"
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

// Key codes the edit field reacts to.
enum TEXT_EDIT_KEY : int32_t {
    TEXT_KEY_BACKSPACE = 8,
    TEXT_KEY_TAB = 9,
    TEXT_KEY_RETURN = 13,
    TEXT_KEY_ESCAPE = 27,
    TEXT_KEY_LEFT = 37,
    TEXT_KEY_RIGHT = 39,
    TEXT_KEY_DELETE = 46,
};

// The appearance modes: glyphs in reading order, or their time slots dealt at random.
enum TEXT_APPEARANCE_MODE : int32_t {
    APPEARANCE_IN_ORDER = 1,
    APPEARANCE_RANDOM = 2,
};

// The task ids from this one up belong to the appearance animation, one per glyph quad.
constexpr int APPEARANCE_TASK_ID = 10000;

// One glyph quad of the appearance animation: its task drives Alpha from 0 to 1 and raises
// bChanged at every write; the item's frame step then colours the quad.
struct APPEARANCE_GLYPH {
    float Alpha = 1.0f;
    float Color[3] = {0.0f, 0.0f, 0.0f}; // the text colour when the animation was prepared
    int32_t GlyphIndex = 0;
    bool bChanged = false;
    // The glyph's tasks in the item's task list (all of its id), named without a reference: each
    // leaves when the item's list lets it go, however it left (finished, stopped, cancelled,
    // cleared). Starting and beginning, a task stops the other tasks of its id; looking for them
    // here rather than through the item's whole list keeps a text of n glyphs from costing n x n.
    // The tasks point into the record, so the records are only resized with no task left.
    CORE::TASK_INDEX Tasks;
};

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
    // Takes its flag off its font's users (the font outlives an item that was never released)
    // and drops the appearance tasks, which point into the records that go first.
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
    // While editing: the arrows move the cursor (and lay out, moved or not), Backspace and Delete
    // remove a code unit when there is one. Then the item base's handling.
    void OnKeyDown(int32_t key) override;
    // While editing: any code of one UTF-16 unit but Escape, Backspace, Tab and Return is inserted
    // at the cursor. Then the item base's handling.
    void OnChar(int32_t character) override;
    float GetWidth() const override { return TextLayout.BoxWidth; }
    float GetHeight() const override { return TextLayout.BoxHeight; }
    // The font (and its atlas), the caret and the glyph buffer given back, then the mask base's.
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
    // one. A buffer that cannot be locked, or that the renderer cannot make, is logged: nothing to
    // draw.
    virtual void CreateGlyphBuffers();
    // The caret's size (1 x line height); in an empty text also its place and the box.
    virtual void UpdateLineMetrics();
    // While editing, the caret quad made again where the layout put the caret; otherwise the
    // caret given back. A caret buffer that cannot be locked is given back and logged: no caret.
    virtual void UpdateCursor();

    // --- Text and layout. ---
    // Nothing when equal; else the text, the cursor at its end, laid out. A text whose glyph
    // buffer the renderer cannot make is refused with an error line: the item keeps its text, and
    // the answer is false.
    bool SetText(const std::u16string& text);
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

    // The keyboard focus of an editable text; the caret is placed again, the text not laid out.
    void SetFocus(bool focused);
    bool IsEditing() const { return TextLayout.IsEditing(); }
    bool IsCaretVisible() const { return bCaretVisible; }
    RENDER::VERTEXBUFFER* GetCaretBuffer() const { return pCaretBuffer; }

    // --- Appearance animation (TextNodeAppearance.cpp). ---
    // Prepares the glyphs to appear (mode 1 in order, 2 at random) over `totalTime`: every glyph
    // transparent at once, one record per glyph quad. Appearance tasks still running are dropped
    // first, as they point into the records.
    void TextAppearanceInit(int32_t mode, float totalTime);
    // One task per record from the application time: glyph i fades in over the time per glyph,
    // after delay + its slot x the time per glyph (slot i, or the i-th of a shuffled order).
    void TextAppearanceStart(float delay);
    // The appearance tasks dropped (the item's others stay) and every glyph opaque.
    void TextAppearanceStop();
    bool IsAppearanceRunning() const { return bAppearanceRunning; }
    bool IsReadyToDraw() const { return bReadyToDraw; }
    RENDER::VERTEXBUFFER* GetGlyphBuffer() const { return pGlyphBuffer; }

    // --- Fields. ---
    REF_PTR<FONT> Font;
    bool bAtlasChanged = false; // raised by the font when it rebuilt its atlas
    bool bBuffersDirty = false; // raised when vertex colours changed: the buffer is made again
    RENDER::VERTEXBUFFER* pGlyphBuffer = nullptr;
    RENDER::VERTEXBUFFER* pCaretBuffer = nullptr;
    REF_PTR<RENDER::SHADERDATA_HUD> CaretShaderData;
    REF_PTR<RENDER::SHADERDATA_HUD> DrawShaderData;
    REF_PTR<RENDER::SHADERDATA_HUD> PickShaderData;
    // The atlas the blocks draw with, held so that it stays alive while they point to it.
    REF_PTR<RENDER::TEXTURE> Atlas;
    TEXT_LAYOUT TextLayout;
    int32_t TextId = 0;        // the text-table ID the text came from, for texts made by ID
    bool bCaretVisible = true; // the blink phase
    float BlinkTimer = 0.0f;   // seconds
    int32_t AppearanceMode = 0;
    bool bAppearanceRunning = false;
    float TimePerGlyph = 0.0f;
    std::vector<APPEARANCE_GLYPH> AppearanceGlyphs;

protected:
    void ReleaseGlyphBuffer();

private:
    void CreateShaderData();
    // True when the renderer can make a glyph buffer for that many glyphs; else an error line.
    bool CanHoldGlyphs(int64_t glyphs) const;
    void SetAtlas(RENDER::TEXTURE* atlas);
    // The draw request of the glyph buffer with the block.
    void PrepareRequest(RENDER::DRAW_ITEM& request) const;
    // Takes the item's flag off the font it holds and lets the font and its atlas go.
    void DropFont();
    void ReleaseCaret();
    // The caret quad into a new caret buffer; false (nothing kept) when none can be filled.
    bool FillCaretBuffer();
    // Whether the caret is to be drawn with the item.
    bool ShowsCaret() const;
    void DrawCaret();
    // Every `step` (seconds) while editing: past 0.4 s the caret shows or hides, the timer at 0.
    void BlinkCaret(double step);
    // `removed` code units at `at` replaced by `inserted`, the cursor at `cursor`, laid out again.
    void EditText(size_t at, size_t removed, const std::u16string& inserted, int32_t cursor);
    // The per-frame step while the appearance runs: the quads of the records whose task wrote,
    // coloured with their alpha; running ends once no appearance task is left.
    void StepAppearance();
    void RemoveAppearanceTasks();
    // The glyph buffer made again from the vertices.
    void RefillGlyphBuffer();

    RENDER::DRAW_ITEM DrawRequest;
    RENDER::DRAW_ITEM PickRequest;
    RENDER::DRAW_ITEM CaretRequest;
    // The random order of the appearance's time slots, seeded with the vertex count when it is
    // prepared, so the same text deals the same order every time.
    CORE::ORIGINAL_RAND AppearanceRandom;
};

} // namespace GAME
