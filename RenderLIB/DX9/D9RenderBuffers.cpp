// Creation, registry and unloading of the vertex and index buffers.

#include <list>

#include "Core/NewBug/NewBug.h"
#include "RenderLIB/DX9/D9IndexBuffer.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9VertexBuffer.h"

namespace RENDER {

namespace {

// A new buffer joins the registry, and the owner's lock target, when it gives one, receives a
// lock of the whole buffer. A buffer without its device buffer is not handed out: the program
// stops with `failure`.
template <class BUFFER>
BUFFER* HandOutBuffer(BUFFER* buffer, bool made, D9_RESOURCE_LIST<BUFFER>& registry, void** lockTarget, const char* failure)
{
    if (!made) {
        delete buffer;
        FATAL("%s", failure);
    }
    registry.push_back(buffer);
    if (lockTarget) {
        buffer->ppLockTarget = lockTarget;
        *lockTarget = buffer->LockOverwrite(0, buffer->MaxCount(), 0);
    }
    return buffer;
}

// The caller's pointer is cleared, so that nothing is left pointing at the destroyed buffer.
template <class BUFFER>
void Unload(BUFFER*& buffer)
{
    if (!buffer)
        return;
    buffer->Unlock();
    delete buffer;  // leaves the registry as it goes
    buffer = nullptr;
}

} // namespace

VERTEXBUFFER* D9RENDER::CreateVertexBuffer(const VB_DESC* desc)
{
    CORE_ASSERT(desc);
    auto* buffer = new D9_VERTEXBUFFER(this, static_cast<int32_t>(desc->Format),
                                       static_cast<int32_t>(desc->MaxVertices), desc->Access);
    return HandOutBuffer(buffer, buffer->pVB != nullptr, VertexBuffers, desc->ppLockTarget,
                         "vertex buffer creation failed\n");
}

INDEXBUFFER* D9RENDER::CreateIndexBuffer(const IB_DESC* desc)
{
    CORE_ASSERT(desc);
    auto* buffer = new D9_INDEXBUFFER(this, desc->IndexFormat, static_cast<int32_t>(desc->MaxIndices), desc->Access);
    return HandOutBuffer(buffer, buffer->pIB != nullptr, IndexBuffers, desc->ppLockTarget,
                         "index buffer creation failed\n");
}

void D9RENDER::UnloadVertexBuffer(VERTEXBUFFER*& buffer)
{
    ForgetRelocks(buffer);
    Unload(buffer);
    CheckShutdown();
}

void D9RENDER::UnloadIndexBuffer(INDEXBUFFER*& buffer)
{
    Unload(buffer);
    CheckShutdown();
}

} // namespace RENDER
