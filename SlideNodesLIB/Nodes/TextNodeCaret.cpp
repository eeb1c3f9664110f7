// GAME::TEXT_NODE: editing. An editable text with the focus takes typed characters at its
// cursor, moves the cursor with the arrow keys, deletes with Backspace and Delete and shows a
// caret there, a quad one pixel wide and one line high in the text colour, blinking. The caret's
// place comes from the layout's caret token (TEXT_LAYOUT), which also scrolls a single-line field
// to keep the caret in view.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Core/Geometry/Color.h"
#include "Core/NewBug/NewBug.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Fonts/Font.h"
#include "SlideNodesLIB/Fonts/TruncateToInt.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/TextNode.h"

namespace GAME {
namespace {

constexpr int32_t kCaretVertices = 4;
constexpr float kBlinkPeriod = 0.4f; // seconds shown, then as long hidden
constexpr int32_t kHudColoured = 1;

// Codes that are keys, not text: never inserted.
bool IsEditingControl(int32_t code)
{
    return code == TEXT_KEY_ESCAPE || code == TEXT_KEY_BACKSPACE || code == TEXT_KEY_TAB || code == TEXT_KEY_RETURN;
}

int32_t LengthOf(const std::u16string& text)
{
    return int32_t(std::min<size_t>(text.size(), size_t(std::numeric_limits<int32_t>::max())));
}

} // namespace

// Focus is stored in the layout, which decides IsEditing. UpdateCursor then builds the caret
// again, or gives back its buffer and block once the item is no longer editing.
void TEXT_NODE::SetFocus(bool focused)
{
    TextLayout.bFocused = focused;
    UpdateCursor();
}

// --- Keys -------------------------------------------------------------------------------------------

void TEXT_NODE::OnChar(int32_t character)
{
    // One code unit holds the character; codes beyond it cannot be inserted as one.
    if (IsEditing() && !IsEditingControl(character) && character >= 0 && character <= 0xFFFF) {
        // Inserting one unit moves the cursor past it: "ab" with the cursor at 1 and 'x' typed
        // becomes "axb" with the cursor at 2.
        const int32_t cursor = TextLayout.Cursor;
        EditText(size_t(cursor), 0, std::u16string(1, char16_t(character)), cursor + 1);
    }
    MASK_BASE_NODE::OnChar(character);
}

void TEXT_NODE::OnKeyDown(int32_t key)
{
    if (IsEditing()) {
        TEXT_LAYOUT& layout = TextLayout;
        const int32_t length = LengthOf(layout.Text);
        // The stored cursor is clamped before use, so the edits below never pass
        // std::u16string::replace a position past the end, which would throw std::out_of_range.
        const int32_t cursor = std::clamp(layout.Cursor, 0, length);
        switch (key) {
        case TEXT_KEY_LEFT:
            // Rebuild runs even when the cursor cannot move, so the caret's place and a
            // single-line field's scroll always come from a fresh layout.
            layout.Cursor = std::max(cursor - 1, 0);
            Rebuild();
            break;
        case TEXT_KEY_RIGHT:
            layout.Cursor = std::min(cursor + 1, length);
            Rebuild();
            break;
        case TEXT_KEY_BACKSPACE:
            // Backspace removes the unit before the cursor: "abc" with the cursor at 3 becomes
            // "ab" with the cursor at 2. At 0 nothing happens.
            if (cursor >= 1)
                EditText(size_t(cursor - 1), 1, std::u16string(), cursor - 1);
            break;
        case TEXT_KEY_DELETE:
            // Delete removes the unit under the cursor, and the cursor stays where it is.
            if (cursor < length)
                EditText(size_t(cursor), 1, std::u16string(), cursor);
            break;
        default:
            break;
        }
    }
    // The base handling runs for every key, whether editing or not.
    MASK_BASE_NODE::OnKeyDown(key);
}

void TEXT_NODE::EditText(size_t at, size_t removed, const std::u16string& inserted, int32_t cursor)
{
    TextLayout.Text.replace(at, removed, inserted);
    // The new cursor is clamped to the edited text's length, so it stays in 0..length whatever the
    // caller passed.
    TextLayout.Cursor = std::clamp(cursor, 0, LengthOf(TextLayout.Text));
    Rebuild();
}

// --- Caret ------------------------------------------------------------------------------------------

void TEXT_NODE::UpdateLineMetrics()
{
    // Without a font there is no line height, and the caret keeps its earlier metrics.
    if (!Font)
        return;
    TEXT_LAYOUT& layout = TextLayout;
    const float lineHeight = Font->GetLineHeight();
    layout.CaretWidth = 1.0f;
    layout.CaretHeight = lineHeight;
    // A non-empty text keeps the caret place and box that its layout gave.
    if (!layout.Text.empty())
        return;
    layout.CaretX = 0.0f;
    layout.CaretY = layout.FirstLineTop(lineHeight);
    if (layout.bWindowMode) {
        layout.BoxWidth = layout.WindowWidth;
        layout.BoxHeight = layout.WindowHeight;
    } else {
        // An empty plain text still gets a box one pixel wide and one line high to hold the caret.
        layout.BoxWidth = 1.0f;
        layout.BoxHeight = lineHeight;
    }
}

void TEXT_NODE::UpdateCursor()
{
    if (!IsEditing()) {
        ReleaseCaret();
        return;
    }
    // This comes first because FillCaretBuffer reads CaretWidth and CaretHeight.
    UpdateLineMetrics();
    // The caret block is made once and then reused while editing. ReleaseCaret drops it.
    if (!CaretShaderData) {
        CaretShaderData.reset(new RENDER::SHADERDATA_HUD());
        RENDER::SHADERDATA_HUD& block = *CaretShaderData;
        block.DepthMode = 0;
        block.Mode = kHudColoured;
        std::fill(block.Color, block.Color + 4, 1.0f);
        block.BuildDefines();
        CaretRequest.pShaderData = CaretShaderData.get();
    }
    RENDER::RENDER_INTERFACE* render = pOwner->GetRenderInterface();
    if (pCaretBuffer)
        render->UnloadVertexBuffer(pCaretBuffer);
    pCaretBuffer = nullptr;
    // A failure leaves pCaretBuffer null, so ShowsCaret is false and no caret is drawn.
    FillCaretBuffer();
}

bool TEXT_NODE::FillCaretBuffer()
{
    RENDER::RENDER_INTERFACE* render = pOwner->GetRenderInterface();
    if (!render)
        return false;
    const TEXT_LAYOUT& layout = TextLayout;
    int32_t x0 = 0, zt = 0;
    // The caret moves from box coordinates into item-centred ones and is truncated to whole
    // pixels: box 100 x 40 and caret (30, 10) give x0 = -20 and zt = 10. A value TruncateToInt
    // refuses leaves no caret.
    if (!TruncateToInt(double(layout.CaretX - layout.BoxWidth * 0.5f), x0) ||
        !TruncateToInt(double(layout.BoxHeight * 0.5f - layout.CaretY), zt))
        return false;
    RENDER::VB_DESC desc;
    desc.Format = 2; // TEXT_VERTEX
    desc.MaxVertices = kCaretVertices;
    desc.Access = RENDER::RAT_WRITEONCE;
    pCaretBuffer = render->CreateVertexBuffer(&desc);
    if (!pCaretBuffer) {
        LOG_ERROR("text: [%s]: no caret buffer\n", Name.c_str());
        return false;
    }
    auto* vertices = static_cast<TEXT_VERTEX*>(pCaretBuffer->LockOverwrite(0, kCaretVertices, 0));
    if (!vertices) {
        render->UnloadVertexBuffer(pCaretBuffer);
        pCaretBuffer = nullptr;
        LOG_ERROR("text: [%s]: the caret buffer cannot be locked\n", Name.c_str());
        return false;
    }
    // Continuing the example with width 1 and height 20: left -19.5, right -18.5, top 10.5, bottom
    // -9.5.
    const float left = float(x0) + 0.5f, right = float(x0) + layout.CaretWidth + 0.5f;
    const float top = float(zt) + 0.5f, bottom = float(zt) - layout.CaretHeight + 0.5f;
    const uint32_t color = PackColorARGB(FRGBA(layout.Color[0], layout.Color[1], layout.Color[2], 1.0f));
    // y = 0 puts the caret in the item's x-z plane, together with the glyphs.
    vertices[0] = {left, 0.0f, top, color, 0.0f, 0.0f};
    vertices[1] = {left, 0.0f, bottom, color, 0.0f, 0.0f};
    vertices[2] = {right, 0.0f, top, color, 0.0f, 0.0f};
    vertices[3] = {right, 0.0f, bottom, color, 0.0f, 0.0f};
    pCaretBuffer->Unlock();
    return true;
}

void TEXT_NODE::ReleaseCaret()
{
    if (pCaretBuffer)
        pOwner->GetRenderInterface()->UnloadVertexBuffer(pCaretBuffer);
    pCaretBuffer = nullptr;
    // The block goes too, so the next UpdateCursor builds a fresh one.
    CaretRequest.pShaderData.reset();
    CaretShaderData.reset();
}

bool TEXT_NODE::ShowsCaret() const
{
    return IsEditing() && pCaretBuffer && CaretShaderData && bCaretVisible;
}

// The caret keeps its own opaque block: it shows at full strength while the item fades.
void TEXT_NODE::DrawCaret()
{
    // The buffer is read at each draw because every UpdateCursor replaces it.
    CaretRequest.pVB = pCaretBuffer;
    pOwner->GetRenderInterface()->Draw(&CaretRequest);
}

void TEXT_NODE::BlinkCaret(double step)
{
    BlinkTimer += float(step);
    // The comparison is strict and the leftover time is dropped: with steps of 0.25 s the caret
    // toggles on every second frame, after 0.5 s.
    if (BlinkTimer > kBlinkPeriod) {
        BlinkTimer = 0.0f;
        bCaretVisible = !bCaretVisible;
    }
}

} // namespace GAME
