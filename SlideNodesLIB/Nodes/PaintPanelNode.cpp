/*
 * Paints brush stamps into a dynamic A8R8G8B8 texture that is drawn as a screen-space quad.
 * Pressing inside the panel stamps once and starts a stroke, and moves inside the panel queue
 * points. Each Update stamps every queued segment into the texture, locked for that scope through
 * STAMP_TARGET, and keeps the last point as the start of the next segment. Mouse up or a
 * mouse-state reset ends the stroke. The texture size comes from the video mode and the panel
 * size, and the draw and pick blocks share one four-vertex strip. Brushes are coverage maps read
 * from image files and kept by name.
 */
#include "SlideNodesLIB/Nodes/PaintPanelNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "BitmapAndTexLIB/ReadBitmap.h"
#include "Core/Geometry/Color.h"
#include "Core/NewBug/NewBug.h"
#include "Render/RenderTexture.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeStatistics.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {
namespace {

constexpr uint32_t FORMAT_TEXTURED = 2;
constexpr int32_t CORNERS = 4;
constexpr int32_t ADDRESS_CLAMP = 3;
constexpr int32_t FILTER_LINEAR_MIPS = 5;
constexpr int32_t FILTER_POINT = 0;
constexpr int32_t MODE_SCREEN = 0;
constexpr int32_t MODE_SELECTION_SCREEN = 5;
constexpr int STAMPS_BETWEEN_POINTS = 10; // t = 0.1 to 1 after the stamp at the first point
// Far beyond any texture, and exactly representable: a float outside is clamped before it
// becomes an int.
constexpr float PIXEL_LIMIT = 1073741824.0f;

// Layout of vertex format 2: a position, a packed colour and one texture coordinate pair.
struct SCREEN_VERTEX {
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(SCREEN_VERTEX) == 24, "format 2 is 24 bytes a vertex");

// NaN and anything at or below minus the limit give minus the limit, and large values are cut to
// the limit. For example, 3e9 becomes 1073741824, which still fits in an int32.
int32_t ClampedTrunc(float value)
{
    if (!(value > -PIXEL_LIMIT))
        return -static_cast<int32_t>(PIXEL_LIMIT);
    return static_cast<int32_t>(std::min(value, PIXEL_LIMIT));
}

// Bytes a pixel of the brush image takes as stored; the readers hand block-compressed images
// over decoded to 32-bit words.
uint32_t BrushPixelBytes(uint32_t format)
{
    // The 16-bit formats store 2 bytes a pixel, and the 32-bit and block-compressed ones 4.
    switch (format) {
    case RENDER::TFMT_A1R5G5B5:
    case RENDER::TFMT_X1R5G5B5:
    case RENDER::TFMT_A4R4G4B4:
    case RENDER::TFMT_R5G6B5:
        return 2;
    case RENDER::TFMT_A8R8G8B8:
    case RENDER::TFMT_X8R8G8B8:
    case RENDER::TFMT_DXT1:
    case RENDER::TFMT_DXT3:
    case RENDER::TFMT_DXT5:
        return 4;
    default:
        // Any other format is fatal; the 0 after it only satisfies the return type.
        FATAL("Unknown texture format %i", static_cast<int>(format));
        return 0;
    }
}

} // namespace

// --- The locked texture -----------------------------------------------------------------------------

class NODE_PAINT_PANEL::STAMP_TARGET {
public:
    // The constructor locks level 0 for as long as the object lives. With a null texture or a
    // failed lock, IsLocked is false, and Stamp checks that before any Blend.
    STAMP_TARGET(RENDER::TEXTURE* texture, int32_t width, int32_t height)
        : pTexture(texture), Width(width), Height(height)
    {
        if (pTexture)
            pTexels = static_cast<uint32_t*>(pTexture->Lock(0));
    }
    // Only a lock that succeeded is undone.
    ~STAMP_TARGET()
    {
        if (pTexels)
            pTexture->Unlock(0);
    }
    STAMP_TARGET(const STAMP_TARGET&) = delete;
    STAMP_TARGET& operator=(const STAMP_TARGET&) = delete;

