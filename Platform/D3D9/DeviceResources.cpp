// Creation of textures, surfaces and buffers.

#include "Platform/D3D9/Adapter.h"
#include "Platform/D3D9/Buffer.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Surface.h"
#include "Platform/D3D9/Texture.h"

namespace D3D9 {
namespace {

// The largest buffer the device makes: sizes come from callers and must not exhaust memory.
constexpr UINT kMaxBufferBytes = 256u << 20;

}  // namespace

HRESULT Device::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) {
  if (!ppTexture || pSharedHandle) return D3DERR_INVALIDCALL;
  *ppTexture = nullptr;
  MakeCurrent();
  TextureDesc desc = SurfaceDesc(Width, Height, Format, Usage, Pool, false);
  desc.type = D3DRTYPE_TEXTURE;
  desc.levels = Levels;
  std::unique_ptr<TextureStorage> storage;
  const HRESULT result = TextureStorage::Create(desc, AdapterLimits().maxTextureSize, &storage);
  if (FAILED(result))
    return Refuse("CreateTexture " + std::to_string(Width) + " x " + std::to_string(Height) +
                  ": size, levels, format, usage or pool not accepted");
  *ppTexture = new Texture2D(this, std::move(storage));
  return D3D_OK;
}

HRESULT Device::CreateVolumeTexture(UINT, UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DVolumeTexture9**,
                                    HANDLE*) {
  return NotAvailable("CreateVolumeTexture");
}

HRESULT Device::CreateCubeTexture(UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DCubeTexture9**, HANDLE*) {
  return NotAvailable("CreateCubeTexture");
}

HRESULT Device::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                   IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) {
  if (!ppVertexBuffer || pSharedHandle) return D3DERR_INVALIDCALL;
  *ppVertexBuffer = nullptr;
  if (Length == 0 || Length > kMaxBufferBytes) return Refuse("CreateVertexBuffer of " + std::to_string(Length) + " bytes");
  MakeCurrent();
  *ppVertexBuffer = new VertexBuffer(this, Length, Usage, FVF, Pool);
  return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                  IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) {
  if (!ppIndexBuffer || pSharedHandle) return D3DERR_INVALIDCALL;
  *ppIndexBuffer = nullptr;
  if (Format != D3DFMT_INDEX16 && Format != D3DFMT_INDEX32) return Refuse("CreateIndexBuffer: not an index format");
  if (Length == 0 || Length > kMaxBufferBytes) return Refuse("CreateIndexBuffer of " + std::to_string(Length) + " bytes");
  MakeCurrent();
  *ppIndexBuffer = new IndexBuffer(this, Length, Usage, Format, Pool);
  return D3D_OK;
}

Surface* Device::MakeSurface(const TextureDesc& desc, Ownership ownership, const char* call) {
  MakeCurrent();
  std::unique_ptr<TextureStorage> storage;
  if (FAILED(TextureStorage::Create(desc, AdapterLimits().maxTextureSize, &storage))) {
    Refuse(std::string(call) + ": size, format, usage or pool not accepted");
    return nullptr;
  }
  return new Surface(this, ownership, std::move(storage));
}

HRESULT Device::CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                   DWORD, BOOL Lockable, IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) {
  if (!ppSurface || pSharedHandle) return D3DERR_INVALIDCALL;
  if (MultiSample != D3DMULTISAMPLE_NONE) return NotAvailable("CreateRenderTarget with multisampling");
  *ppSurface = MakeSurface(SurfaceDesc(Width, Height, Format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, Lockable != FALSE),
                           Ownership::kHandedOut, "CreateRenderTarget");
  return *ppSurface ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                          DWORD, BOOL, IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) {
  if (!ppSurface || pSharedHandle) return D3DERR_INVALIDCALL;
  if (MultiSample != D3DMULTISAMPLE_NONE) return NotAvailable("CreateDepthStencilSurface with multisampling");
  *ppSurface = MakeSurface(SurfaceDesc(Width, Height, Format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false),
                           Ownership::kHandedOut, "CreateDepthStencilSurface");
  return *ppSurface ? D3D_OK : D3DERR_INVALIDCALL;
}

// Plain surfaces are lockable in every pool; the managed pool has none.
HRESULT Device::CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                            IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) {
  if (!ppSurface || pSharedHandle) return D3DERR_INVALIDCALL;
  *ppSurface = nullptr;
  if (Pool == D3DPOOL_MANAGED) return Refuse("CreateOffscreenPlainSurface in the managed pool");
  *ppSurface = MakeSurface(SurfaceDesc(Width, Height, Format, 0, Pool, true), Ownership::kHandedOut,
                           "CreateOffscreenPlainSurface");
  return *ppSurface ? D3D_OK : D3DERR_INVALIDCALL;
}

}  // namespace D3D9
