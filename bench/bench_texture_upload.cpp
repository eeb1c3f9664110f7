// Texture uploads and presentation through the Direct3D 9 stand-in on a headless device: a
// dynamic texture rewritten with discard locks (as video frames are, in A8R8G8B8 and in YUY2,
// which is converted on the way), the system-memory copy uploaded with UpdateTexture (the
// renderer's dynamic textures), and Present with its copy of the front buffer. Bytes per
// second are texture bytes; each batch ends with a read-back so that the GPU's work is counted.

#include <benchmark/benchmark.h>

#include <cstring>

#include "Platform/D3D9/d3d9.h"

namespace {

constexpr UINT kSide = 512;

struct Device {
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;

  explicit Device(UINT width = 64, UINT height = 64) {
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    if (d3d) d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, 0, &params, &device);
  }
  ~Device() {
    if (device) device->Release();
    if (d3d) d3d->Release();
  }
};

// Waits for the GPU by reading one pixel of a small render target back.
void Finish(IDirect3DDevice9* device) {
  IDirect3DSurface9 *backBuffer = nullptr, *copy = nullptr;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
  D3DSURFACE_DESC desc;
  backBuffer->GetDesc(&desc);
  device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr);
  device->GetRenderTargetData(backBuffer, copy);
  copy->Release();
  backBuffer->Release();
}

void BM_DynamicTextureDiscardLock(benchmark::State& state) {
  const D3DFORMAT format = static_cast<D3DFORMAT>(state.range(0));
  const UINT bytesPerPixel = format == D3DFMT_YUY2 ? 2 : 4;
  Device scene;
  IDirect3DTexture9* texture = nullptr;
  if (!scene.device || FAILED(scene.device->CreateTexture(kSide, kSide, 1, D3DUSAGE_DYNAMIC, format, D3DPOOL_DEFAULT,
                                                          &texture, nullptr))) {
    state.SkipWithError("no headless device");
    return;
  }
  BYTE value = 0;
  for (auto _ : state) {
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD);
    std::memset(locked.pBits, ++value, static_cast<size_t>(locked.Pitch) * kSide);
    texture->UnlockRect(0);
  }
  Finish(scene.device);
  texture->Release();
  state.SetBytesProcessed(state.iterations() * kSide * kSide * bytesPerPixel);
}
BENCHMARK(BM_DynamicTextureDiscardLock)
    ->Arg(D3DFMT_A8R8G8B8)
    ->Arg(D3DFMT_YUY2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_UpdateTextureFromSystemMemory(benchmark::State& state) {
  Device scene;
  IDirect3DTexture9 *memory = nullptr, *texture = nullptr;
  if (!scene.device ||
      FAILED(scene.device->CreateTexture(kSide, kSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &memory, nullptr)) ||
      FAILED(scene.device->CreateTexture(kSide, kSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr))) {
    state.SkipWithError("no headless device");
    return;
  }
  for (auto _ : state) scene.device->UpdateTexture(memory, texture);
  Finish(scene.device);
  texture->Release();
  memory->Release();
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_UpdateTextureFromSystemMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PresentHeadless(benchmark::State& state) {
  Device scene(static_cast<UINT>(state.range(0)), static_cast<UINT>(state.range(1)));
  if (!scene.device) {
    state.SkipWithError("no headless device");
    return;
  }
  for (auto _ : state) {
    scene.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
    scene.device->Present(nullptr, nullptr, nullptr, nullptr);
  }
  Finish(scene.device);
}
BENCHMARK(BM_PresentHeadless)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
