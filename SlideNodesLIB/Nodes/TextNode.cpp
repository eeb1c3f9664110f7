/*
 * A text item built on MASK_BASE_NODE. A font taken from the slide manager's cache supplies the
 * glyph atlas, TEXT_LAYOUT turns the text into vertices, and these are copied into a write-once
 * vertex buffer that the draw and pick requests point at. Most setters compare the new value with
 * the stored one and call Rebuild, which drops the buffer, builds atlas entries, lays the text
 * out, creates the buffer again and moves the caret. The font signals atlas changes through
 * bAtlasChanged, registered with AddUser; Update and DrawSelf turn that flag into refreshed
 * texcoords. At creation the mask layer is attached to both shader blocks.
 */
#include "SlideNodesLIB/Nodes/TextNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Core/NewBug/NewBug.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeStatistics.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {
namespace {

// The same format is used for the capacity check and the buffer description, so the check tests
// the format actually created.
constexpr int32_t kTextFormat = 2; // TEXT_VERTEX
constexpr int32_t kAddressClamp = 3;
constexpr float kOffsetStep = 0.05f;

// True at a difference of exactly NODE::EPSILON or more, so setters treat closer values as
// unchanged.
bool Differs(float a, float b)
{
    return std::fabs(a - b) >= NODE::EPSILON;
}

} // namespace

// The delegated constructor leaves the font arguments unnamed, so the font is loaded only by the
// SetFont call here.
TEXT_NODE::TEXT_NODE(const std::string& name, const std::string& family, const std::string& style, bool optionA,
                     bool optionB, float size, float width, float height, int32_t hAlign, int32_t vAlign,
                     const float color[3], float letterSpacing, float lineSpacing, NODE_OWNER* owner, bool windowMode,
                     float windowWidth, float windowHeight, float textOffset)
    : TEXT_NODE(name, family, style, optionA, optionB, size, width, height, hAlign, vAlign, color, letterSpacing,
                lineSpacing, owner, windowMode, windowWidth, windowHeight, textOffset, NODE_TYPE_TEXT, false)
{
    SetFont(family, style, size, optionA, optionB);
}

TEXT_NODE::TEXT_NODE(const std::string& name, const std::string&, const std::string&, bool, bool, float, float width,
                     float height, int32_t hAlign, int32_t vAlign, const float color[3], float letterSpacing,
                     float lineSpacing, NODE_OWNER* owner, bool windowMode, float windowWidth, float windowHeight,
                     float textOffset, int32_t type, bool focused)
    : MASK_BASE_NODE(type, name, owner)
{
    TEXT_LAYOUT& layout = TextLayout;
    layout.bWindowMode = windowMode;
    layout.bFocused = focused;
    layout.LetterSpacing = letterSpacing;
    layout.LineSpacing = lineSpacing;
    layout.BoxWidth = width;
    layout.BoxHeight = height;
    layout.WindowWidth = windowWidth;
    layout.WindowHeight = windowHeight;
    layout.TextOffset = textOffset;
    layout.HAlign = hAlign;
    layout.VAlign = vAlign;
    std::copy(color, color + 3, layout.Color);
    // No font is set yet, so this first UpdateShaderData finds no atlas to give the blocks.
    CreateShaderData();
}

// The shader blocks are created before SetFont, because a font change can reach SetAtlas, which
// writes into both blocks.
TEXT_NODE::TEXT_NODE(NODE_OWNER* owner, int32_t type) : MASK_BASE_NODE(type, "temp", owner)
{
    TextLayout.HAlign = TextLayout.VAlign = 0;
    CreateShaderData();
    SetFont("Arial", "Regular", 30.0f, false, false);
}

// Unregistering the flag's address stops the font from writing into this item after it is gone.
TEXT_NODE::~TEXT_NODE()
{
    if (Font)
        Font->RemoveUser(&bAtlasChanged);
    RemoveAppearanceTasks();
}

