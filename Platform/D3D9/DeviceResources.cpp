// Creation of textures, surfaces and buffers.

#include <cstdio>

#include "Platform/D3D9/Adapter.h"
#include "Platform/D3D9/Buffer.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Surface.h"
#include "Platform/D3D9/Texture.h"

namespace D3D9 {
namespace {

// The largest buffer the device makes: sizes come from callers and must not exhaust memory.
constexpr UINT kMaxBufferBytes = 256u << 20;

// Builds the text that refusal messages use for a texture: "width x height", then " x depth" for
// volume textures only, then the format's name from LookupFormat. For a format the table lacks, it
// falls back to the hex value. For example, a 256 by 128 volume of depth 4 gives "256 x 128 x 4 "
// followed by the format.
std::string Describe(const TextureDesc& desc) {
  std::string text = std::to_string(desc.width) + " x " + std::to_string(desc.height);
  if (desc.type == D3DRTYPE_VOLUMETEXTURE) text += " x " + std::to_string(desc.depth);
  const FormatInfo* format = LookupFormat(desc.format);
  char unknown[32];
  // The fallback text is formatted even when the format is found. 32 bytes hold "format 0x", eight
  // hex digits and the terminator.
  std::snprintf(unknown, sizeof(unknown), "format 0x%08X", static_cast<unsigned>(desc.format));
  return text + " " + (format ? format->name : unknown);
}

// The layer's object over new storage: textures, or a surface of its own for the caller.
template <typename Made>
Made* Wrap(Device* device, std::unique_ptr<TextureStorage> storage) {
  // The new object takes ownership of the storage, and the caller receives a raw pointer to it.
  return new Made(device, std::move(storage));
}

// Surfaces take an extra Ownership argument that the generic Wrap cannot pass. Every surface made
// through CreateResource is marked kHandedOut.
template <>
Surface* Wrap<Surface>(Device* device, std::unique_ptr<TextureStorage> storage) {
  return new Surface(device, Ownership::kHandedOut, std::move(storage));
}

}  // namespace

// Makes the device current before TextureStorage::Create, which checks the size against the
// adapter's maxTextureSize. On failure it reports the call name, the described desc and a reason
// through Refuse, but returns Create's own HRESULT rather than Refuse's.
HRESULT Device::CreateStorage(const char* call, const TextureDesc& desc, std::unique_ptr<TextureStorage>* storage) {
  MakeCurrent();
  const HRESULT result = TextureStorage::Create(desc, AdapterLimits().maxTextureSize, storage);
  if (SUCCEEDED(result)) return result;
  // Only these two codes get a specific reason; every other failure code shares the generic text.
  const char* why = result == D3DERR_OUTOFVIDEOMEMORY ? "too large to allocate"
                    : result == D3DERR_NOTAVAILABLE   ? "not available on this OpenGL"
                                                      : "size, levels, format, usage or pool not accepted";
  Refuse(std::string(call) + " " + Describe(desc) + ": " + why);
  return result;
}

template <typename Made, typename Interface>
HRESULT Device::CreateResource(const char* call, const TextureDesc& desc, Interface** made, HANDLE* sharedHandle) {
  // A null out-pointer or any shared handle is rejected before anything is created. Clearing *made
  // next means every later failure leaves the caller with null.
  if (!made || sharedHandle) return D3DERR_INVALIDCALL;
  *made = nullptr;
  std::unique_ptr<TextureStorage> storage;
  const HRESULT result = CreateStorage(call, desc, &storage);
  // The object is built only on success. On failure the storage stays null and nothing is wrapped.
  if (SUCCEEDED(result)) *made = Wrap<Made>(this, std::move(storage));
  return result;
}

HRESULT Device::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) {
  // The last SurfaceDesc argument is lockability: textures pass false, render targets pass their
  // Lockable flag and plain surfaces pass true.
  TextureDesc desc = SurfaceDesc(Width, Height, Format, Usage, Pool, false);
  desc.type = D3DRTYPE_TEXTURE;
  desc.levels = Levels;
  return CreateResource<Texture2D>("CreateTexture", desc, ppTexture, pSharedHandle);
}

