/*
 * Supplies the index buffer's own pieces to the shared buffer code and draws indexed ranges. The
 * constructor derives the index size, marks the buffer unavailable and has CreateDeviceObject make
 * the device buffer through NewDeviceBuffer, logging with LogCreationFailure when that fails;
 * locks and unlocks go to the shared code.
 */
#include "RenderLIB/DX9/D9IndexBuffer.h"

#include "Core/NewBug/NewBug.h"
#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9Primitives.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9VertexBuffer.h"

namespace RENDER {

namespace {

int32_t IndexSizeOf(uint32_t indexFormat)
{
    switch (indexFormat) {
    case INDEX_FORMAT_16:
        return 2;
    case INDEX_FORMAT_32:
        return 4;
    default:
        CORE_ASSERT(0);
        return 0;
    }
}

} // namespace

D9_INDEXBUFFER::D9_INDEXBUFFER(D9RENDER* render, uint32_t indexFormat, int32_t maxIndexCount, uint32_t access)
    : D9_BUFFER(render, access),
      nIndexFormat(indexFormat),
      nIndexSize(IndexSizeOf(indexFormat)),
      nMaxIndexCount(maxIndexCount)
{
    CORE_ASSERT(nMaxIndexCount>0);
    // A count of 65536 or more is logged as an error, yet the buffer is still made.
    if (nMaxIndexCount >= 65536)
        LOG_ERROR("d9: attempt to create index buffer with MaxIndexCount= %d\n", nMaxIndexCount);
    bUnavailable = true;
    CreateDeviceObject();
}

D9_INDEXBUFFER::~D9_INDEXBUFFER()
{
    ReleaseStorage();
    pRender->IndexBuffers.remove(this);
}

void* D9_INDEXBUFFER::LockOverwrite(int32_t start, int32_t count, int32_t)
{
    return LockForOverwrite(start, count, "LockOverwrite");
}

void D9_INDEXBUFFER::Unlock() { UnlockBuffer(); }

void D9_INDEXBUFFER::DrawIndexedRanges(D9_VERTEXBUFFER* vertices, const std::vector<PRIMITIVE_RANGE>& ranges)
{
    // A vertex buffer without its device buffer would feed the draw nothing.
    if (bUnavailable || !pIB || vertices->bUnavailable || !vertices->pVB)
        return;
    pRender->BeginSceneIfNeeded();
    vertices->BindAsStream0();
    IDirect3DDevice9* device = pRender->pD3DDevice;
    device->SetIndices(pIB);
    // The draw declares the whole vertex capacity, base vertex 0 and minimum index 0, so any index
    // below nMaxVertexCount is in range.
    const UINT vertexCount = static_cast<UINT>(vertices->nMaxVertexCount);
    ForEachDrawnRange(ranges, [device, vertexCount](D3DPRIMITIVETYPE type, UINT first, UINT primitives) {
        device->DrawIndexedPrimitive(type, 0, 0, vertexCount, first, primitives);
    });
}

HRESULT D9_INDEXBUFFER::NewDeviceBuffer(UINT bytes, DWORD usage, IDirect3DIndexBuffer9** created)
{
    const D3DFORMAT format = nIndexSize == 4 ? D3DFMT_INDEX32 : D3DFMT_INDEX16;
    // A default-pool buffer does not survive a device reset, which is why the shared code releases
    // it and makes it again.
    return pRender->pD3DDevice->CreateIndexBuffer(bytes, usage, format, D3DPOOL_DEFAULT, created, nullptr);
}

void D9_INDEXBUFFER::LogCreationFailure(uint64_t bytes, HRESULT result)
{
    // 6000 16-bit indices make 12000 bytes, logged as 11.72 K.
    LOG_ERROR("d9: failed to create index buffer (%.2f K, max_indexes=%d ): %s\n", static_cast<double>(bytes) / 1024.0,
              nMaxIndexCount, ErrorName(result).c_str());
}

} // namespace RENDER