void TEXT_NODE::CreateShaderData()
{
    DrawShaderData.reset(new RENDER::SHADERDATA_HUD());
    PickShaderData.reset(new RENDER::SHADERDATA_HUD());
    // The mask layer gets both blocks so that its addressing and matrix flag reach them.
    MaskLayer.Attach(this, DrawShaderData.get(), PickShaderData.get());
    for (RENDER::DRAW_ITEM* request : {&DrawRequest, &PickRequest}) {
        request->pMatrix = &WorldMatrix;
        // One range per request; PrepareRequest fills in its vertex count on each draw.
        request->Ranges = {{RENDER::PRIM_TRIANGLELIST, 0, 0}};
    }
    DrawRequest.pShaderData = DrawShaderData.get();
    PickRequest.pShaderData = PickShaderData.get();
    CaretRequest.pMatrix = &WorldMatrix;
    // The caret is a single four-vertex strip.
    CaretRequest.Ranges = {{RENDER::PRIM_TRIANGLESTRIP, 0, 4}};
    UpdateShaderData();
}

// --- Font -------------------------------------------------------------------------------------------

// The cache's first setting is option B, its second option A.
void TEXT_NODE::SetFont(const std::string& family, const std::string& style, float size, bool optionA, bool optionB)
{
    FONT* font = pOwner->GetSlideManager().GetFont(family, style, optionB ? 1 : 0, optionA ? 1 : 0, size);
    // The same cached object means the registration, atlas and layout are kept as they are.
    if (font == Font.get())
        return;
    // The old font loses this item's flag and the atlas is cleared before the new font gains the
    // flag, so the flag is registered with one font at a time.
    DropFont();
    Font.reset(font);
    TextLayout.pFont = font;
    font->AddUser(&bAtlasChanged);
    Rebuild();
}

void TEXT_NODE::DropFont()
{
    if (Font)
        Font->RemoveUser(&bAtlasChanged);
    // Passing null also clears both blocks' main texture whenever an atlas was set.
    SetAtlas(nullptr);
    Font.reset();
    TextLayout.pFont = nullptr;
}

void TEXT_NODE::SetAtlas(RENDER::TEXTURE* atlas)
{
    if (atlas == Atlas.get())
        return;
    // On any atlas change both blocks lose their main texture; DrawPickSelf sets the pick block's
    // texture again the next time it runs.
    DrawShaderData->pMainTexture = nullptr;
    PickShaderData->pMainTexture = nullptr;
    Atlas.reset(atlas);
}

// --- Text and layout --------------------------------------------------------------------------------

bool TEXT_NODE::SetText(const std::u16string& text)
{
    // Equal text reports success without a rebuild.
    if (text == TextLayout.Text)
        return true;
    // The capacity is checked on visible glyphs before anything changes, so a refused text leaves
    // the old text and layout in place and returns false.
    if (!CanHoldGlyphs(TEXT_LAYOUT::CountVisibleGlyphs(text)))
        return false;
    TextLayout.Text = text;
    // The cursor moves to the end, clamped to the int32_t maximum for text longer than that.
    TextLayout.Cursor = int32_t(std::min<size_t>(text.size(), size_t(std::numeric_limits<int32_t>::max())));
    Rebuild();
    // Rebuild refreshes the blocks only for non-empty text; this call also covers text set to
    // empty.
    UpdateShaderData();
    return true;
}

bool TEXT_NODE::CanHoldGlyphs(int64_t glyphs) const
{
    // Worked in int64_t so that a large glyph count times kVerticesPerGlyph is not cut off before
    // the check.
    const int64_t vertices = glyphs * TEXT_LAYOUT::kVerticesPerGlyph;
    const RENDER::RENDER_INTERFACE* render = pOwner->GetRenderInterface();
    // Zero or negative counts and a missing renderer pass; only an existing renderer can refuse.
    if (vertices <= 0 || !render || RENDER::CanMakeVertexBuffer(*render, kTextFormat, vertices))
        return true;
    LOG_ERROR("text: [%s]: %lld glyphs need a glyph buffer of %lld vertices; the renderer makes at most %lld\n",
              Name.c_str(), static_cast<long long>(glyphs), static_cast<long long>(vertices),
              static_cast<long long>(RENDER::LargestVertexCount(*render)));
    return false;
}

