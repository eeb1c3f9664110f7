// Vertex declarations, streams, indices and the draw calls.

#include "Platform/D3D9/Buffer.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GLTranslate.h"
#include "Platform/D3D9/VertexDeclaration.h"

namespace D3D9 {

// A null ppDecl is refused before anything is created; otherwise Create returns null on failure
// and fills error, which becomes part of the refusal message.
HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                        IDirect3DVertexDeclaration9** ppDecl) {
  if (!ppDecl) return D3DERR_INVALIDCALL;
  std::string error;
  *ppDecl = VertexDeclaration::Create(this, pVertexElements, &error);
  return *ppDecl ? D3D_OK : Refuse("CreateVertexDeclaration: " + error);
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) {
  VertexDeclaration* declaration = AsVertexDeclaration(pDecl);
  // A null declaration is accepted and unbinds the current one; only a non-null declaration made
  // by another device is refused.
  if (declaration && declaration->device() != this) return Refuse("SetVertexDeclaration: of another device");
  CountStateCall(declaration != state_.declaration);
  // The vertex input is marked dirty only on a real change, so ApplyVertexInput re-points the GL
  // attributes only when the declaration differs.
  if (declaration != state_.declaration) dirty_ |= kDirtyVertexInput;
  Rebind(state_.declaration, declaration);
  return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) {
  return HandOut<IDirect3DVertexDeclaration9>(state_.declaration, ppDecl);
}

HRESULT Device::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                UINT Stride) {
  // The stream number is checked against kMaxStreams before it indexes state_.streams.
  if (StreamNumber >= kMaxStreams) return Refuse("SetStreamSource: stream above 15");
  VertexBuffer* buffer = AsVertexBuffer(pStreamData);
  if (buffer && buffer->device() != this) return Refuse("SetStreamSource: a buffer of another device");
  StreamSource& stream = state_.streams[StreamNumber];
  // A call that repeats the bound buffer, offset and stride changes nothing, so the vertex input
  // stays clean and CountStateCall is told so.
  const bool same = stream.buffer == buffer && stream.offset == OffsetInBytes && stream.stride == Stride;
  CountStateCall(!same);
  if (same) return D3D_OK;
  Rebind(stream.buffer, buffer);
  stream.offset = OffsetInBytes;
  stream.stride = Stride;
  dirty_ |= kDirtyVertexInput;
  return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                                UINT* pStride) {
  if (StreamNumber >= kMaxStreams || !ppStreamData || !pOffsetInBytes || !pStride) return D3DERR_INVALIDCALL;
  const StreamSource& stream = state_.streams[StreamNumber];
  HandOut<IDirect3DVertexBuffer9>(stream.buffer, ppStreamData);
  *pOffsetInBytes = stream.offset;
  *pStride = stream.stride;
  return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* pIndexData) {
  IndexBuffer* buffer = AsIndexBuffer(pIndexData);
  if (buffer && buffer->device() != this) return Refuse("SetIndices: a buffer of another device");
  // No dirty flag is set here because DrawIndexedPrimitive binds the element buffer again on every
  // call.
  Rebind(state_.indices, buffer);
  return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** ppIndexData) {
  return HandOut<IDirect3DIndexBuffer9>(state_.indices, ppIndexData);
}

// Checks that the last vertex's element ends inside its buffer. Example: offset 64, element at 12
// of 8 bytes, stride 32, firstVertex 2, count 3 gives end 64+12+4*32+8 = 212, so the buffer needs
// at least 212 bytes. The early return for zero also keeps firstVertex+vertexCount-1 from
// wrapping. The caller must have checked that a declaration is set, as PrepareDraw does.
bool Device::StreamsHold(uint64_t firstVertex, uint64_t vertexCount) {
  if (vertexCount == 0) return true;
  for (const VertexAttribute& attribute : state_.declaration->attributes()) {
    // The user-pointer path applies only to stream 0, and only while DrawPrimitiveUP has set
    // userPointerStride_.
    const bool user = attribute.stream == 0 && userPointerStride_;
    const StreamSource& stream = state_.streams[attribute.stream];
    if (!user && !stream.buffer) continue;  // an unfed input reads (0, 0, 0, 1)
    const uint64_t stride = user ? userPointerStride_ : stream.stride;
    // For user data the length is exactly what DrawPrimitiveUP uploads, n*stride, so the test
    // fails only when an element's offset plus size exceeds the stride. Example: stride 16,
    // element at 12 of 8 bytes gives 16n+4 > 16n.
    const uint64_t length = user ? (firstVertex + vertexCount) * stride : stream.buffer->storage().length();
    const uint64_t end = (user ? 0 : stream.offset) + attribute.offset + (firstVertex + vertexCount - 1) * stride +
                         attribute.bytes;
    if (end > length) return false;
  }
  return true;
}

void Device::ApplyVertexInput() {
  if (!(dirty_ & kDirtyVertexInput)) return;
  uint32_t fed = 0;
  for (const VertexAttribute& attribute : state_.declaration->attributes()) {
    const bool user = attribute.stream == 0 && userPointerStride_;
    const StreamSource& stream = state_.streams[attribute.stream];
    if (!user && !stream.buffer) continue;
    // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at the time of the call,
    // so the bind must come first; the offset is a byte offset into that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, user ? userPointerBuffer_ : stream.buffer->storage().glBuffer());
    const uintptr_t offset = (user ? 0 : stream.offset) + attribute.offset;
    glVertexAttribPointer(attribute.slot, attribute.size, attribute.type, attribute.normalized,
                          static_cast<GLsizei>(user ? userPointerStride_ : stream.stride),
                          reinterpret_cast<const void*>(offset));
    glEnableVertexAttribArray(attribute.slot);
    fed |= 1u << attribute.slot;
  }
  // Every slot this declaration does not feed is disabled, so none keeps reading a buffer pointed
  // at by an earlier declaration.
  for (GLuint slot = 0; slot < 16; ++slot)
    if (!(fed & (1u << slot))) glDisableVertexAttribArray(slot);
  dirty_ &= ~kDirtyVertexInput;
}

