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
  TextureDesc desc;
  desc.type = D3DRTYPE_TEXTURE;
  desc.width = Width;
  desc.height = Height;
  desc.levels = Levels;
  desc.format = Format;
  desc.usage = Usage;
  desc.pool = Pool;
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

HRESULT Device::CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                   DWORD, BOOL Lockable, IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) {
  if (!ppSurface || pSharedHandle) return D3DERR_INVALIDCALL;
  *ppSurface = nullptr;
  if (MultiSample != D3DMULTISAMPLE_NONE) return NotAvailable("CreateRenderTarget with multisampling");
  MakeCurrent();
  TextureDesc desc;
  desc.type = D3DRTYPE_SURFACE;
  desc.width = Width;
  desc.height = Height;
  desc.format = Format;
  desc.usage = D3DUSAGE_RENDERTARGET;
  desc.pool = D3DPOOL_DEFAULT;
  desc.lockable = Lockable != FALSE;
  std::unique_ptr<TextureStorage> storage;
  if (FAILED(TextureStorage::Create(desc, AdapterLimits().maxTextureSize, &storage)))
    return Refuse("CreateRenderTarget: size or format not accepted");
  *ppSurface = new Surface(this, Ownership::kHandedOut, std::move(storage));
  return D3D_OK;
}

HRESULT Device::CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                          DWORD, BOOL, IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) {
  if (!ppSurface || pSharedHandle) return D3DERR_INVALIDCALL;
  *ppSurface = nullptr;
  if (MultiSample != D3DMULTISAMPLE_NONE) return NotAvailable("CreateDepthStencilSurface with multisampling");
  MakeCurrent();
  TextureDesc desc;
  desc.type = D3DRTYPE_SURFACE;
  desc.width = Width;
  desc.height = Height;
  desc.format = Format;
  desc.usage = D3DUSAGE_DEPTHSTENCIL;
  desc.pool = D3DPOOL_DEFAULT;
  std::unique_ptr<TextureStorage> storage;
  if (FAILED(TextureStorage::Create(desc, AdapterLimits().maxTextureSize, &storage)))
    return Refuse("CreateDepthStencilSurface: size or format not accepted");
  *ppSurface = new Surface(this, Ownership::kHandedOut, std::move(storage));
  return D3D_OK;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                            IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) {
  if (!ppSurface || pSharedHandle) return D3DERR_INVALIDCALL;
  *ppSurface = nullptr;
  if (Pool == D3DPOOL_MANAGED) return Refuse("CreateOffscreenPlainSurface in the managed pool");
  MakeCurrent();
  TextureDesc desc;
  desc.type = D3DRTYPE_SURFACE;
  desc.width = Width;
  desc.height = Height;
  desc.format = Format;
  desc.pool = Pool;
  desc.lockable = true;  // plain surfaces are lockable in every pool
  std::unique_ptr<TextureStorage> storage;
  if (FAILED(TextureStorage::Create(desc, AdapterLimits().maxTextureSize, &storage)))
    return Refuse("CreateOffscreenPlainSurface: size or format not accepted");
  *ppSurface = new Surface(this, Ownership::kHandedOut, std::move(storage));
  return D3D_OK;
}

}  // namespace D3D9
