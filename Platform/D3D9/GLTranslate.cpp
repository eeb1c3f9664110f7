/*
 * Translates Direct3D 9 enumerations and colours into their OpenGL equivalents. Each mapping is a
 * stateless switch, so the functions may be called in any order; a value without a case falls back
 * to a default (GL_ONE, GL_FUNC_ADD, GL_ALWAYS, GL_KEEP, GL_REPEAT) rather than failing. Only
 * GlPrimitive reports failure, for unknown primitive types and vertex counts too large for OpenGL.
 */
#include "Platform/D3D9/GLTranslate.h"

namespace D3D9 {

// D3DCOLOR packs A, R, G, B from the high byte down; the result is reordered to R, G, B, A in
// 0..1. Example: 0x80FF0000 gives {1, 0, 0, 128 / 255}.
std::array<GLfloat, 4> GlColor(D3DCOLOR color) {
  return {((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
          ((color >> 24) & 0xFF) / 255.0f};
}

GLenum GlBlendFactor(DWORD blend) {
  switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
  }
}

GLenum GlBlendOp(DWORD op) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

GLenum GlCompareFunc(DWORD func) {
  switch (func) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

GLenum GlStencilOp(DWORD op) {
  switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    // Direct3D's saturating operations clamp, as GL_INCR and GL_DECR do; its plain INCR and DECR
    // wrap, which are OpenGL's _WRAP variants.
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
  }
}

GLint GlAddressMode(DWORD address) {
  switch (address) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
  }
}

// Only D3DTEXF_POINT gives nearest; every other value samples linearly.
GLint GlMagFilter(DWORD magFilter) { return magFilter == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR; }

// Direct3D filters minification and mip levels separately; OpenGL in one value.
// Anisotropic and the other filters sample linearly here.
GLint GlMinFilter(DWORD minFilter, DWORD mipFilter) {
  // D3DTEXF_NONE as the minification filter counts as point. Example: LINEAR with mip filter POINT
  // gives GL_LINEAR_MIPMAP_NEAREST, and mip filter NONE leaves mip levels unused.
  const bool pointMin = minFilter == D3DTEXF_POINT || minFilter == D3DTEXF_NONE;
  switch (mipFilter) {
    case D3DTEXF_NONE: return pointMin ? GL_NEAREST : GL_LINEAR;
    case D3DTEXF_POINT: return pointMin ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
    default: return pointMin ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
  }
}

bool GlPrimitive(D3DPRIMITIVETYPE type, UINT primitiveCount, GLenum* mode, UINT* vertexCount) {
  // The count is widened to 64 bits so that count * 3 cannot wrap: 0xFFFFFFFF triangles need about
  // 12.9 billion vertices.
  const uint64_t count = primitiveCount;
  uint64_t vertices = 0;
  switch (type) {
    case D3DPT_POINTLIST: *mode = GL_POINTS; vertices = count; break;
    case D3DPT_LINELIST: *mode = GL_LINES; vertices = count * 2; break;
    case D3DPT_LINESTRIP: *mode = GL_LINE_STRIP; vertices = count + 1; break;
    case D3DPT_TRIANGLELIST: *mode = GL_TRIANGLES; vertices = count * 3; break;
    case D3DPT_TRIANGLESTRIP: *mode = GL_TRIANGLE_STRIP; vertices = count + 2; break;
    case D3DPT_TRIANGLEFAN: *mode = GL_TRIANGLE_FAN; vertices = count + 2; break;
    default: return false;
  }
  // The limit keeps the count within a signed 32-bit GLsizei; above it, false is returned with
  // *mode already set and *vertexCount untouched.
  if (vertices > 0x7FFFFFFF) return false;
  *vertexCount = static_cast<UINT>(vertices);
  return true;
}

}  // namespace D3D9
