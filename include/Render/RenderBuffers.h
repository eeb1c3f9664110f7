// RENDER::VERTEXBUFFER and RENDER::INDEXBUFFER: the geometry buffers as every caller sees them.
// They come from CreateVertexBuffer / CreateIndexBuffer of the render interface, belong to the
// renderer until UnloadVertexBuffer / UnloadIndexBuffer, and are filled through locks:
//
//   RENDER::VB_DESC desc;
//   desc.Format = 25;                  // vertex-format id (Render/VertexFormats.h)
//   desc.MaxVertices = 300;
//   desc.Access = RENDER::RAT_WRITEONCE;
//   RENDER::VERTEXBUFFER* vb = render->CreateVertexBuffer(&desc);
//   void* vertices = vb->LockOverwrite(0, vb->GetMaxVertices(), 0);
//   ... write the vertices ...
//   vb->Unlock();
//   render->UnloadVertexBuffer(vb);    // vb is null afterwards
//
// Locks take the first vertex (index) and a count; the third argument is not read (pass 0).
// A range that runs past the buffer stops the program. Locks nest: every lock needs its Unlock.
#pragma once

#include <cstdint>

namespace RENDER {

// How a buffer is used, and what becomes of its contents when the device is reset.
enum RENDER_ACCESS_TYPE : uint32_t {
    // Written now and then, drawn often: the renderer keeps a system-memory copy that is
    // uploaded whole at each Unlock and written back after a device reset.
    RAT_WRITEONCE = 0,
    // Rewritten often (discard locks); its contents are lost at a device reset and its owner
    // refills it.
    RAT_DYNAMIC = 1,
    // As RAT_DYNAMIC, and LockRead may read it back.
    RAT_DYNAMIC_READ = 3,
};

// The index format of an IB_DESC.
enum INDEX_FORMAT : uint32_t {
    INDEX_FORMAT_16 = 1,  // 2 bytes per index
    INDEX_FORMAT_32 = 2,  // 4 bytes per index
};

class VERTEXBUFFER {
public:
    // The vertex-format id the buffer was created with.
    virtual int32_t GetFormat() = 0;
    virtual int32_t GetMaxVertices() = 0;
    // As LockOverwrite; only the word in its failure message differs.
    virtual void* LockOverwriteNoFlush(int32_t start, int32_t count, int32_t) = 0;
    // For writing: what the range held before is not kept for dynamic buffers.
    virtual void* LockOverwrite(int32_t start, int32_t count, int32_t) = 0;
    // For writing vertices that no draw of this frame uses yet.
    virtual void* LockNoOverwrite(int32_t start, int32_t count, int32_t) = 0;
    // For reading (RAT_DYNAMIC_READ buffers).
    virtual void* LockRead(int32_t start, int32_t count, int32_t) = 0;
    // Closes one lock; nothing happens when none is open.
    virtual void Unlock() = 0;
    virtual ~VERTEXBUFFER() = default;
};

class INDEXBUFFER {
public:
    virtual int32_t GetMaxIndices() = 0;
    virtual void* LockOverwrite(int32_t start, int32_t count, int32_t) = 0;
    virtual void Unlock() = 0;
    virtual ~INDEXBUFFER() = default;
};

} // namespace RENDER