void TEXT_NODE::MoveCursorToEnd()
{
    TextLayout.Cursor = int32_t(std::min<size_t>(TextLayout.Text.size(), size_t(std::numeric_limits<int32_t>::max())));
    Rebuild();
}

void TEXT_NODE::Rebuild()
{
    // The buffer goes first, so every path, including text without a font, ends with no glyph
    // buffer unless CreateGlyphBuffers makes one.
    ReleaseGlyphBuffer();
    TEXT_LAYOUT& layout = TextLayout;
    if (!layout.Text.empty()) {
        // Text without a font returns here, keeping the old GlyphCount and skipping UpdateCursor.
        if (!Font)
            return;
        Font->BuildAtlas(layout.Text);
        layout.GlyphCount = TEXT_LAYOUT::CountVisibleGlyphs(layout.Text);
        // Text made only of invisible characters gets no layout and no buffer, but it still
        // refreshes the blocks.
        if (layout.GlyphCount > 0) {
            Layout();
            CreateGlyphBuffers();
        }
        UpdateShaderData();
    } else {
        // For empty text the count and cursor are zeroed, and UpdateCursor below still places the
        // caret.
        layout.GlyphCount = 0;
        layout.Cursor = 0;
    }
    UpdateCursor();
}

void TEXT_NODE::Layout()
{
    // The layout works on a copy of Position and may move it; only an item that is not in window
    // mode takes the new position.
    GEOMETRY::V3 position = Position;
    const TEXT_LAYOUT::RESULT result = TextLayout.Layout(position);
    if (result == TEXT_LAYOUT::EMPTY_BOX)
        ReleaseGlyphBuffer();
    else if (result == TEXT_LAYOUT::LAID_OUT && !TextLayout.bWindowMode)
        SetPosition(position);
}

void TEXT_NODE::RefreshTexcoords()
{
    // Runs after an atlas change. The buffer is created RAT_WRITEONCE, so the new texcoords go
    // into a freshly made buffer.
    TextLayout.RefreshTexcoords();
    RefillGlyphBuffer();
    UpdateShaderData();
}

void TEXT_NODE::RefillGlyphBuffer()
{
    ReleaseGlyphBuffer();
    CreateGlyphBuffers();
}

void TEXT_NODE::CreateGlyphBuffers()
{
    const int64_t count = int64_t(TextLayout.GlyphCount) * TEXT_LAYOUT::kVerticesPerGlyph;
    if (count <= 0)
        return;
    RENDER::RENDER_INTERFACE* render = pOwner->GetRenderInterface();
    // CanHoldGlyphs logs a refusal; here a refusal just leaves the item with no buffer.
    if (!render || !CanHoldGlyphs(TextLayout.GlyphCount))
        return;
    RENDER::VB_DESC desc;
    desc.Format = kTextFormat;
    desc.MaxVertices = uint32_t(count);
    desc.Access = RENDER::RAT_WRITEONCE;
    pGlyphBuffer = render->CreateVertexBuffer(&desc);
    if (!pGlyphBuffer) {
        LOG_ERROR("text: [%s]: no glyph buffer for %d glyphs\n", Name.c_str(), TextLayout.GlyphCount);
        return;
    }
    auto* vertices = static_cast<TEXT_VERTEX*>(pGlyphBuffer->LockOverwrite(0, int32_t(count), 0));
    if (!vertices) {
        // Nothing unwritten is ever drawn: the item has no glyphs to draw until it is laid out again.
        render->UnloadVertexBuffer(pGlyphBuffer);
        LOG_ERROR("text: [%s]: the glyph buffer cannot be locked\n", Name.c_str());
        return;
    }
    const std::vector<TEXT_VERTEX>& source = TextLayout.Vertices;
    // At most the buffer's size is copied and any remainder is filled with default vertices; for
    // example, 5 layout vertices in an 8-vertex buffer leave 3 defaults.
    const size_t copied = std::min(source.size(), size_t(count));
    std::copy_n(source.begin(), copied, vertices);
    std::fill(vertices + copied, vertices + count, TEXT_VERTEX());
    pGlyphBuffer->Unlock();
}

