// Draw calls through the Direct3D 9 stand-in on a headless device: a 4-vertex strip from a
// vertex buffer, with a render state, a sampler state, a texture and a constant changing
// between draws, as the renderer's items do. Items per second are draws per second; each
// batch of draws ends with a read-back so that the GPU's work is counted.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "Platform/D3DX9/d3dx9.h"

namespace {

// Builds a Scene in a fixed order: CreateDevice, then CreateResources, then CreateShaders, each
// using objects the earlier steps filled in. BindScene then sets the state that stays fixed for
// the whole run, and the timed loop changes only the constant, blend switch, filter and texture
// per draw. Scene's destructor releases whatever was created, so an early failure still cleans up.
const char* kVertexSource = R"(
float4 mColor;
struct VS_OUT { float4 pos : POSITION; float4 color : COLOR0; float2 uv : TEXCOORD0; };
VS_OUT main(float4 pos : POSITION0, float4 color : COLOR0, float2 uv : TEXCOORD0)
{
    VS_OUT o;
    o.pos = pos;
    o.color = color * mColor;
    o.uv = uv;
    return o;
}
)";

const char* kPixelSource = R"(
sampler2D sMain : register(s0);
float4 main(float4 color : COLOR0, float2 uv : TEXCOORD0) : COLOR0 { return tex2D(sMain, uv) * color; }
)";

// 28 bytes per vertex. The offsets 0, 16 and 20 in kElements follow this field order, so
// reordering or resizing a field means changing them too.
struct Vertex {
  float x, y, z, w;
  DWORD color;
  float u, v;
};

const D3DVERTEXELEMENT9 kElements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                       {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                       {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                       D3DDECL_END()};

// Releases each non-null pointer, left to right. Skipping nulls lets the destructor run after a
// partly failed set-up.
template <typename T>
void ReleaseAll(T* object) {
  if (object) object->Release();
}
template <typename T, typename... Rest>
void ReleaseAll(T* object, Rest*... rest) {
  ReleaseAll(object);
  ReleaseAll(rest...);
}

struct Scene {
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DVertexDeclaration9* declaration = nullptr;
  IDirect3DVertexBuffer9* vertices = nullptr;
  IDirect3DTexture9* textures[2] = {};
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  ID3DXConstantTable* constants = nullptr;
  IDirect3DSurface9* backBuffer = nullptr;
  IDirect3DSurface9* readBack = nullptr;

  // Objects made from the device are released before the device, and the device before the
  // Direct3D object that created it.
  ~Scene() {
    ReleaseAll(readBack, backBuffer, constants, pixelShader, vertexShader, textures[0], textures[1], vertices,
               declaration, device, d3d);
  }
};

// Compiles entry point "main" with no macros or include handler and discards the error messages.
// constants may be null, as it is for the pixel shader.
bool CompileShader(const char* source, const char* profile, ID3DXBuffer** code, ID3DXConstantTable** constants) {
  return SUCCEEDED(D3DXCompileShader(source, static_cast<UINT>(std::strlen(source)), nullptr, nullptr, "main", profile,
                                     0, code, nullptr, constants));
}

bool CreateDevice(Scene* scene) {
  scene->d3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = 64;
  params.BackBufferHeight = 64;
  params.BackBufferFormat = D3DFMT_X8R8G8B8;
  params.Windowed = TRUE;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  // If Direct3DCreate9 returned null, the && skips CreateDevice and device stays null.
  return scene->d3d && SUCCEEDED(scene->d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, 0, &params,
                                                          &scene->device));
}

