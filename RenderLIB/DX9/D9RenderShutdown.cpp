// Shutting the renderer down: what it made for itself goes, and whatever callers have not
// given back is reported. The renderer is finished once the last registered resource is
// unloaded, which may be after Deinitialize; the device stays until the renderer is deleted.

#include <list>

#include "Core/NewBug/NewBug.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9Texture.h"

namespace RENDER {

namespace {

// A default texture leaves the registry, so that a holder elsewhere does not keep it counted
// as not unloaded, and the renderer gives its own reference back.
void ReleaseDefaultTexture(D9_RESOURCE_LIST<D9_TEXTURE>& registry, TEXTURE2D*& texture)
{
    D9_TEXTURE* tex = dynamic_cast<D9_TEXTURE*>(texture);
    CORE_ASSERT(!texture || tex);
    registry.remove(tex);
    ReleaseRef(texture);
}

} // namespace

void D9RENDER::Deinitialize()
{
    Flush();
    State = RENDER_STATE_SHUTTING_DOWN;
    ReleaseDefaultTexture(Textures, pWhiteTexture.Holder());
    ReleaseDefaultTexture(Textures, pBlackTexture.Holder());
    ReleaseVertexDeclarations();
    DeleteShaderObjects();
    ReleaseShaderPrograms();
    ReportUnloaded();
    CheckShutdown();
}

void D9RENDER::ReportUnloaded()
{
    if (!VertexBuffers.empty())
        LOG_INFO("RENDER: Not unloaded vertex buffers: %d\n", static_cast<int>(VertexBuffers.size()));
    if (!IndexBuffers.empty())
        LOG_INFO("RENDER: Not unloaded index buffers: %d\n", static_cast<int>(IndexBuffers.size()));
    if (!DepthStencilBuffers.empty())
        LOG_INFO("RENDER: Not unloaded depth stencil: %d\n", static_cast<int>(DepthStencilBuffers.size()));
    if (!OffscreenBuffers.empty())
        LOG_INFO("RENDER: Not unloaded Offscreen Buffers: %d\n", static_cast<int>(OffscreenBuffers.size()));
    if (!RenderTargets.empty())
        LOG_INFO("RENDER: Not unloaded Render Targets: %d\n", static_cast<int>(RenderTargets.size()));
    if (!Textures.empty()) {
        LOG_INFO("RENDER: Not unloaded textures: %d\n", static_cast<int>(Textures.size()));
        for (const D9_TEXTURE* texture : Textures)
            LOG_INFO("    Texture purpouse: %s\n", texture->Name.c_str());
    }
}

} // namespace RENDER
