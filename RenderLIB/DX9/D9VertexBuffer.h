// RENDER::D9_VERTEXBUFFER: a vertex buffer on a Direct3D 9 default-pool buffer, with its
// vertex format's stride and the non-indexed range drawing that the shader programs call.
#pragma once

#include <cstdint>
#include <vector>

#include "Render/RenderBuffers.h"
#include "Render/RenderInterface.h"
#include "RenderLIB/DX9/D9Buffer.h"

namespace RENDER {

class D9_VERTEXBUFFER : public VERTEXBUFFER, public D9_BUFFER<D9_VERTEXBUFFER, IDirect3DVertexBuffer9> {
public:
    // Makes the device buffer at once; without one, pVB stays null (CreateVertexBuffer stops
    // the program then). The stride is the format's from the vertex-format registry.
    D9_VERTEXBUFFER(D9RENDER* render, int32_t format, int32_t maxVertexCount, uint32_t access);
    // Unbinds stream 0 (whichever buffer is bound there), releases the device buffer and
    // leaves the renderer's registry.
    ~D9_VERTEXBUFFER() override;
    D9_VERTEXBUFFER(const D9_VERTEXBUFFER&) = delete;
    D9_VERTEXBUFFER& operator=(const D9_VERTEXBUFFER&) = delete;

    int32_t GetFormat() override { return nFormat; }
    int32_t GetMaxVertices() override { return nMaxVertexCount; }
    void* LockOverwriteNoFlush(int32_t start, int32_t count, int32_t) override;
    void* LockOverwrite(int32_t start, int32_t count, int32_t) override;
    void* LockNoOverwrite(int32_t start, int32_t count, int32_t) override;
    void* LockRead(int32_t start, int32_t count, int32_t) override;
    void Unlock() override;

    // Draws the ranges as stream 0 with the current shaders and vertex declaration; nothing
    // while the buffer has no device buffer. Begins the scene when it has not begun.
    void DrawRanges(const std::vector<PRIMITIVE_RANGE>& ranges);
    // Makes this buffer stream 0 through the renderer's cache (also for indexed draws).
    void BindAsStream0();
    // The capacity, under the name the code shared with index buffers uses.
    int32_t MaxCount() const { return nMaxVertexCount; }

    int32_t nFormat;                      // vertex-format id
    IDirect3DVertexBuffer9* pVB = nullptr;  // one reference; null without a device buffer
    int32_t nVertexSize;                  // stride in bytes, 12 to 255
    int32_t nMaxVertexCount;              // capacity in vertices, above 0

    static constexpr D9_BUFFER_TEXTS kTexts = {"pVB", "backup.size() == nMaxVertexCount*nVertexSize",
                                               "start+count<=nMaxVertexCount"};

private:
    friend class D9_BUFFER<D9_VERTEXBUFFER, IDirect3DVertexBuffer9>;
    IDirect3DVertexBuffer9*& DeviceBuffer() { return pVB; }
    int32_t ElementSize() const { return nVertexSize; }
    HRESULT NewDeviceBuffer(UINT bytes, DWORD usage, IDirect3DVertexBuffer9** created);
    void LogCreationFailure(uint64_t bytes, HRESULT result);
};

} // namespace RENDER
