/*
 * Copies the first four vertices of a vertex buffer, each as many bytes as its format's stride,
 * into BUFFER_VERTEX records between a read lock and its unlock.
 */
#include "support/ReadQuad.h"

#include <cstring>

#include "Render/RenderBuffers.h"
#include "Render/VertexFormats.h"

namespace TESTS {

std::vector<BUFFER_VERTEX> ReadQuad(RENDER::VERTEXBUFFER* buffer)
{
    const int32_t stride = RENDER::GetVertexStride(buffer->GetFormat());
    const auto* bytes = static_cast<const uint8_t*>(buffer->LockRead(0, 4, 0));
    std::vector<BUFFER_VERTEX> quad(4);
    for (size_t i = 0; i < quad.size(); ++i)
        std::memcpy(&quad[i], bytes + i * stride, static_cast<size_t>(stride));
    buffer->Unlock();
    return quad;
}

} // namespace TESTS
