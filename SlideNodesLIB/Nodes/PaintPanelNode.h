// GAME::NODE_PAINT_PANEL (type 11, "PaintPanel"): a rectangle in screen coordinates (x and y from
// -1 to 1, y up) on which the viewer paints with the pointer. While the left button is held,
// the current brush is stamped along the pointer's path into a CPU-written texture "paint" of
// about one texel per screen pixel, which the panel shows as a screen-aligned quad once shown.
// Brushes are coverage masks read from image files (the first stored byte of each pixel), each
// with a colour; every channel of the target, alpha included, is blended towards the colour by
// the coverage.
//
//   auto panel = app.Make<GAME::NODE_PAINT_PANEL>("board", -1.0f, 1.0f, 2.0f, 2.0f);
//   panel->AddBrush("pen", "brushes\\pen.png");
//   panel->SelectBrush("pen");
//   panel->SetBrushColor("pen", 0xFFFF0000u);
//   panel->SetShown(true);
//
// A press on the panel stamps at once; moves collect points, which the next Update joins with
// 11 stamps per pair of points. All stamps of one Update share one lock of the texture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ReferenceHelper.h"
#include "Render/RenderInterface.h"
#include "SlideNodesLIB/Nodes/Node.h"

namespace RENDER {
class SHADERDATA_HUD;
class TEXTURE;
} // namespace RENDER

namespace GAME {

class NODE_PAINT_PANEL : public NODE {
public:
    struct BRUSH {
        std::string Name;
        std::string ImageFile;
        // The largest float below 1 until SetBrushColor.
        float Color[4] = {0.99999994f, 0.99999994f, 0.99999994f, 0.99999994f};
        std::vector<uint8_t> Coverage; // Width x Height, row by row
        int32_t Width = 0;
        int32_t Height = 0;
    };
    struct POINT {
        float X = 0.0f;
        float Y = 0.0f;
    };

    // The panel spans x from `left` to left + width and y from top - height to `top`. Its
    // texture is about the screen pixels it covers in the renderer's display mode; a size the
    // renderer cannot make (RENDER::CanMakeTexture) gets no texture, with an error line, and the
    // script function drops such a panel.
    NODE_PAINT_PANEL(const std::string& name, float left, float top, float width, float height, NODE_OWNER* owner);
    // A blank panel "temp": enabled, zero rectangle, no texture or geometry.
    explicit NODE_PAINT_PANEL(NODE_OWNER* owner);
    ~NODE_PAINT_PANEL() override;

    void DrawSelf() override;
    void DrawPickSelf() override;
    // Drag stays off whatever is asked.
    void SetDragEnable(bool enable) override;
    // Nothing while frozen. The collected stroke is stamped (one lock for all stamps); ready to
    // draw once shown with a texture and a geometry; picking asks for both pick passes.
    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    // The pick colour with polygon selection, else inside the rectangle (left and bottom edges
    // included, right and top excluded).
    bool HitTest(float x, float y) override;
    // A press on the panel in the offer of its layer starts a stroke with one stamp (the event
    // stays unhandled); moves over it while drawing collect points; a release or a reset ends
    // the stroke, dropping points not yet painted. Then the item-level handling.
    void OnMouseDown(int32_t layer, float x, float y, bool& handled) override;
    void OnMouseUp(int32_t layer, float x, float y, bool& handled) override;
    void OnMouseMove(int32_t layer, float x, float y, bool& handled) override;
    void ResetMouseState() override;
    float GetWidth() const override { return Width; }
    float GetHeight() const override { return Height; }
    void ReleaseResources() override;
    // The rectangle, texture size and enabled flag; a new, cleared texture and geometry. Brushes,
    // the shown flag and the picture are not copied.
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
    void UpdateShaderData() override;

    // A brush from the image (an image the readers cannot read is their fatal report); a brush
    // of that name is replaced whole, its colour back to the default.
    void AddBrush(const std::string& name, const std::string& imageFile);
    // A name no brush has changes nothing.
    void SelectBrush(const std::string& name);
    // 0xAARRGGBB; a name no brush has changes nothing.
    void SetBrushColor(const std::string& name, uint32_t argb);
    // Every texel transparent black.
    void ClearPanel();
    void SetShown(bool shown) { bShown = shown; }
    const BRUSH* GetCurrentBrush() const;
    bool HasPaintTexture() const { return pPaintTexture != nullptr; }

    std::vector<BRUSH> Brushes;
    bool bEnabled = true;
    float Left = 0.0f;
    float Top = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    int32_t TextureWidth = 0;
    int32_t TextureHeight = 0;
    int32_t CurrentBrush = -1; // index into Brushes: adding brushes never invalidates it
    RENDER::VERTEXBUFFER* pGeometry = nullptr;
    REF_PTR<RENDER::TEXTURE> pPaintTexture;
    REF_PTR<RENDER::SHADERDATA_HUD> pDrawShaderData;
    REF_PTR<RENDER::SHADERDATA_HUD> pPickShaderData;
    POINT LastPoint;
    bool bDrawing = false;
    bool bShown = false;
    std::vector<POINT> StrokePoints;

private:
    // The locked texels of the paint texture for the stamps in between, unlocked when it goes.
    class STAMP_TARGET;

    void CreateShaderData();
    // The texture size from the display mode, then texture, geometry, cleared.
    void CreateSurface();
    void CreateGeometry();
    void ReleaseSurface();
    void Stamp(STAMP_TARGET& target, float x, float y) const;
    void EndStroke();

    RENDER::DRAW_ITEM DrawRequest;
    RENDER::DRAW_ITEM PickRequest;
};

} // namespace GAME