    bool IsLocked() const { return pTexels != nullptr; }
    // Every channel, alpha included, moves towards the colour by the coverage c.
    void Blend(int32_t x, int32_t y, const float color[4], float c)
    {
        // Pixels outside the texture are dropped, so a brush hanging over an edge is clipped
        // rather than wrapped.
        if (x < 0 || y < 0 || x >= Width || y >= Height)
            return;
        uint32_t& texel = pTexels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
        const FRGBA target(texel);
        // With coverage 0.5, a red target of 0 and a brush red of 1, the new red is 0.5; coverage
        // 1 replaces the texel outright.
        const float keep = 1.0f - c;
        texel = PackColorARGB(FRGBA(color[0] * c + target.r * keep, color[1] * c + target.g * keep,
                                    color[2] * c + target.b * keep, color[3] * c + target.a * keep));
    }
    void Clear()
    {
        // Every byte is zeroed, so the panel starts fully transparent black.
        if (pTexels)
            std::memset(pTexels, 0, static_cast<size_t>(Width) * static_cast<size_t>(Height) * sizeof(uint32_t));
    }

private:
    RENDER::TEXTURE* pTexture;
    int32_t Width;
    int32_t Height;
    uint32_t* pTexels = nullptr;
};

// --- Life cycle ---------------------------------------------------------------------------------------

NODE_PAINT_PANEL::NODE_PAINT_PANEL(const std::string& name, float left, float top, float width, float height,
                                   NODE_OWNER* owner)
    : NODE(NODE_TYPE_PAINT_PANEL, name, owner), Left(left), Top(top), Width(width), Height(height)
{
    const RENDER::VIDEO_SETTINGS& mode = pOwner->GetRenderInterface()->VideoSettings;
    // The panel size is taken against half the mode size. For example, a 1920-wide mode and a
    // Width of 0.5 give 1920 × 0.5 × 0.5 = 480 texels.
    TextureWidth = ClampedTrunc(static_cast<float>(mode.nWidth) * Width * 0.5f);
    TextureHeight = ClampedTrunc(static_cast<float>(mode.nHeight) * Height * 0.5f);
    // The surface comes before the shader data, so the requests pick up the new vertex buffer and
    // UpdateShaderData binds the new texture.
    CreateSurface();
    CreateShaderData();
}

// This copy target has no surface until CopyFrom makes one.
NODE_PAINT_PANEL::NODE_PAINT_PANEL(NODE_OWNER* owner) : NODE(NODE_TYPE_PAINT_PANEL, "temp", owner)
{
    CreateShaderData();
}

NODE_PAINT_PANEL::~NODE_PAINT_PANEL() = default;

void NODE_PAINT_PANEL::CreateShaderData()
{
    pPickShaderData.reset(new RENDER::SHADERDATA_HUD());
    pDrawShaderData.reset(new RENDER::SHADERDATA_HUD());
    // Both requests draw the same four-vertex strip in screen positions and differ only in their
    // shader block.
    for (RENDER::DRAW_ITEM* request : {&DrawRequest, &PickRequest}) {
        request->pMatrix = &GEOMETRY::MATRIX::Identity; // positions are screen positions
        request->pVB = pGeometry;
        request->Ranges = {{RENDER::PRIM_TRIANGLESTRIP, 0, CORNERS}};
    }
    DrawRequest.pShaderData = pDrawShaderData.get();
    PickRequest.pShaderData = pPickShaderData.get();
    UpdateShaderData();
}

void NODE_PAINT_PANEL::CreateSurface()
{
    RENDER::RENDER_INTERFACE* render = pOwner->GetRenderInterface();
    // An unusable size is logged and leaves the panel with no texture or quad, so Update never
    // marks it ready to draw.
    if (!RENDER::CanMakeTexture(*render, TextureWidth, TextureHeight)) {
        LOG_ERROR("paint panel [%s]: a paint texture of %d x %d cannot be made (sides 1 to %d)\n", Name.c_str(),
                  TextureWidth, TextureHeight, RENDER::LargestTextureSide(*render));
        return;
    }
    RENDER::TEXTURE_DESC desc;
    desc.Type = RENDER::TEXTURE_TYPE_2D;
    desc.Format = RENDER::TFMT_A8R8G8B8;
    desc.Usage = 1;
    desc.Width = static_cast<uint32_t>(TextureWidth);
    desc.Height = static_cast<uint32_t>(TextureHeight);
    desc.Levels = 1;
    desc.Name = "paint";
    REF_PTR<RENDER::TEXTURE2D> texture;
    render->CreateDynamicTexture2D(texture.Holder(), desc);
    pPaintTexture = texture;
    CreateGeometry();
    // The fresh texture is cleared at once, so no leftover contents show through.
    ClearPanel();
}