void TEXT_NODE::ReleaseGlyphBuffer()
{
    if (pGlyphBuffer)
        pOwner->GetRenderInterface()->UnloadVertexBuffer(pGlyphBuffer);
    // Cleared after the release so that a repeated call unloads nothing.
    pGlyphBuffer = nullptr;
}

// --- Settings ---------------------------------------------------------------------------------------

void TEXT_NODE::SetSize(float width, float height)
{
    TEXT_LAYOUT& layout = TextLayout;
    // The references select the window or box fields, so one comparison and one store serve both
    // modes; in window mode BoxWidth is left untouched.
    float& storedWidth = layout.bWindowMode ? layout.WindowWidth : layout.BoxWidth;
    float& storedHeight = layout.bWindowMode ? layout.WindowHeight : layout.BoxHeight;
    if (!Differs(width, storedWidth) && !Differs(height, storedHeight))
        return;
    storedWidth = width;
    storedHeight = height;
    Rebuild();
}

void TEXT_NODE::ResizeBy(float dw, float dh)
{
    const TEXT_LAYOUT& layout = TextLayout;
    // Only window mode resizes, and each size clamps at 0: a window width of 10 with dw -15
    // becomes 0.
    if (layout.bWindowMode)
        SetSize(std::max(0.0f, layout.WindowWidth + dw), std::max(0.0f, layout.WindowHeight + dh));
}

void TEXT_NODE::SetWindowMode(bool on)
{
    TEXT_LAYOUT& layout = TextLayout;
    if (on == layout.bWindowMode)
        return;
    layout.bWindowMode = on;
    if (on) {
        // A zero window size takes the box's size on entering window mode, while a window size set
        // earlier is kept.
        if (!Differs(layout.WindowWidth, 0.0f))
            layout.WindowWidth = layout.BoxWidth;
        if (!Differs(layout.WindowHeight, 0.0f))
            layout.WindowHeight = layout.BoxHeight;
    }
    Rebuild();
}

void TEXT_NODE::SetAlignment(int32_t hAlign)
{
    if (hAlign == TextLayout.HAlign)
        return;
    TextLayout.HAlign = hAlign;
    Rebuild();
}

void TEXT_NODE::SetVerticalAlignment(int32_t vAlign)
{
    if (vAlign == TextLayout.VAlign)
        return;
    TextLayout.VAlign = vAlign;
    Rebuild();
}

void TEXT_NODE::SetColor(float r, float g, float b)
{
    float* color = TextLayout.Color;
    if (!Differs(r, color[0]) && !Differs(g, color[1]) && !Differs(b, color[2]))
        return;
    color[0] = r;
    color[1] = g;
    color[2] = b;
    Rebuild();
    UpdateShaderData();
}

void TEXT_NODE::SetTextOffset(float offset)
{
    // The negated comparison also ignores a NaN offset, because every comparison with NaN is
    // false.
    if (!(std::fabs(offset - TextLayout.TextOffset) >= kOffsetStep))
        return;
    TextLayout.TextOffset = offset;
    // Only top-aligned text is laid out again; for other alignments the offset is just stored.
    if (TextLayout.VAlign == VALIGN_TOP)
        Rebuild();
}

float TEXT_NODE::GetTextWidth() const
{
    // Window mode reports the laid-out extent, while a box reports its own size.
    return TextLayout.bWindowMode ? TextLayout.ExtentWidth : TextLayout.BoxWidth;
}

