/*
 * Keeps a list of slices and paints them on the CPU into a dynamic texture that the pie chart
 * item's materials show in place of their own diffuse texture. SetUp makes and binds the texture,
 * and AddPie only records a slice. BuildPiechart and ClearPiechart lock the texture, clear it
 * through the canvas and draw. Release must run before destruction for the texture to go back to
 * the renderer.
 */
#include "SlideNodesLIB/Nodes/Piechart.h"

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "Core/Geometry/Color.h"
#include "Render/OneFrame.h"
#include "Render/OwnerApplication.h"
#include "Render/RenderInterface.h"
#include "Render/RenderTexture.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"

namespace GAME {

PIECHART::~PIECHART() = default;

void PIECHART::SetUp(NODE_OWNER* owner, const std::vector<RENDER::SHADERDATA*>& materials)
{
    // A second SetUp, as for a copy, gives back the previous texture first.
    Release(owner);
    RENDER::TEXTURE_DESC desc;
    desc.Type = RENDER::TEXTURE_TYPE_2D;
    desc.Format = RENDER::TFMT_X8R8G8B8;
    desc.Width = desc.Height = PIECHART_CANVAS::SIZE;
    desc.Levels = 1;
    desc.Name = "piechart";
    owner->GetRenderInterface()->CreateDynamicTexture2D(pTexture.Holder(), desc);
    if (pTexture) {
        for (RENDER::SHADERDATA* material : materials) {
            if (material && material->pDiffuseFrame)
                material->pDiffuseFrame->SetTexture(pTexture.get());
        }
    }
    BuildPiechart();
}

void PIECHART::AddPie(float percent, float r, float g, float b)
{
    Slices.push_back({r, g, b, 1.0f, percent});
}

template <class DRAW> void PIECHART::Paint(DRAW&& draw)
{
    if (!pTexture)
        return;
    auto* pixels = static_cast<uint32_t*>(pTexture->Lock(0));
    if (!pixels)
        return;
    // The canvas points at the locked texels only between Lock and Unlock and is detached before
    // the unlock.
    Canvas.SetTarget(pixels);
    Canvas.Clear();
    draw();
    Canvas.SetTarget(nullptr);
    pTexture->Unlock(0);
}

void PIECHART::BuildPiechart()
{
    Paint([this] { DrawSlices(); });
}

void PIECHART::DrawSlices()
{
    auto colorOf = [](const PIECHART_SLICE& slice) { return PackColorARGB(FRGBA(slice.r, slice.g, slice.b, slice.a)); };
    if (Slices.empty())
        return;
    if (Slices.size() == 1) {
        Canvas.Circle(CENTER, CENTER, RADIUS, colorOf(Slices[0]));
        return;
    }
    float others = 0.0f;
    for (size_t i = 0; i + 1 < Slices.size(); ++i)
        others += Slices[i].Percent;
    // Example: percents 25, 25 and 40 become 25, 25 and 50, so the last slice ends at 360 degrees.
    // The stored slice is overwritten, which GetSlices then shows.
    Slices.back().Percent = 100.0f - others;
    float start = 0.0f;
    for (const PIECHART_SLICE& slice : Slices) {
        // Percent to degrees: 25 percent spans 90 degrees, so 25, 25 and 50 run 0 to 90, 90 to 180
        // and 180 to 360.
        float end = start + slice.Percent / 100.0f * 360.0f;
        if (end > 360.0f)
            end = 360.0f;
        Canvas.FilledPie(CENTER, CENTER, RADIUS, start, end, colorOf(slice));
        start = end;
    }
}

void PIECHART::ClearPiechart()
{
    Slices.clear();
    // The empty draw leaves only Paint's Clear, an all-zero image.
    Paint([] {});
}

void PIECHART::Release(NODE_OWNER* owner)
{
    REF_PTR<RENDER::TEXTURE> texture(pTexture.get());
    // The member is emptied before the give-back, so the local reference is the one passed on.
    pTexture.reset();
    RENDER::GiveBackTextureIfLast(owner, texture.Holder());
}

} // namespace GAME