HRESULT Device::CreateVolumeTexture(UINT Width, UINT Height, UINT Depth, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                    D3DPOOL Pool, IDirect3DVolumeTexture9** ppVolumeTexture, HANDLE* pSharedHandle) {
  TextureDesc desc = SurfaceDesc(Width, Height, Format, Usage, Pool, false);
  desc.type = D3DRTYPE_VOLUMETEXTURE;
  // Depth is set after SurfaceDesc. Describe prints it only because the type is
  // D3DRTYPE_VOLUMETEXTURE.
  desc.depth = Depth;
  desc.levels = Levels;
  return CreateResource<VolumeTexture>("CreateVolumeTexture", desc, ppVolumeTexture, pSharedHandle);
}

HRESULT Device::CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                  IDirect3DCubeTexture9** ppCubeTexture, HANDLE* pSharedHandle) {
  // A cube's faces are square, so the edge length is used as both the width and the height.
  TextureDesc desc = SurfaceDesc(EdgeLength, EdgeLength, Format, Usage, Pool, false);
  desc.type = D3DRTYPE_CUBETEXTURE;
  desc.levels = Levels;
  return CreateResource<CubeTexture>("CreateCubeTexture", desc, ppCubeTexture, pSharedHandle);
}

HRESULT Device::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                   IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) {
  if (!ppVertexBuffer || pSharedHandle) return D3DERR_INVALIDCALL;
  *ppVertexBuffer = nullptr;
  // Buffers have no TextureStorage and are checked here instead: zero bytes, or more than
  // kMaxBufferBytes (268,435,456), is refused. MakeCurrent runs only once the length has passed.
  if (Length == 0 || Length > kMaxBufferBytes) return Refuse("CreateVertexBuffer of " + std::to_string(Length) + " bytes");
  MakeCurrent();
  *ppVertexBuffer = new VertexBuffer(this, Length, Usage, FVF, Pool);
  return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                  IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) {
  if (!ppIndexBuffer || pSharedHandle) return D3DERR_INVALIDCALL;
  *ppIndexBuffer = nullptr;
  // The format is checked before the length, so a bad format with Length 0 reports the format.
  if (Format != D3DFMT_INDEX16 && Format != D3DFMT_INDEX32) return Refuse("CreateIndexBuffer: not an index format");
  if (Length == 0 || Length > kMaxBufferBytes) return Refuse("CreateIndexBuffer of " + std::to_string(Length) + " bytes");
  MakeCurrent();
  *ppIndexBuffer = new IndexBuffer(this, Length, Usage, Format, Pool);
  return D3D_OK;
}

HRESULT Device::CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                   DWORD MultisampleQuality, BOOL Lockable, IDirect3DSurface9** ppSurface,
                                   HANDLE* pSharedHandle) {
  // Usage and pool are fixed for render targets. The BOOL is normalised, so any non-zero value
  // counts as lockable.
  TextureDesc desc = SurfaceDesc(Width, Height, Format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, Lockable != FALSE);
  desc.multiSample = MultiSample;
  desc.multiSampleQuality = MultisampleQuality;
  return CreateResource<Surface>("CreateRenderTarget", desc, ppSurface, pSharedHandle);
}

HRESULT Device::CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                          DWORD MultisampleQuality, BOOL, IDirect3DSurface9** ppSurface,
                                          HANDLE* pSharedHandle) {
  // The Discard argument is unnamed and ignored, and depth-stencil surfaces are always made
  // unlockable.
  TextureDesc desc = SurfaceDesc(Width, Height, Format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false);
  desc.multiSample = MultiSample;
  desc.multiSampleQuality = MultisampleQuality;
  return CreateResource<Surface>("CreateDepthStencilSurface", desc, ppSurface, pSharedHandle);
}

// Plain surfaces are lockable in every pool; the managed pool has none.
HRESULT Device::CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                            IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) {
  // The pointer checks are repeated here so that the managed-pool refusal below also leaves
  // *ppSurface null.
  if (!ppSurface || pSharedHandle) return D3DERR_INVALIDCALL;
  *ppSurface = nullptr;
  if (Pool == D3DPOOL_MANAGED) return Refuse("CreateOffscreenPlainSurface in the managed pool");
  TextureDesc desc = SurfaceDesc(Width, Height, Format, 0, Pool, true);
  return CreateResource<Surface>("CreateOffscreenPlainSurface", desc, ppSurface, pSharedHandle);
}

}  // namespace D3D9