void NODE_PAINT_PANEL::CreateGeometry()
{
    RENDER::RENDER_INTERFACE* render = pOwner->GetRenderInterface();
    RENDER::VB_DESC desc;
    desc.Format = FORMAT_TEXTURED;
    desc.MaxVertices = CORNERS;
    pGeometry = render->CreateVertexBuffer(&desc);
    if (!pGeometry)
        return;
    auto* vertices = static_cast<SCREEN_VERTEX*>(pGeometry->LockOverwrite(0, CORNERS, 0));
    if (!vertices) {
        LOG_ERROR("node: %s: cannot write the vertices of its quad; it is not drawn\n", Name.c_str());
        render->UnloadVertexBuffer(pGeometry);
        return;
    }
    const float right = Left + Width, bottom = Top - Height;
    // The strip order is top-left, bottom-left, top-right, bottom-right. v is 0 at Top, so texture
    // row 0 is the panel's top edge, which matches how Stamp maps Top − y to rows.
    const SCREEN_VERTEX corners[CORNERS] = {{Left, Top, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
                                            {Left, bottom, 0.0f, 0xFFFFFFFFu, 0.0f, 1.0f},
                                            {right, Top, 0.0f, 0xFFFFFFFFu, 1.0f, 0.0f},
                                            {right, bottom, 0.0f, 0xFFFFFFFFu, 1.0f, 1.0f}};
    std::memcpy(vertices, corners, sizeof(corners));
    pGeometry->Unlock();
    DrawRequest.pVB = PickRequest.pVB = pGeometry;
}

void NODE_PAINT_PANEL::ReleaseSurface()
{
    RENDER::RENDER_INTERFACE* render = pOwner->GetRenderInterface();
    if (pGeometry)
        render->UnloadVertexBuffer(pGeometry);
    pGeometry = nullptr;
    DrawRequest.pVB = PickRequest.pVB = nullptr;
    if (pPaintTexture)
        render->UnloadTexture(pPaintTexture.Holder());
    pPaintTexture.reset();
    // The draw block drops its texture pointer and rebuilds its defines, so it no longer refers to
    // the released texture.
    pDrawShaderData->pMainTexture = nullptr;
    pDrawShaderData->BuildDefines();
}

void NODE_PAINT_PANEL::ReleaseResources()
{
    ReleaseSurface();
    NODE::ReleaseResources();
}

void NODE_PAINT_PANEL::CopyFrom(NODE* source, NODE* newParent, const std::string& newName,
                                const std::string& copySlideName)
{
    SetName(source->GetName());
    NODE::CopyFrom(source, newParent, newName, copySlideName);
    auto* panel = dynamic_cast<NODE_PAINT_PANEL*>(source);
    CORE_ASSERT(panel);
    // The source's texture size is copied rather than worked out again from the current video
    // mode.
    TextureWidth = panel->TextureWidth;
    TextureHeight = panel->TextureHeight;
    bEnabled = panel->bEnabled;
    Left = panel->Left;
    Top = panel->Top;
    Width = panel->Width;
    Height = panel->Height;
    // The surface is remade at the copied size, and UpdateShaderData then binds the new texture
    // into the draw block.
    ReleaseSurface();
    CreateSurface();
    UpdateShaderData();
}

void NODE_PAINT_PANEL::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new NODE_PAINT_PANEL(pOwner));
}

void NODE_PAINT_PANEL::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitPaintPanel(this);
}

// --- Brushes ------------------------------------------------------------------------------------------

void NODE_PAINT_PANEL::AddBrush(const std::string& name, const std::string& imageFile)
{
    BITMAP_STORAGE bitmap;
    ReadBitmap(imageFile, bitmap, pOwner->GetFileSystemRoot());
    BRUSH brush;
    brush.Name = name;
    brush.ImageFile = imageFile;
    brush.Width = static_cast<int32_t>(bitmap.Width);
    brush.Height = static_cast<int32_t>(bitmap.Height);
    const uint64_t stride = BrushPixelBytes(bitmap.Format);
    // The count is widened to 64 bits so that width times height cannot overflow before the
    // buffers are sized.
    const uint64_t pixels = uint64_t(bitmap.Width) * bitmap.Height;
    brush.Coverage.assign(static_cast<size_t>(pixels), 0);
    // The first stored byte of each pixel; pixels the reader left short stay uncovered.
    for (uint64_t i = 0; i < pixels && i * stride < bitmap.Pixels.size(); ++i)
        brush.Coverage[static_cast<size_t>(i)] = bitmap.Pixels[static_cast<size_t>(i * stride)];
    bitmap.FreePixels();

    // A brush with an existing name is replaced in place, so its index, and with it CurrentBrush,
    // stays valid.
    const auto found =
        std::find_if(Brushes.begin(), Brushes.end(), [&](const BRUSH& existing) { return existing.Name == name; });
    if (found != Brushes.end())
        *found = std::move(brush);
    else
        Brushes.push_back(std::move(brush));
}