// The context is made current before any GL call. The declaration is checked before
// ApplyVertexInput, which dereferences it.
bool Device::PrepareDraw() {
  MakeCurrent();
  if (!ApplyFramebuffer()) {
    Refuse("draw: the render targets do not form a complete framebuffer");
    return false;
  }
  if (!state_.declaration) {
    Refuse("draw: no vertex declaration is set");
    return false;
  }
  if (!ApplyProgram()) return false;
  ApplyViewport();
  ApplyRenderStates();
  ApplyTextures();
  ApplyVertexInput();
  return true;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) {
  GLenum mode;
  UINT vertices;
  if (PrimitiveCount == 0 || !GlPrimitive(PrimitiveType, PrimitiveCount, &mode, &vertices))
    return Refuse("DrawPrimitive: no primitives or an unknown primitive type");
  if (!PrepareDraw()) return D3DERR_INVALIDCALL;
  // The bounds check runs after PrepareDraw because it reads the declaration that PrepareDraw has
  // verified is set.
  if (!StreamsHold(StartVertex, vertices)) return Refuse("DrawPrimitive: the vertices run past a vertex buffer");
  glDrawArrays(mode, static_cast<GLint>(StartVertex), static_cast<GLsizei>(vertices));
  return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                                     UINT NumVertices, UINT startIndex, UINT primCount) {
  GLenum mode;
  UINT indices;
  if (primCount == 0 || !GlPrimitive(PrimitiveType, primCount, &mode, &indices))
    return Refuse("DrawIndexedPrimitive: no primitives or an unknown primitive type");
  IndexBuffer* indexBuffer = state_.indices;
  if (!indexBuffer) return Refuse("DrawIndexedPrimitive: no index buffer is set");
  const uint64_t indexSize = indexBuffer->IndexSize();
  // The sum is taken in 64 bits so a large startIndex cannot wrap. Example: startIndex 10, 6
  // indices of 2 bytes need 32 bytes.
  if ((static_cast<uint64_t>(startIndex) + indices) * indexSize > indexBuffer->storage().length())
    return Refuse("DrawIndexedPrimitive: the indices run past the index buffer");
  // The base and minimum are added in 64 bits, so a negative base that outweighs the minimum is
  // caught. Example: base -5 with minimum 3 gives -2, which is refused.
  const int64_t firstVertex = static_cast<int64_t>(BaseVertexIndex) + MinVertexIndex;
  if (firstVertex < 0) return Refuse("DrawIndexedPrimitive: the vertex range starts below 0");
  if (!PrepareDraw()) return D3DERR_INVALIDCALL;
  // Only the declared range of NumVertices vertices from firstVertex is checked; the index values
  // themselves are not read.
  if (!StreamsHold(static_cast<uint64_t>(firstVertex), NumVertices))
    return Refuse("DrawIndexedPrimitive: the vertex range runs past a vertex buffer");
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer->storage().glBuffer());
  // The index offset is passed in bytes, and BaseVertexIndex is added by GL to every fetched
  // index. A 4-byte size selects 32-bit indices; any other size is read as 16-bit.
  glDrawElementsBaseVertex(mode, static_cast<GLsizei>(indices), indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex * indexSize)),
                           BaseVertexIndex);
  return D3D_OK;
}

// The vertices are copied into a buffer of the device; afterwards stream 0 is unset, as
// Direct3D 9 leaves it.
HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount, const void* pVertexStreamZeroData,
                                UINT VertexStreamZeroStride) {
  GLenum mode;
  UINT vertices;
  if (!pVertexStreamZeroData || VertexStreamZeroStride == 0 || PrimitiveCount == 0 ||
      !GlPrimitive(PrimitiveType, PrimitiveCount, &mode, &vertices))
    return Refuse("DrawPrimitiveUP: no vertices, no stride or an unknown primitive type");
  // Stream 0 is released and cleared before drawing, and the nonzero stride switches StreamsHold
  // and ApplyVertexInput to the user-pointer buffer.
  Rebind<VertexBuffer>(state_.streams[0].buffer, nullptr);
  state_.streams[0] = StreamSource{};
  userPointerStride_ = VertexStreamZeroStride;
  dirty_ |= kDirtyVertexInput;
  HRESULT result = D3D_OK;
  // Failures only set result, so the clean-up at the end runs on every path.
  if (!PrepareDraw()) {
    result = D3DERR_INVALIDCALL;
  } else if (!StreamsHold(0, vertices)) {
    result = Refuse("DrawPrimitiveUP: a vertex element lies past the stride");
  } else {
    glBindBuffer(GL_ARRAY_BUFFER, userPointerBuffer_);
    // The upload is vertices*stride bytes, computed in 64 bits, which is the same length
    // StreamsHold assumed.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(static_cast<uint64_t>(vertices) * VertexStreamZeroStride),
                 pVertexStreamZeroData, GL_STREAM_DRAW);
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices));
  }
  // Clearing the stride and marking the input dirty makes the next draw re-point any attribute
  // still aimed at the user-pointer buffer.
  userPointerStride_ = 0;
  dirty_ |= kDirtyVertexInput;
  return result;
}

}  // namespace D3D9
