#pragma once
// IDirect3DVertexDeclaration9: the elements as given, and for each the GL vertex attribute
// (by usage and index, the slot the compiled vertex program reads) and its GL format.

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "Platform/D3D9/DeviceChild.h"

namespace D3D9 {

struct VertexAttribute {
  WORD stream;
  WORD offset;
  GLuint slot;
  GLint size;  // components, or GL_BGRA for D3DCOLOR
  GLenum type;
  GLboolean normalized;
  UINT bytes;  // size of the element in the vertex
};

class VertexDeclaration final : public DeviceChild<IDirect3DVertexDeclaration9> {
 public:
  // Null with the reason in error for an element list the device cannot feed.
  static VertexDeclaration* Create(Device* device, const D3DVERTEXELEMENT9* elements, std::string* error);

  HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) override;

  const std::vector<VertexAttribute>& attributes() const { return attributes_; }

 private:
  VertexDeclaration(Device* device, std::vector<D3DVERTEXELEMENT9> elements, std::vector<VertexAttribute> attributes);

  std::vector<D3DVERTEXELEMENT9> elements_;  // the END element included
  std::vector<VertexAttribute> attributes_;
};

inline VertexDeclaration* AsVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  return static_cast<VertexDeclaration*>(declaration);
}

}  // namespace D3D9
