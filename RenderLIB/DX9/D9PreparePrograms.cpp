// Compiling the programs of the items' quads before the first frame that shows them.
//
// Every program is otherwise compiled, linked and made ready by the driver at its first draw,
// and a slide's first frame then waits for all of them at once. The player calls
// PrepareHudPrograms during its loading frames: each combination the items make (screen or
// local space, tinted or pick colour, with or without their main texture and mask) is compiled
// and drawn once with the items' usual states, as a quad of no area, so nothing reaches the
// picture. Tests and tools that never call it pay nothing.

#include <algorithm>
#include <vector>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "Render/ShaderData.h"
#include "Render/VertexFormats.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9Shader.h"

namespace RENDER {
namespace {

// The modes of the HUD blocks: tinted in screen space, tinted in local space, pick colour in
// local space, pick colour in screen space.
constexpr int32_t kHudModes[] = {0, 1, 4, 5};

// The vertex format of the items' quads (position, colour, two texture coordinate pairs).
constexpr int32_t kQuadFormat = 28;

} // namespace

void D9RENDER::PrepareHudPrograms()
{
    if (!pD3DDevice)
        return;
    TEXTURE* texture = nullptr;
    TEXTURE_DESC desc;
    desc.Format = TFMT_A8R8G8B8;
    desc.Width = desc.Height = 1;
    desc.Levels = 1;
    desc.Name = "prepare";
    CreateTexture(texture, desc);
    VB_DESC quadDesc;
    quadDesc.Format = kQuadFormat;
    quadDesc.MaxVertices = 4;
    quadDesc.Access = RAT_WRITEONCE;
    VERTEXBUFFER* quad = CreateVertexBuffer(&quadDesc);
    // All four corners on one point: the draws cover no pixel.
    void* vertices = quad->LockOverwrite(0, 4, 0);
    std::fill_n(static_cast<uint8_t*>(vertices), 4 * static_cast<size_t>(GetVertexFormat(kQuadFormat).Stride), uint8_t(0));
    quad->Unlock();

    const bool persisting = bPersistingDisplay;
    const GEOMETRY::MATRIX* transform = pCurrentTransform;
    for (int32_t mode : kHudModes) {
        for (int textures = 0; textures < 4; ++textures) {
            SHADERDATA_HUD* block = TakeRef(new SHADERDATA_HUD());
            block->Mode = mode;
            block->pMainTexture = textures & 1 ? texture : nullptr;
            block->pMaskTexture = textures & 2 ? texture : nullptr;
            block->BuildDefines();
            const DRAW_ITEM item(block, &GEOMETRY::MATRIX::Identity, quad, {{PRIM_TRIANGLESTRIP, 0, 4}}, nullptr,
                                 nullptr);
            Draw(&item);
            ReleaseRef(block);
        }
    }
    bPersistingDisplay = persisting;
    pCurrentTransform = transform;
    UnloadVertexBuffer(quad);
    UnloadTexture(texture);
}

} // namespace RENDER
