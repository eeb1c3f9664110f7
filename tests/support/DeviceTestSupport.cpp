/*
 * Builds headless Direct3D 9 devices and the test helpers around them. It compiles shader source
 * through D3DX into ComPtr-owned buffers, turns two compiled stages into device shaders, builds
 * clip-space vertices for pixel-aligned quads, fills textures and reads render targets back as
 * 32-bit words. Compile and BuildProgram go through CompileWithDefines and CreateProgram, which
 * record gtest failures without stopping, so a test keeps running with null shaders. ReadSurface
 * copies the target into system memory with GetRenderTargetData before locking that copy.
 */
#include "support/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "Platform/D3D9/Device.h"

namespace PlatformTest {

// The offsets follow QuadVertex: x, y, z and w fill bytes 0 to 15, the colour DWORD fills 16 to
// 19, and u and v start at 20, giving a 28-byte vertex.
const D3DVERTEXELEMENT9 kQuadElements[] = {{0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                           {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
                                           {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
                                           D3DDECL_END()};

D3DPRESENT_PARAMETERS HeadlessParameters(UINT width, UINT height, D3DFORMAT backBufferFormat) {
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = width;
  params.BackBufferHeight = height;
  params.BackBufferFormat = backBufferFormat;
  params.BackBufferCount = 1;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.Windowed = TRUE;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D24S8;
  return params;
}

ComPtr<IDirect3DDevice9> CreateHeadlessDevice(UINT width, UINT height, std::string* whyNot,
                                              D3DFORMAT backBufferFormat) {
  ComPtr<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
  if (!d3d) {
    *whyNot = "Direct3DCreate9 failed";
    return nullptr;
  }
  D3DPRESENT_PARAMETERS params = HeadlessParameters(width, height, backBufferFormat);
  IDirect3DDevice9* device = nullptr;
  const HRESULT result = d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                           D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device);
  // whyNot is written only on failure, so callers should test the returned pointer, not the
  // string.
  if (FAILED(result)) *whyNot = std::string("CreateDevice: ") + DXGetErrorString9A(result);
  return ComPtr<IDirect3DDevice9>(device);
}

CompiledShader CompileWithDefines(const std::vector<std::string>& defines, const CompileCall& compile) {
  std::vector<D3DXMACRO> macros;
  // Each macro points into the caller's strings, so defines must outlive the compile call; the
  // trailing null pair ends the array.
  for (const std::string& name : defines) macros.push_back({name.c_str(), nullptr});
  macros.push_back({nullptr, nullptr});
  CompiledShader compiled;
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  ID3DXConstantTable* constants = nullptr;
  compiled.result = compile(macros.data(), &code, &errors, &constants);
  // The outputs are owned whatever the result is, so buffers a failing call still filled are
  // released too.
  compiled.code.reset(code);
  compiled.constants.reset(constants);
  if (errors) {
    compiled.messages = static_cast<const char*>(errors->GetBufferPointer());
    errors->Release();
  }
  return compiled;
}

CompiledShader Compile(const std::string& source, const char* profile, const std::vector<std::string>& defines) {
  return CompileWithDefines(
      defines, [&](const D3DXMACRO* macros, LPD3DXBUFFER* code, LPD3DXBUFFER* errors, LPD3DXCONSTANTTABLE* constants) {
        return D3DXCompileShader(source.c_str(), static_cast<UINT>(source.size()), macros, nullptr, "main", profile, 0,
                                 code, errors, constants);
      });
}

Program BuildProgram(IDirect3DDevice9* device, const std::string& vertexSource, const std::string& pixelSource) {
  return CreateProgram(device, Compile(vertexSource, "vs_2_0"), Compile(pixelSource, "ps_2_0"));
}

Program CreateProgram(IDirect3DDevice9* device, CompiledShader vertex, CompiledShader pixel) {
  Program program;
  EXPECT_EQ(vertex.result, D3D_OK) << vertex.messages;
  EXPECT_EQ(pixel.result, D3D_OK) << pixel.messages;
  // Returns before code is read, since that buffer may be null when a stage failed to compile.
  if (FAILED(vertex.result) || FAILED(pixel.result)) return program;
  IDirect3DVertexShader9* vs = nullptr;
  IDirect3DPixelShader9* ps = nullptr;
  EXPECT_EQ(device->CreateVertexShader(static_cast<const DWORD*>(vertex.code->GetBufferPointer()), &vs), D3D_OK)
      << LastDeviceError(device);
  EXPECT_EQ(device->CreatePixelShader(static_cast<const DWORD*>(pixel.code->GetBufferPointer()), &ps), D3D_OK)
      << LastDeviceError(device);
  program.vertexShader.reset(vs);
  program.pixelShader.reset(ps);
  // The constant tables move into the program, which leaves the compiled stages empty.
  program.vertexConstants = std::move(vertex.constants);
  program.pixelConstants = std::move(pixel.constants);
  return program;
}

void UseProgram(IDirect3DDevice9* device, const Program& program, IDirect3DVertexDeclaration9* declaration) {
  device->SetVertexDeclaration(declaration);
  device->SetVertexShader(program.vertexShader.get());
  device->SetPixelShader(program.pixelShader.get());
}

std::vector<QuadVertex> PixelQuad(float left, float top, float right, float bottom, UINT width, UINT height, float z,
                                  DWORD color, float u0, float v0, float u1, float v1) {
  // For example, with width 4 the pixel edge x = 0 gives (0 - 0.5) / 4 * 2 - 1 = -1.25, which
  // shifts the quad half a pixel so pixel centres land on texel centres.
  auto clipX = [&](float x) { return (x - 0.5f) / width * 2.0f - 1.0f; };
  // Y is flipped because clip-space y runs upward while pixel rows run downward.
  auto clipY = [&](float y) { return 1.0f - (y - 0.5f) / height * 2.0f; };
  // The order top-left, top-right, bottom-left, bottom-right makes two triangles when drawn as a
  // strip.
  return {{clipX(left), clipY(top), z, 1.0f, color, u0, v0},
          {clipX(right), clipY(top), z, 1.0f, color, u1, v0},
          {clipX(left), clipY(bottom), z, 1.0f, color, u0, v1},
          {clipX(right), clipY(bottom), z, 1.0f, color, u1, v1}};
}

ComPtr<IDirect3DTexture9> CreateFilledTexture(IDirect3DDevice9* device, UINT width, UINT height,
                                              const std::function<DWORD(UINT, UINT)>& texel) {
  IDirect3DTexture9* texture = nullptr;
  if (FAILED(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)))
    return nullptr;
  ComPtr<IDirect3DTexture9> result(texture);
  D3DLOCKED_RECT locked;
  // Returns null after a failed lock, and result releases the texture on the way out.
  if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) return nullptr;
  // Rows are still written at the real pitch; this check only flags padding the test did not
  // expect.
  EXPECT_EQ(locked.Pitch, static_cast<INT>(width * 4));
  for (UINT y = 0; y < height; ++y) {
    DWORD* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
    for (UINT x = 0; x < width; ++x) row[x] = texel(x, y);
  }
  texture->UnlockRect(0);
  return result;
}

QuadVertex PixelCentre(float x, float y, UINT width, UINT height, DWORD color) {
  // There is no half-pixel shift here: x = 2 on width 4 gives 2 / 4 * 2 - 1 = 0, the clip-space
  // point Direct3D 9 maps to the centre of pixel 2; z is 0.5 and w is 1.
  return {x / width * 2.0f - 1.0f, 1.0f - y / height * 2.0f, 0.5f, 1.0f, color, 0.0f, 0.0f};
}

// A read that fails is a test failure and gives black (zero) pixels of the surface's size, so
// callers that index the result stay within it.
std::vector<uint32_t> ReadSurface(IDirect3DDevice9* device, IDirect3DSurface9* target) {
  D3DSURFACE_DESC desc;
  if (FAILED(target->GetDesc(&desc))) {
    ADD_FAILURE() << "GetDesc of the surface to read failed";
    return {};
  }
  // The buffer is sized before any step that can fail, so each later failure returns zeroed pixels
  // of the full size.
  std::vector<uint32_t> pixels(static_cast<size_t>(desc.Width) * desc.Height);
  IDirect3DSurface9* copy = nullptr;
  if (FAILED(
          device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr))) {
    ADD_FAILURE() << "CreateOffscreenPlainSurface failed: " << LastDeviceError(device);
    return pixels;
  }
  ComPtr<IDirect3DSurface9> memory(copy);
  if (FAILED(device->GetRenderTargetData(target, memory.get()))) {
    ADD_FAILURE() << "GetRenderTargetData failed: " << LastDeviceError(device);
    return pixels;
  }
  D3DLOCKED_RECT locked;
  if (FAILED(memory->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    ADD_FAILURE() << "LockRect of the read-back copy failed";
    return pixels;
  }
  // Each row copies width × 4 bytes from its own pitch offset, which drops any padding at the ends
  // of the locked rows.
  for (UINT y = 0; y < desc.Height; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * desc.Width],
                static_cast<const BYTE*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                static_cast<size_t>(desc.Width) * 4);
  memory->UnlockRect();
  return pixels;
}

std::vector<uint32_t> ReadBackBuffer(IDirect3DDevice9* device) {
  IDirect3DSurface9* backBuffer = nullptr;
  EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  // The ComPtr releases the reference that GetBackBuffer adds once the read is done.
  ComPtr<IDirect3DSurface9> target(backBuffer);
  return ReadSurface(device, target.get());
}

std::string TestNameOf(const char* description) {
  std::string name = description;
  // The cast to unsigned char keeps isalnum defined for bytes above 127, and each such byte
  // becomes '_'.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

std::string LastDeviceError(IDirect3DDevice9* device) { return D3D9::AsDevice(device)->LastError(); }

}  // namespace PlatformTest