bool CreateResources(Scene* scene) {
  IDirect3DDevice9* device = scene->device;
  if (FAILED(device->CreateVertexDeclaration(kElements, &scene->declaration)) ||
      FAILED(device->CreateVertexBuffer(4 * sizeof(Vertex), D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &scene->vertices,
                                        nullptr)))
    return false;
  // Strip order is top-left, top-right, bottom-left, bottom-right, which gives two triangles
  // covering the quad. Positions are already clip space with w = 1, since the vertex shader passes
  // them through unchanged.
  const Vertex quad[4] = {{-0.5f, 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                          {0.5f, 0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                          {-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                          {0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
  void* data = nullptr;
  // Offset 0 and size 0 lock the whole 112-byte buffer.
  if (FAILED(scene->vertices->Lock(0, 0, &data, 0))) return false;
  std::memcpy(data, quad, sizeof(quad));
  scene->vertices->Unlock();
  // Taken by reference so CreateTexture writes into the Scene's own slot. The address comparison
  // fills the first texture with 0x80 bytes and the second with 0xFF, so the two textures differ.
  for (IDirect3DTexture9*& texture : scene->textures) {
    if (FAILED(device->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr))) return false;
    D3DLOCKED_RECT locked;
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) return false;
    std::memset(locked.pBits, &texture == &scene->textures[0] ? 0x80 : 0xFF, 32 * 32 * 4);
    texture->UnlockRect(0);
  }
  // The read-back surface matches the back buffer's 64 x 64 X8R8G8B8 in system memory, as
  // GetRenderTargetData needs.
  return SUCCEEDED(device->CreateOffscreenPlainSurface(64, 64, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &scene->readBack,
                                                       nullptr)) &&
         SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &scene->backBuffer));
}

bool CreateShaders(Scene* scene) {
  ID3DXBuffer* vertexCode = nullptr;
  ID3DXBuffer* pixelCode = nullptr;
  // Only the vertex shader's constant table is kept, for setting mColor. If the vertex compile
  // fails, the pixel shader is never compiled.
  const bool compiled = CompileShader(kVertexSource, "vs_2_0", &vertexCode, &scene->constants) &&
                        CompileShader(kPixelSource, "ps_2_0", &pixelCode, nullptr);
  const bool created =
      compiled &&
      SUCCEEDED(scene->device->CreateVertexShader(static_cast<const DWORD*>(vertexCode->GetBufferPointer()),
                                                  &scene->vertexShader)) &&
      SUCCEEDED(scene->device->CreatePixelShader(static_cast<const DWORD*>(pixelCode->GetBufferPointer()),
                                                 &scene->pixelShader));
  // Runs whether or not creation succeeded; a buffer left null by a failed compile is skipped.
  ReleaseAll(vertexCode, pixelCode);
  return created;
}

void BindScene(Scene* scene) {
  IDirect3DDevice9* device = scene->device;
  device->SetVertexDeclaration(scene->declaration);
  device->SetVertexShader(scene->vertexShader);
  device->SetPixelShader(scene->pixelShader);
  device->SetStreamSource(0, scene->vertices, 0, sizeof(Vertex));
  // Blend factors stay fixed; only D3DRS_ALPHABLENDENABLE toggles per draw.
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

constexpr int kDrawsPerBatch = 100;

void BM_DrawStripWithStateChanges(benchmark::State& state) {
  Scene scene;
  if (!CreateDevice(&scene) || !CreateResources(&scene) || !CreateShaders(&scene)) {
    state.SkipWithError("no headless device");
    return;
  }
  BindScene(&scene);
  IDirect3DDevice9* device = scene.device;
  // Counts across iterations, so the state pattern carries on between batches instead of
  // restarting.
  int draw = 0;
  for (auto _ : state) {
    device->BeginScene();
    for (int i = 0; i < kDrawsPerBatch; ++i, ++draw) {
      // Green cycles with period 7: for example, draw 10 gives 3/7, about 0.43.
      const D3DXVECTOR4 color(1.0f, (draw % 7) / 7.0f, 0.5f, 1.0f);
      scene.constants->SetVector(device, "mColor", &color);
      // Bit 0 flips blending and the texture on every draw. Bit 1 flips the filter every two
      // draws: draws 0 to 3 get point, point, linear, linear.
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, draw & 1);
      device->SetSamplerState(0, D3DSAMP_MAGFILTER, (draw & 2) ? D3DTEXF_LINEAR : D3DTEXF_POINT);
      device->SetTexture(0, scene.textures[draw & 1]);
      device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }
    device->EndScene();
    device->GetRenderTargetData(scene.backBuffer, scene.readBack);
  }
  // Reports 100 items per iteration.
  state.SetItemsProcessed(state.iterations() * kDrawsPerBatch);
}
// Real time is used because the read-back waits on the GPU, which CPU time would not count.
BENCHMARK(BM_DrawStripWithStateChanges)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
