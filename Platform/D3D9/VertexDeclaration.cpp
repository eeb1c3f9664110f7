/*
 * Builds a VertexDeclaration from a Direct3D 9 element list ended by D3DDECL_END. Create walks the
 * list once. It gives each element a GL component count, type and normalization through FormatOf,
 * and a vertex program slot from its usage and index. It refuses unknown types, streams above 15
 * and a slot named twice. The whole list, end element included, is kept for GetDeclaration, and
 * only elements with a slot become VertexAttribute records, each carrying its size in bytes from
 * ElementBytes.
 */
#include "Platform/D3D9/VertexDeclaration.h"

#include <string>

#include "Platform/D3D9/Semantics.h"

namespace D3D9 {
namespace {

// The three values OpenGL takes to describe one attribute's data; size is a component count or
// GL_BGRA.
struct ElementFormat {
  GLint size;
  GLenum type;
  GLboolean normalized;
};

UINT ElementBytes(const ElementFormat& format) {
  // GL_BGRA is not a count, so it means four components: D3DCOLOR gives 4 bytes, FLOAT3 gives 3 *
  // 4 = 12, SHORT2 gives 2 * 2 = 4.
  const UINT components = format.size == GL_BGRA ? 4 : static_cast<UINT>(format.size);
  switch (format.type) {
    case GL_FLOAT: return 4 * components;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT: return 2 * components;
    // Only byte types reach here, at one byte per component.
    default: return components;
  }
}

// False for the types OpenGL cannot read as Direct3D does (UDEC3, DEC3N).
bool FormatOf(BYTE type, ElementFormat* format) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1: *format = {1, GL_FLOAT, GL_FALSE}; return true;
    case D3DDECLTYPE_FLOAT2: *format = {2, GL_FLOAT, GL_FALSE}; return true;
    case D3DDECLTYPE_FLOAT3: *format = {3, GL_FLOAT, GL_FALSE}; return true;
    case D3DDECLTYPE_FLOAT4: *format = {4, GL_FLOAT, GL_FALSE}; return true;
    // A D3DCOLOR is the bytes B, G, R, A: OpenGL swizzles them with the GL_BGRA size.
    case D3DDECLTYPE_D3DCOLOR: *format = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE}; return true;
    case D3DDECLTYPE_UBYTE4: *format = {4, GL_UNSIGNED_BYTE, GL_FALSE}; return true;
    case D3DDECLTYPE_SHORT2: *format = {2, GL_SHORT, GL_FALSE}; return true;
    case D3DDECLTYPE_SHORT4: *format = {4, GL_SHORT, GL_FALSE}; return true;
    case D3DDECLTYPE_UBYTE4N: *format = {4, GL_UNSIGNED_BYTE, GL_TRUE}; return true;
    case D3DDECLTYPE_SHORT2N: *format = {2, GL_SHORT, GL_TRUE}; return true;
    case D3DDECLTYPE_SHORT4N: *format = {4, GL_SHORT, GL_TRUE}; return true;
    case D3DDECLTYPE_USHORT2N: *format = {2, GL_UNSIGNED_SHORT, GL_TRUE}; return true;
    case D3DDECLTYPE_USHORT4N: *format = {4, GL_UNSIGNED_SHORT, GL_TRUE}; return true;
    case D3DDECLTYPE_FLOAT16_2: *format = {2, GL_HALF_FLOAT, GL_FALSE}; return true;
    case D3DDECLTYPE_FLOAT16_4: *format = {4, GL_HALF_FLOAT, GL_FALSE}; return true;
    default: return false;
  }
}

}  // namespace

VertexDeclaration* VertexDeclaration::Create(Device* device, const D3DVERTEXELEMENT9* elements, std::string* error) {
  if (!elements) {
    *error = "no vertex elements";
    return nullptr;
  }
  std::vector<D3DVERTEXELEMENT9> list;
  std::vector<VertexAttribute> attributes;
  // The loop ends only at the end element or at an error.
  for (size_t i = 0;; ++i) {
    if (i >= MAXD3DDECLLENGTH) {
      *error = "vertex declaration without D3DDECL_END within 64 elements";
      return nullptr;
    }
    const D3DVERTEXELEMENT9& element = elements[i];
    // Pushed before the end test, so the kept list holds the end element that GetDeclaration
    // reports.
    list.push_back(element);
    // Stream 0xFF marks D3DDECL_END; it is tested before the type, so the end element's type is
    // never checked.
    if (element.Stream == 0xFF) break;
    ElementFormat format;
    if (!FormatOf(element.Type, &format)) {
      *error = "vertex element type " + std::to_string(element.Type) + " is not supported";
      return nullptr;
    }
    if (element.Stream >= 16) {
      *error = "vertex element stream above 15";
      return nullptr;
    }
    const int slot = AttributeSlot({element.Usage, element.UsageIndex});
    // Elements no vertex program can read (PSIZE, FOG, ...) are kept but fed to nothing.
    if (slot < 0) continue;
    // Two elements with the same usage and index would feed the same GL attribute, so the second
    // is refused.
    for (const VertexAttribute& other : attributes) {
      if (other.slot == static_cast<GLuint>(slot)) {
        *error = "vertex declaration names " + SemanticName({element.Usage, element.UsageIndex}) + " twice";
        return nullptr;
      }
    }
    attributes.push_back({element.Stream, element.Offset, static_cast<GLuint>(slot), format.size, format.type,
                          format.normalized, ElementBytes(format)});
  }
  return new VertexDeclaration(device, std::move(list), std::move(attributes));
}

VertexDeclaration::VertexDeclaration(Device* device, std::vector<D3DVERTEXELEMENT9> elements,
                                     std::vector<VertexAttribute> attributes)
    : DeviceChild<IDirect3DVertexDeclaration9>(device, Ownership::kHandedOut),
      elements_(std::move(elements)),
      attributes_(std::move(attributes)) {}

HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) {
  if (!pNumElements) return D3DERR_INVALIDCALL;
  *pNumElements = static_cast<UINT>(elements_.size());
  if (pElement)
    for (size_t i = 0; i < elements_.size(); ++i) pElement[i] = elements_[i];
  return D3D_OK;
}

}  // namespace D3D9
