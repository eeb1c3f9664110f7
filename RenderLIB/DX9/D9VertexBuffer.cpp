/*
 * Puts a vertex-format stride on the shared D9_BUFFER code, which calls back through DeviceBuffer,
 * ElementSize, NewDeviceBuffer and LogCreationFailure for the parts that differ from index
 * buffers. The four lock calls go to the buffer's overwrite lock or device lock. DrawRanges binds
 * the buffer as stream 0 and issues one DrawPrimitive for each range that ForEachDrawnRange
 * yields.
 */
#include "RenderLIB/DX9/D9VertexBuffer.h"

#include "Core/NewBug/NewBug.h"
#include "Render/VertexFormats.h"
#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9Primitives.h"
#include "RenderLIB/DX9/D9Render.h"

namespace RENDER {

D9_VERTEXBUFFER::D9_VERTEXBUFFER(D9RENDER* render, int32_t format, int32_t maxVertexCount, uint32_t access)
    : D9_BUFFER(render, access),
      nFormat(format),
      nVertexSize(GetVertexStride(format)),
      nMaxVertexCount(maxVertexCount)
{
    CORE_ASSERT(nMaxVertexCount>0);
    CORE_ASSERT(nVertexSize>=12);
    // Some old adapters draw no more than 65535 vertices; the buffer is made all the same.
    if (nMaxVertexCount >= 65536)
        LOG_ERROR("d9: attempt to create vertex buffer with MaxVertexCount= %d\n", nMaxVertexCount);
    CORE_ASSERT(nVertexSize<=255);
    bUnavailable = true;
    CreateDeviceObject();
}

D9_VERTEXBUFFER::~D9_VERTEXBUFFER()
{
    // Stream 0 may still name this buffer, and the cache would keep it past its life.
    pRender->SetStreamSourceCached(0, nullptr, 0);
    ReleaseStorage();
    pRender->VertexBuffers.remove(this);
}

// The trailing argument is ignored, and this call behaves the same as LockOverwrite.
void* D9_VERTEXBUFFER::LockOverwriteNoFlush(int32_t start, int32_t count, int32_t)
{
    return LockForOverwrite(start, count, "LockOverwriteNoFlush");
}

void* D9_VERTEXBUFFER::LockOverwrite(int32_t start, int32_t count, int32_t)
{
    return LockForOverwrite(start, count, "LockOverwrite");
}

void* D9_VERTEXBUFFER::LockNoOverwrite(int32_t start, int32_t count, int32_t)
{
    return LockDevice(start, count, D3DLOCK_NOOVERWRITE, "LockNoOverwrite");
}

void* D9_VERTEXBUFFER::LockRead(int32_t start, int32_t count, int32_t)
{
    return LockDevice(start, count, D3DLOCK_READONLY, "LockRead");
}

void D9_VERTEXBUFFER::Unlock() { UnlockBuffer(); }

void D9_VERTEXBUFFER::BindAsStream0()
{
    pRender->SetStreamSourceCached(0, pVB, static_cast<UINT>(nVertexSize));
}

void D9_VERTEXBUFFER::DrawRanges(const std::vector<PRIMITIVE_RANGE>& ranges)
{
    if (bUnavailable || !pVB)
        return;
    // The scene is begun before binding and drawing, because Direct3D 9 draw calls must fall
    // between BeginScene and EndScene.
    pRender->BeginSceneIfNeeded();
    BindAsStream0();
    IDirect3DDevice9* device = pRender->pD3DDevice;
    ForEachDrawnRange(ranges, [device](D3DPRIMITIVETYPE type, UINT first, UINT primitives) {
        device->DrawPrimitive(type, first, primitives);
    });
}

// Default-pool buffers are lost on a device reset, so they have to be made again afterwards.
HRESULT D9_VERTEXBUFFER::NewDeviceBuffer(UINT bytes, DWORD usage, IDirect3DVertexBuffer9** created)
{
    // No FVF code: the layout comes from the format's vertex declaration.
    return pRender->pD3DDevice->CreateVertexBuffer(bytes, usage, 0, D3DPOOL_DEFAULT, created, nullptr);
}

void D9_VERTEXBUFFER::LogCreationFailure(uint64_t bytes, HRESULT result)
{
    // Sizes are printed in kilobytes: 65536 vertices of 32 bytes make 2097152 bytes, shown as
    // 2048.00 K.
    LOG_ERROR("d9: failed to create vertex buffer (%.2f K, max_vertices=%d, vertex_size=%d bytes): %s\n",
              static_cast<double>(bytes) / 1024.0, nMaxVertexCount, nVertexSize, ErrorName(result).c_str());
}

} // namespace RENDER