float TEXT_NODE::GetTextHeight() const
{
    return TextLayout.bWindowMode ? TextLayout.ExtentHeight : TextLayout.BoxHeight;
}

float TEXT_NODE::GetTextWindowWidth() const
{
    return TextLayout.bWindowMode ? TextLayout.WindowWidth : TextLayout.BoxWidth;
}

float TEXT_NODE::GetTextWindowHeight() const
{
    return TextLayout.bWindowMode ? TextLayout.WindowHeight : TextLayout.BoxHeight;
}

// --- Drawing ----------------------------------------------------------------------------------------

void TEXT_NODE::UpdateShaderData()
{
    // Returns until CreateShaderData has made both blocks.
    if (!DrawShaderData || !PickShaderData)
        return;
    // The atlas is taken from the font on each call, and SetAtlas clears the blocks' main textures
    // only when the atlas changes.
    SetAtlas(Font ? Font->GetAtlas() : nullptr);
    for (RENDER::SHADERDATA_HUD* block : {DrawShaderData.get(), PickShaderData.get()})
        block->MainAddressU = block->MainAddressV = kAddressClamp;
    FillQuadShaderData(*DrawShaderData, *PickShaderData, Atlas.get());
    // Lets the renderer sample the atlas point for point where the text is drawn one unit to a pixel.
    DrawShaderData->bTexelPerUnit = TextLayout.bTexelPerUnit;
    // The glyph quads carry no mask coordinates, whatever the mask switch says.
    if (DrawShaderData->pMaskTexture || PickShaderData->pMaskTexture) {
        DrawShaderData->pMaskTexture = PickShaderData->pMaskTexture = nullptr;
        // Defines are rebuilt only when a mask texture was actually removed.
        DrawShaderData->BuildDefines();
        PickShaderData->BuildDefines();
    }
}

void TEXT_NODE::PrepareRequest(RENDER::DRAW_ITEM& request) const
{
    request.pVB = pGlyphBuffer;
    // The count is recomputed on every draw; for example, 3 glyphs give 3 × kVerticesPerGlyph
    // vertices.
    request.Ranges[0].Count = uint32_t(TextLayout.GlyphCount) * TEXT_LAYOUT::kVerticesPerGlyph;
}

void TEXT_NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    // A frozen item skips everything here, including the base class update.
    if (bFrozen)
        return;
    // The font sets this flag through the address given to AddUser; it is cleared only after the
    // texcoords are refreshed.
    if (bAtlasChanged) {
        RefreshTexcoords();
        bAtlasChanged = false;
    }
    if (bBuffersDirty) {
        RefillGlyphBuffer();
        bBuffersDirty = false;
    }
    // An empty edit field has no glyphs, and still shows its caret.
    const bool glyphsReady = pGlyphBuffer && Font && Font->IsAtlasReady();
    SetReadyToDraw(glyphsReady || ShowsCaret());
    // The caret blinks only while the item is editing, advanced by the frame step.
    if (IsEditing())
        BlinkCaret(step);
    StepAppearance();
    // The base update runs last, after this frame's buffers, readiness and appearance are settled.
    MASK_BASE_NODE::Update(parentWorld, step, time);
}

void TEXT_NODE::DrawSelf()
{
    if (!ShouldDrawSelf())
        return;
    if (bAtlasChanged) {
        RefreshTexcoords();
        bAtlasChanged = false;
    }
    // Glyphs need both a buffer and an atlas, while the caret is drawn on its own.
    const bool glyphs = pGlyphBuffer && Atlas;
    if (glyphs) {
        PrepareRequest(DrawRequest);
        DrawHudSelf(*DrawShaderData, DrawRequest);
    }
    if (ShowsCaret()) {
        // The drawn-item statistic goes up here only for a caret drawn without glyphs.
        if (!glyphs)
            ++NODE_STATISTICS::Get().DrawnItems;
        DrawCaret();
    }
}

