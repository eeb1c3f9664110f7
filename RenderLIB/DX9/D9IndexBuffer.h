// RENDER::D9_INDEXBUFFER: an index buffer of 16- or 32-bit indices on a Direct3D 9
// default-pool buffer, with the indexed range drawing that the shader programs call.
#pragma once

#include <cstdint>
#include <vector>

#include "Render/RenderBuffers.h"
#include "Render/RenderInterface.h"
#include "RenderLIB/DX9/D9Buffer.h"

namespace RENDER {

class D9_VERTEXBUFFER;

class D9_INDEXBUFFER : public INDEXBUFFER, public D9_BUFFER<D9_INDEXBUFFER, IDirect3DIndexBuffer9> {
public:
    // Makes the device buffer at once; without one, pIB stays null (CreateIndexBuffer stops
    // the program then). indexFormat is an INDEX_FORMAT.
    D9_INDEXBUFFER(D9RENDER* render, uint32_t indexFormat, int32_t maxIndexCount, uint32_t access);
    // Releases the device buffer and leaves the renderer's registry.
    ~D9_INDEXBUFFER() override;
    D9_INDEXBUFFER(const D9_INDEXBUFFER&) = delete;
    D9_INDEXBUFFER& operator=(const D9_INDEXBUFFER&) = delete;

    int32_t GetMaxIndices() override { return nMaxIndexCount; }
    void* LockOverwrite(int32_t start, int32_t count, int32_t) override;
    void Unlock() override;

    // Draws the ranges of this buffer's indices over the vertex buffer (stream 0) with the
    // current shaders and vertex declaration; nothing while either buffer has no device
    // buffer. Begins the scene when it has not begun.
    void DrawIndexedRanges(D9_VERTEXBUFFER* vertices, const std::vector<PRIMITIVE_RANGE>& ranges);
    // The capacity, under the name the code shared with vertex buffers uses.
    int32_t MaxCount() const { return nMaxIndexCount; }

    uint32_t nIndexFormat;                 // INDEX_FORMAT
    IDirect3DIndexBuffer9* pIB = nullptr;  // one reference; null without a device buffer
    int32_t nIndexSize;                    // 2 or 4
    int32_t nMaxIndexCount;                // capacity in indices, above 0

    static constexpr D9_BUFFER_TEXTS kTexts = {"pIB", "backup.size() == nMaxIndexCount*nIndexSize",
                                               "start+count<=nMaxIndexCount"};

private:
    friend class D9_BUFFER<D9_INDEXBUFFER, IDirect3DIndexBuffer9>;
    IDirect3DIndexBuffer9*& DeviceBuffer() { return pIB; }
    int32_t ElementSize() const { return nIndexSize; }
    HRESULT NewDeviceBuffer(UINT bytes, DWORD usage, IDirect3DIndexBuffer9** created);
    void LogCreationFailure(uint64_t bytes, HRESULT result);
};

} // namespace RENDER
