#pragma once
// Helpers for the tests of the Direct3D 9 stand-in: headless devices, compiled programs,
// a textured quad vertex format and back buffer read-back.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/D3DX9/d3dx9.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace PlatformTest {

// SDL's video drivers, D-Bus and Mesa's window-system libraries leave small allocations behind
// when they are loaded and unloaded; LeakSanitizer cannot even name them once unloaded. They
// are not this program's, so the window tests do not count them.
struct IgnoreWindowSystemLeaks {
#if defined(__SANITIZE_ADDRESS__)
  IgnoreWindowSystemLeaks() { __lsan_disable(); }
  ~IgnoreWindowSystemLeaks() { __lsan_enable(); }
#endif
};

struct Releaser {
  void operator()(IUnknown* object) const {
    if (object) object->Release();
  }
};
template <typename T>
using ComPtr = std::unique_ptr<T, Releaser>;

// Position in clip space, a D3DCOLOR and one texture coordinate pair.
struct QuadVertex {
  float x, y, z, w;
  DWORD color;
  float u, v;
};

extern const D3DVERTEXELEMENT9 kQuadElements[];

// The present parameters of a headless device: a windowed back buffer of this size with a
// D24S8 automatic depth-stencil surface.
D3DPRESENT_PARAMETERS HeadlessParameters(UINT width, UINT height, D3DFORMAT backBufferFormat = D3DFMT_X8R8G8B8);

// A device without a window; null (with the reason) when no OpenGL is available.
ComPtr<IDirect3DDevice9> CreateHeadlessDevice(UINT width, UINT height, std::string* whyNot,
                                              D3DFORMAT backBufferFormat = D3DFMT_X8R8G8B8);

struct CompiledShader {
  HRESULT result = E_FAIL;
  ComPtr<ID3DXBuffer> code;
  ComPtr<ID3DXConstantTable> constants;
  std::string messages;
};

// Runs one D3DX compile call with the defines as a macro array (no values) and collects its
// outputs.
using CompileCall = std::function<HRESULT(const D3DXMACRO* macros, LPD3DXBUFFER* code, LPD3DXBUFFER* errors,
                                          LPD3DXCONSTANTTABLE* constants)>;
CompiledShader CompileWithDefines(const std::vector<std::string>& defines, const CompileCall& compile);

CompiledShader Compile(const std::string& source, const char* profile, const std::vector<std::string>& defines = {});

struct Program {
  ComPtr<IDirect3DVertexShader9> vertexShader;
  ComPtr<IDirect3DPixelShader9> pixelShader;
  ComPtr<ID3DXConstantTable> vertexConstants;
  ComPtr<ID3DXConstantTable> pixelConstants;
};

// Compiles both stages for vs_2_0 / ps_2_0 and creates the shaders; fails the test on error.
Program BuildProgram(IDirect3DDevice9* device, const std::string& vertexSource, const std::string& pixelSource);
// Creates the shaders of two compiled stages; fails the test when either did not compile.
Program CreateProgram(IDirect3DDevice9* device, CompiledShader vertex, CompiledShader pixel);

// Sets the program and the quad declaration.
void UseProgram(IDirect3DDevice9* device, const Program& program, IDirect3DVertexDeclaration9* declaration);

// Clip-space corners of the pixel rectangle [left, right) x [top, bottom) of a width x height
// target, with Direct3D 9's "-0.5 pixel" shift that maps texels 1:1, as a triangle strip.
// The texture coordinates run from (u0, v0) at the top left to (u1, v1) at the bottom right.
std::vector<QuadVertex> PixelQuad(float left, float top, float right, float bottom, UINT width, UINT height,
                                  float z = 0.5f, DWORD color = 0xFFFFFFFF, float u0 = 0.0f, float v0 = 0.0f,
                                  float u1 = 1.0f, float v1 = 1.0f);

// A vertex on the centre of pixel (x, y), where Direct3D 9 puts integer screen coordinates.
QuadVertex PixelCentre(float x, float y, UINT width, UINT height, DWORD color = 0xFFFFFFFF);

// A render-target surface (A8R8G8B8 or X8R8G8B8) as A8R8G8B8 words, rows top first; a read
// that fails is a test failure.
std::vector<uint32_t> ReadSurface(IDirect3DDevice9* device, IDirect3DSurface9* target);

// A managed A8R8G8B8 texture of one level filled with texel(x, y).
ComPtr<IDirect3DTexture9> CreateFilledTexture(IDirect3DDevice9* device, UINT width, UINT height,
                                              const std::function<DWORD(UINT, UINT)>& texel);

// The back buffer as A8R8G8B8 words, rows top first.
std::vector<uint32_t> ReadBackBuffer(IDirect3DDevice9* device);

// The device's last refusal ("" for devices of another kind).
std::string LastDeviceError(IDirect3DDevice9* device);

// A test name made of a case description ("empty texture" -> "empty_texture").
std::string TestNameOf(const char* description);

inline int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

}  // namespace PlatformTest