void NODE_PAINT_PANEL::SelectBrush(const std::string& name)
{
    // An unknown name leaves the current brush as it was.
    for (size_t i = 0; i < Brushes.size(); ++i)
        if (Brushes[i].Name == name) {
            CurrentBrush = static_cast<int32_t>(i);
            return;
        }
}

void NODE_PAINT_PANEL::SetBrushColor(const std::string& name, uint32_t argb)
{
    for (BRUSH& brush : Brushes)
        if (brush.Name == name) {
            // The colour is split into red, green, blue and alpha in 0..1. For example, 0x80FF0000
            // gives (1, 0, 0, 128/255 ≈ 0.502).
            brush.Color[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
            brush.Color[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
            brush.Color[2] = static_cast<float>(argb & 0xFF) / 255.0f;
            brush.Color[3] = static_cast<float>(argb >> 24) / 255.0f;
            return;
        }
}

const NODE_PAINT_PANEL::BRUSH* NODE_PAINT_PANEL::GetCurrentBrush() const
{
    // No brush has been selected yet, or the index is out of range, so Stamp paints nothing.
    if (CurrentBrush < 0 || static_cast<size_t>(CurrentBrush) >= Brushes.size())
        return nullptr;
    return &Brushes[static_cast<size_t>(CurrentBrush)];
}

void NODE_PAINT_PANEL::ClearPanel()
{
    STAMP_TARGET target(pPaintTexture.get(), TextureWidth, TextureHeight);
    target.Clear();
}

// --- Painting -----------------------------------------------------------------------------------------

// The brush's last row and column are never stamped.
void NODE_PAINT_PANEL::Stamp(STAMP_TARGET& target, float x, float y) const
{
    const BRUSH* brush = GetCurrentBrush();
    // Besides no brush or no lock, a zero panel size is refused because it is a divisor below; the
    // negated test also turns away NaN.
    if (!brush || !target.IsLocked() || !(Width != 0.0f) || !(Height != 0.0f))
        return;
    const int32_t bw = brush->Width, bh = brush->Height;
    // The brush is centred on the point. For example, with Left −0.5, Width 1, 960 texels and x =
    // 0, the point maps to column 480, and a 32-wide brush starts at column 464.
    const int32_t px = ClampedTrunc((x - Left) * static_cast<float>(TextureWidth) / Width - static_cast<float>(bw / 2));
    const int32_t py =
        ClampedTrunc((Top - y) * static_cast<float>(TextureHeight) / Height - static_cast<float>(bh / 2));
    for (int32_t by = 0; by < bh - 1; ++by)
        for (int32_t bx = 0; bx < bw - 1; ++bx) {
            // Each stored coverage byte from 0 to 255 becomes a coverage of 0 to 1.
            const float c = static_cast<float>(brush->Coverage[static_cast<size_t>(by) * bw + bx]) / 255.0f;
            target.Blend(px + bx, py + by, brush->Color, c);
        }
}

void NODE_PAINT_PANEL::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    if (bFrozen)
        return;
    // A single point was already stamped on mouse down, so painting waits until a second point
    // arrives.
    if (StrokePoints.size() >= 2) {
        STAMP_TARGET target(pPaintTexture.get(), TextureWidth, TextureHeight);
        for (size_t i = 0; i + 1 < StrokePoints.size(); ++i) {
            LastPoint = StrokePoints[i];
            const POINT q = StrokePoints[i + 1];
            // Each segment stamps its start, then ten points toward its end; for P0, P1, P2 that
            // gives 22 stamps.
            Stamp(target, LastPoint.X, LastPoint.Y);
            float t = 0.0f;
            for (int stamp = 0; stamp < STAMPS_BETWEEN_POINTS; ++stamp) {
                t += 0.1f;
                Stamp(target, (1.0f - t) * LastPoint.X + t * q.X, (1.0f - t) * LastPoint.Y + t * q.Y);
            }
        }
        // Only the last point is kept, so it starts the next frame's segment and is stamped again
        // there.
        StrokePoints.erase(StrokePoints.begin(), StrokePoints.end() - 1);
    }
    bReadyToDraw = bShown && pGeometry && pPaintTexture;
    // Picking here needs polygon selection as well as a drawable, active, unblocked panel.
    bReadyToPick = bPolygonSelection && bReadyToDraw && bActive && !bMouseBlocked;
    if (bReadyToPick) {
        SLIDEMANAGER_SERVICES& manager = pOwner->GetSlideManager();
        manager.RequestPickOnMove();
        manager.RequestPickOnClick();
    }
    NODE::Update(parentWorld, step, time);
}

void NODE_PAINT_PANEL::DrawSelf()
{
    DrawHudSelf(*pDrawShaderData, DrawRequest);
}

void NODE_PAINT_PANEL::DrawPickSelf()
{
    // The pick pass is skipped at near-zero alpha, while DrawSelf does not check alpha.
    if (std::fabs(Alpha) >= EPSILON)
        DrawHudPickSelf(PickRequest);
}

void NODE_PAINT_PANEL::UpdateShaderData()
{
    for (RENDER::SHADERDATA_HUD* block : {pDrawShaderData.get(), pPickShaderData.get()}) {
        block->MainAddressU = block->MainAddressV = ADDRESS_CLAMP;
        block->DepthMode = 0;
        block->pMaskTexture = nullptr;
    }
    FillColourShaderData(*pDrawShaderData);
    // The draw block's alpha is forced to 1 after the colour fill, so the painted texture's own
    // alpha sets what shows.
    pDrawShaderData->Color[3] = 1.0f;
    pDrawShaderData->MainFilter = FILTER_LINEAR_MIPS;
    pDrawShaderData->pMainTexture = pPaintTexture.get();
    pDrawShaderData->Mode = MODE_SCREEN;
    FillPickShaderData(*pPickShaderData);
    pPickShaderData->MainFilter = FILTER_POINT;
    // The pick block draws the quad with no texture and point filtering, so the whole rectangle
    // takes the pick colour.
    pPickShaderData->pMainTexture = nullptr;
    pPickShaderData->Mode = MODE_SELECTION_SCREEN;
    pDrawShaderData->BuildDefines();
    pPickShaderData->BuildDefines();
}

// --- Pointer ------------------------------------------------------------------------------------------

void NODE_PAINT_PANEL::SetDragEnable(bool)
{
    // Whatever is asked, dragging stays off, so a press-and-move paints instead of moving the
    // panel.
    NODE::SetDragEnable(false);
}

bool NODE_PAINT_PANEL::HitTest(float x, float y)
{
    if (bPolygonSelection)
        return HitsPickColor(x, y);
    // The rectangle runs downward from Top, with the bottom edge included and the top edge
    // excluded.
    return x >= Left && x < Left + Width && y >= Top - Height && y < Top;
}

void NODE_PAINT_PANEL::OnMouseDown(int32_t layer, float x, float y, bool& handled)
{
    // Only the paint layer, an enabled and unfrozen panel, an unhandled press and a hit start a
    // stroke; the base handler runs in every case.
    if (!bFrozen && bEnabled && layer == DrawLayer && !handled && HitTest(x, y)) {
        LastPoint = {x, y};
        bDrawing = true;
        StrokePoints.push_back({x, y});
        STAMP_TARGET target(pPaintTexture.get(), TextureWidth, TextureHeight);
        // The press is stamped at once, so a click without a move still leaves a mark.
        Stamp(target, x, y);
    }
    HandleMouseDown(layer, x, y, handled);
}

void NODE_PAINT_PANEL::OnMouseMove(int32_t layer, float x, float y, bool& handled)
{
    // Moves outside the panel are dropped, so the stroke joins straight across to the next point
    // inside it.
    if (!bFrozen && bEnabled && bDrawing && layer == DrawLayer && HitTest(x, y))
        StrokePoints.push_back({x, y});
    HandleMouseMove(layer, x, y, handled);
}

void NODE_PAINT_PANEL::OnMouseUp(int32_t layer, float x, float y, bool& handled)
{
    EndStroke();
    HandleMouseUp(layer, x, y, handled);
}

void NODE_PAINT_PANEL::ResetMouseState()
{
    EndStroke();
    NODE::ResetMouseState();
}

void NODE_PAINT_PANEL::EndStroke()
{
    bDrawing = false;
    // Points queued since the last Update are dropped without being stamped.
    StrokePoints.clear();
}

} // namespace GAME
