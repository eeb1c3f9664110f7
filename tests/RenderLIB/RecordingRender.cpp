/*
 * Keeps each Submit as its matrix plus, for every material mesh, its pointer, reference count and
 * light set at that moment, and logs returned buffers while nulling the caller's pointer. Fake
 * buffers shift the id left by four bits, so id 1 becomes address 16 and id 0 is null.
 */
#include "RecordingRender.h"

namespace TESTS {

void RECORDING_RENDER::Submit(const RENDER::DRAW_LIST* list)
{
    SUBMISSION submission;
    submission.pMatrix = list->pMatrix;
    for (RENDER::MATMESH* mesh : list->Meshes)
        submission.Meshes.push_back(SUBMITTED_MESH{mesh, mesh->GetRefs(), mesh->Lights});
    Submissions.push_back(submission);
}

void RECORDING_RENDER::UnloadVertexBuffer(RENDER::VERTEXBUFFER*& buffer)
{
    UnloadedVertexBuffers.push_back(buffer);
    // Nulled as a real unload would do, so the object under test sees its buffer gone.
    buffer = nullptr;
}

void RECORDING_RENDER::UnloadIndexBuffer(RENDER::INDEXBUFFER*& buffer)
{
    UnloadedIndexBuffers.push_back(buffer);
    buffer = nullptr;
}

RENDER::VERTEXBUFFER* FakeVertexBuffer(uintptr_t id) { return reinterpret_cast<RENDER::VERTEXBUFFER*>(id << 4); }

RENDER::INDEXBUFFER* FakeIndexBuffer(uintptr_t id) { return reinterpret_cast<RENDER::INDEXBUFFER*>(id << 4); }

} // namespace TESTS