void TEXT_NODE::DrawPickSelf()
{
    // Nearly transparent items and items without a glyph buffer are not picked; an empty field's
    // caret alone is not pickable.
    if (std::fabs(Alpha) < EPSILON || !pGlyphBuffer)
        return;
    // With opacity-map selection the atlas is sampled in the pick pass; otherwise no texture is
    // sampled there.
    RENDER::TEXTURE* mask = bOpacityMapAsSelectionMask ? Atlas.get() : nullptr;
    // Defines are rebuilt only when the pick texture actually changes.
    if (PickShaderData->pMainTexture != mask) {
        PickShaderData->pMainTexture = mask;
        PickShaderData->BuildDefines();
    }
    PrepareRequest(PickRequest);
    DrawHudPickSelf(PickRequest);
}

bool TEXT_NODE::HitTest(float x, float y)
{
    return HitTestProjectedDiagonal(x, y);
}

void TEXT_NODE::OnMouseDown(int32_t layer, float x, float y, bool& handled)
{
    HandleMouseDown(layer, x, y, handled);
}

void TEXT_NODE::OnMouseUp(int32_t layer, float x, float y, bool& handled)
{
    HandleMouseUp(layer, x, y, handled);
}

void TEXT_NODE::OnMouseMove(int32_t layer, float x, float y, bool& handled)
{
    HandleMouseMove(layer, x, y, handled);
}

// --- Life cycle -------------------------------------------------------------------------------------

void TEXT_NODE::ReleaseResources()
{
    // Dropping the font first also clears the atlas from both blocks; then the caret and glyph
    // buffer go, and finally the base class resources.
    DropFont();
    ReleaseCaret();
    ReleaseGlyphBuffer();
    MASK_BASE_NODE::ReleaseResources();
}

void TEXT_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName)
{
    SetName(source->GetName());
    MASK_BASE_NODE::CopyFrom(source, newParent, newName, copySlideName);
    auto* text = dynamic_cast<TEXT_NODE*>(source);
    CORE_ASSERT(text);
    const TEXT_LAYOUT& from = text->TextLayout;
    TEXT_LAYOUT& to = TextLayout;
    to.BoxWidth = from.BoxWidth;
    to.BoxHeight = from.BoxHeight;
    to.Text = from.Text;
    // The blank item's own font loses this item's flag before the source's font gains it.
    DropFont();
    // The source's font object is shared, not fetched again from the cache, and this item's flag
    // is registered on it.
    Font = text->Font;
    to.pFont = Font.get();
    if (Font)
        Font->AddUser(&bAtlasChanged);
    to.HAlign = from.HAlign;
    to.VAlign = from.VAlign;
    std::copy(from.Color, from.Color + 3, to.Color);
    to.LetterSpacing = from.LetterSpacing;
    to.LineSpacing = from.LineSpacing;
    // Rebuild below recomputes GlyphCount whenever the copied text is non-empty and a font is set.
    to.GlyphCount = from.GlyphCount;
    to.WindowWidth = from.WindowWidth;
    to.WindowHeight = from.WindowHeight;
    to.ExtentWidth = from.ExtentWidth;
    to.ExtentHeight = from.ExtentHeight;
    to.bWindowMode = from.bWindowMode;
    to.bMultiLine = from.bMultiLine;
    to.Cursor = from.Cursor;
    to.CaretX = from.CaretX;
    to.CaretY = from.CaretY;
    to.CaretWidth = from.CaretWidth;
    to.CaretHeight = from.CaretHeight;
    // The text offset is reset to 0 rather than copied.
    to.TextOffset = 0.0f;
    TextId = text->TextId;
    // Rebuild lays out the copied settings without calling SetFont, so the copy keeps the source's
    // shared font.
    Rebuild();
}

void TEXT_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    // The instance keeps this item's Type, so a derived item that does not override this gets a
    // plain TEXT_NODE carrying the derived type id.
    out.reset(new TEXT_NODE(pOwner, Type));
}

void TEXT_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitText(this);
}

} // namespace GAME
