#pragma once
// Direct3D 9 state values to their OpenGL counterparts.

#include <epoxy/gl.h>

#include <array>

#include "Platform/D3D9/D3D9Types.h"

namespace D3D9 {

GLenum GlBlendFactor(DWORD blend);
GLenum GlBlendOp(DWORD op);
GLenum GlCompareFunc(DWORD func);
GLenum GlStencilOp(DWORD op);
GLint GlAddressMode(DWORD address);
GLint GlMagFilter(DWORD magFilter);
GLint GlMinFilter(DWORD minFilter, DWORD mipFilter);

// A D3DCOLOR (ARGB bytes) as OpenGL's red, green, blue, alpha in 0..1.
std::array<GLfloat, 4> GlColor(D3DCOLOR color);

// GL primitive mode and vertex count of a Direct3D draw; false for an unknown type.
bool GlPrimitive(D3DPRIMITIVETYPE type, UINT primitiveCount, GLenum* mode, UINT* vertexCount);

}  // namespace D3D9
