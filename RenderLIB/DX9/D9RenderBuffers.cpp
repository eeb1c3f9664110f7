// Creation, registry and unloading of the vertex and index buffers.

#include "Core/NewBug/NewBug.h"
#include "RenderLIB/DX9/D9IndexBuffer.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9VertexBuffer.h"

namespace RENDER {

VERTEXBUFFER* D9RENDER::CreateVertexBuffer(const VB_DESC* desc)
{
    CORE_ASSERT(desc);
    D9_VERTEXBUFFER* buffer = new D9_VERTEXBUFFER(this, static_cast<int32_t>(desc->Format),
                                                  static_cast<int32_t>(desc->MaxVertices), desc->Access);
    if (!buffer->pVB) {
        delete buffer;
        FATAL("vertex buffer creation failed\n");
    }
    VertexBuffers.push_back(buffer);
    if (desc->ppLockTarget) {
        buffer->ppLockTarget = desc->ppLockTarget;
        *desc->ppLockTarget = buffer->LockOverwrite(0, buffer->nMaxVertexCount, 0);
    }
    return buffer;
}

INDEXBUFFER* D9RENDER::CreateIndexBuffer(const IB_DESC* desc)
{
    CORE_ASSERT(desc);
    D9_INDEXBUFFER* buffer =
        new D9_INDEXBUFFER(this, desc->IndexFormat, static_cast<int32_t>(desc->MaxIndices), desc->Access);
    if (!buffer->pIB) {
        delete buffer;
        FATAL("index buffer creation failed\n");
    }
    IndexBuffers.push_back(buffer);
    if (desc->ppLockTarget) {
        buffer->ppLockTarget = desc->ppLockTarget;
        *desc->ppLockTarget = buffer->LockOverwrite(0, buffer->nMaxIndexCount, 0);
    }
    return buffer;
}

// The caller's pointer is cleared, so that nothing is left pointing at the destroyed buffer.
void D9RENDER::UnloadVertexBuffer(VERTEXBUFFER*& buffer)
{
    if (buffer) {
        buffer->Unlock();
        delete buffer;  // leaves the registry as it goes
        buffer = nullptr;
    }
    CheckShutdown();
}

void D9RENDER::UnloadIndexBuffer(INDEXBUFFER*& buffer)
{
    if (buffer) {
        buffer->Unlock();
        delete buffer;
        buffer = nullptr;
    }
    CheckShutdown();
}

} // namespace RENDER
