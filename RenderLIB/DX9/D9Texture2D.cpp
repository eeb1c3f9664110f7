/*
 * Makes, binds, locks, fills, copies and reads back Direct3D 9 2D textures. The pool and usage of
 * the device texture follow bRenderTarget and Usage. OnLostDevice drops what a reset does not
 * keep, and OnResetDevice makes whatever is missing, so both are called around a reset. The
 * dynamic kind writes through a system-memory copy that each Unlock pushes into a default-pool
 * texture. Copies work on level-0 surfaces, which GetSurface hands out with a reference that the
 * caller releases.
 */
#include "RenderLIB/DX9/D9Texture2D.h"

#include <cstring>

#include "Core/NewBug/NewBug.h"
#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9Formats.h"
#include "RenderLIB/DX9/D9ReadBack.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9TextureFormats.h"

namespace RENDER {

D9_TEXTURE2D::D9_TEXTURE2D(D9RENDER* render, const std::string& name, TFMT format, int32_t width, int32_t height,
                           int32_t levels, bool renderTarget, uint32_t usage, bool create)
    : D9_TEXTURE(render, name), nFormat(format), Usage(usage), nWidth(width), nHeight(height), nLevels(levels),
      bRenderTarget(renderTarget)
{
    CORE_ASSERT(nWidth>0 && nWidth <= 8192);
    CORE_ASSERT(nHeight>0 && nHeight <= 8192);
    // Fourteen levels is a full chain at 8192: 8192 is 2 to the 13th, so 14 levels reach 1 x 1.
    CORE_ASSERT(nLevels >= 1 && nLevels <= 14);
    // Without create, no device object exists until OnResetDevice is called.
    if (create)
        OnResetDevice();
}

D9_TEXTURE2D::~D9_TEXTURE2D() { ReleaseRef(pTex); }

void D9_TEXTURE2D::Bind(int32_t stage) { BindDeviceTexture(stage, pTex); }

void* D9_TEXTURE2D::Lock(int32_t level)
{
    D3DLOCKED_RECT locked;
    // Null comes back both when no device texture exists and when the lock fails. The whole level
    // is locked with no flags.
    if (!pTex || FAILED(pTex->LockRect(static_cast<UINT>(level), &locked, nullptr, 0)))
        return nullptr;
    return locked.pBits;
}

void D9_TEXTURE2D::Unlock(int32_t level)
{
    if (pTex)
        pTex->UnlockRect(static_cast<UINT>(level));
}

bool D9_TEXTURE2D::MakeDeviceTexture(DWORD usage, D3DPOOL pool, IDirect3DTexture9** made)
{
    // An unsupported format stops at SupportedFormat, so CreateTexture only sees formats that
    // passed the check.
    const D3DFORMAT format = SupportedFormat(nFormat);
    const HRESULT result = pRender->pD3DDevice->CreateTexture(static_cast<UINT>(nWidth), static_cast<UINT>(nHeight),
                                                              static_cast<UINT>(nLevels), usage, format, pool, made,
                                                              nullptr);
    if (SUCCEEDED(result))
        return true;
    LOG_ERROR("d9: [%s]: failed to create 2D texture (%d x %d, %d levels, fmt=%s): %s\n", Name.c_str(), nWidth,
              nHeight, nLevels, FormatName(format).c_str(), ErrorName(result).c_str());
    return false;
}

void D9_TEXTURE2D::OnResetDevice()
{
    // An existing device texture is kept, so after a reset only what OnLostDevice released is made
    // again.
    if (pTex)
        return;
    bool made;
    // A render target wins over Usage: a render target with Usage 1 still goes in the default pool
    // with render-target usage.
    if (bRenderTarget)
        made = MakeDeviceTexture(D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, &pTex);
    else if (Usage == 1)
        made = MakeDeviceTexture(D3DUSAGE_DYNAMIC, D3DPOOL_SYSTEMMEM, &pTex);
    else
        made = MakeDeviceTexture(0, D3DPOOL_MANAGED, &pTex);
    // On failure pTex stays null, IsCreated answers false, and Bind logs instead of binding.
    if (!made)
        return;
    CORE_ASSERT(pTex);
    CheckReferences(pTex, "2D texture");
}

// Managed textures keep their device object and contents across a reset.
void D9_TEXTURE2D::OnLostDevice()
{
    // The render-target and usage-1 objects are released here, and OnResetDevice remakes them
    // empty.
    if (bRenderTarget || Usage == 1)
        ReleaseRef(pTex);
}

void D9_TEXTURE2D::ReleaseDeviceObjects() { ReleaseRef(pTex); }

void D9_TEXTURE2D::Recreate(const TEXTURE_DESC& desc)
{
    // The old object goes first; otherwise OnResetDevice would find pTex set and keep the old
    // format and sizes.
    ReleaseDeviceObjects();
    nFormat = static_cast<TFMT>(desc.Format);
    nWidth = static_cast<int32_t>(desc.Width);
    nHeight = static_cast<int32_t>(desc.Height);
    nLevels = static_cast<int32_t>(desc.Levels);
    bRenderTarget = desc.RenderTarget;
    Usage = desc.Usage;
    OnResetDevice();
}

IDirect3DSurface9* D9_TEXTURE2D::GetSurface()
{
    IDirect3DSurface9* pSurfA = nullptr;
    // GetSurfaceLevel adds a reference, which the callers below give back with Release.
    if (pTex)
        pTex->GetSurfaceLevel(0, &pSurfA);
    CORE_ASSERT(pSurfA);
    return pSurfA;
}

void D9_TEXTURE2D::CopyFromSurface(IDirect3DSurface9* surface)
{
    if (!pTex)
        return;
    IDirect3DSurface9* level0 = GetSurface();
    // Null rectangles mean the whole source onto the whole of level 0.
    pRender->pD3DDevice->StretchRect(surface, nullptr, level0, nullptr, D3DTEXF_NONE);
    level0->Release();
}

void D9_TEXTURE2D::CopyFrom(TEXTURE2D* source)
{
    D9_TEXTURE2D* tex = dynamic_cast<D9_TEXTURE2D*>(source);
    CORE_ASSERT(tex);
    // Unlike CopyFromSurface, there is no pTex check here: a texture without its device object
    // stops at the assertion in GetSurface.
    IDirect3DSurface9* from = tex->GetSurface();
    IDirect3DSurface9* to = GetSurface();
    pRender->pD3DDevice->StretchRect(from, nullptr, to, nullptr, D3DTEXF_NONE);
    to->Release();
    from->Release();
}

void D9_TEXTURE2D::CopyFromRenderTarget()
{
    IDirect3DSurface9* to = GetSurface();
    // Copies the renderer's back buffer into level 0.
    pRender->pD3DDevice->GetRenderTargetData(pRender->pBackBuffer, to);
    to->Release();
}

void D9_TEXTURE2D::SetLevelData(int32_t level, int32_t SourceWidth, int32_t SourceHeight, int32_t SourceRowPitch,
                                const void* data)
{
    if (!HasDeviceObject(pTex, "set level data"))
        return;
    D3DSURFACE_DESC desc = {};
    pTex->GetLevelDesc(static_cast<UINT>(level), &desc);
    // The source has to match the level's sizes: level 1 of a 256 x 128 texture expects 128 x 64.
    CORE_ASSERT(int(desc.Width)==SourceWidth && int(desc.Height)==SourceHeight);
    D3DLOCKED_RECT lockr;
    const HRESULT locked = pTex->LockRect(static_cast<UINT>(level), &lockr, nullptr, 0);
    if (FAILED(locked)) {
        LogFailedCall("pTex->LockRect(level, &lockr, NULL, 0)", locked);
        return;
    }
    // The unlock is tied to scope exit, so the assertions below that can stop the upload still
    // leave the level unlocked.
    ON_SCOPE_EXIT unlock([&] { pTex->UnlockRect(static_cast<UINT>(level)); });
    CORE_ASSERT(SourceRowPitch==lockr.Pitch);
    const uint64_t image_size = GetLevelSize(nFormat, static_cast<uint32_t>(SourceWidth),
                                             static_cast<uint32_t>(SourceHeight));
    const uint64_t desc_size = GetLevelSize(TfmtOfD3DFormat(desc.Format), desc.Width, desc.Height);
    CORE_ASSERT(desc_size == image_size);
    // For an uncompressed format, height times pitch has to equal the level size: 64 rows of 256
    // bytes are 16384 bytes.
    CORE_ASSERT(IsCompressed(nFormat) || DWORD(SourceHeight*SourceRowPitch) == image_size);
    // The data is copied in one block, which relies on the pitch check above to make the source
    // rows line up with the locked rows.
    std::memcpy(lockr.pBits, data, image_size);
}

bool D9_TEXTURE2D::ReadPixels(std::vector<uint32_t>& pixels, int32_t, int32_t)
{
    if (!HasDeviceObject(pTex, "read pixels"))
        return false;
    D3DSURFACE_DESC desc = {};
    pTex->GetLevelDesc(0, &desc);
    // When HasReadableRows rejects the level's format, the result is false with no log line.
    if (!HasReadableRows(desc.Format))
        return false;
    // The caller's vector has to hold width times height pixels already: 512 x 512 needs 262144.
    // The two trailing arguments are not used.
    const uint64_t needed = uint64_t(desc.Width) * desc.Height;
    if (pixels.size() < needed) {
        LOG_ERROR("d9: [%s]: failed to read pixels -- %llu pixels do not hold %u x %u\n", Name.c_str(),
                  static_cast<unsigned long long>(pixels.size()), desc.Width, desc.Height);
        return false;
    }
    IDirect3DDevice9* device = pRender->pD3DDevice;
    IDirect3DSurface9* copy = nullptr;
    // The readback goes through a system-memory X8R8G8B8 surface. Each step runs only if the one
    // before it succeeded, and the single result carries the first failure to the log.
    HRESULT result = device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_X8R8G8B8,
                                                         D3DPOOL_SYSTEMMEM, &copy, nullptr);
    if (SUCCEEDED(result)) {
        IDirect3DSurface9* level0 = GetSurface();
        result = device->GetRenderTargetData(level0, copy);
        level0->Release();
    }
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(result))
        result = copy->LockRect(&locked, nullptr, D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK | D3DLOCK_NO_DIRTY_UPDATE);
    if (SUCCEEDED(result)) {
        CopyLockedRows(locked, desc.Width, desc.Height, pixels.data());
        copy->UnlockRect();
    } else {
        LOG_ERROR("d9: [%s]: failed to read pixels: %s\n", Name.c_str(), ErrorName(result).c_str());
    }
    // Released on every path, whatever step failed.
    ReleaseRef(copy);
    return SUCCEEDED(result);
}

D9_TEXTURE2D_DYNAMIC::D9_TEXTURE2D_DYNAMIC(D9RENDER* render, const std::string& name, TFMT format, int32_t width,
                                           int32_t height)
    : D9_TEXTURE2D(render, name, format, width, height, 1, false, 0, false)
{
    OnResetDevice();
}

D9_TEXTURE2D_DYNAMIC::~D9_TEXTURE2D_DYNAMIC() { ReleaseRef(pTexSM); }

void* D9_TEXTURE2D_DYNAMIC::Lock(int32_t level)
{
    D3DLOCKED_RECT locked;
    if (!pTexSM || FAILED(pTexSM->LockRect(static_cast<UINT>(level), &locked, nullptr, 0)))
        return nullptr;
    return locked.pBits;
}

void D9_TEXTURE2D_DYNAMIC::Unlock(int32_t level)
{
    if (!pTexSM)
        return;
    pTexSM->UnlockRect(static_cast<UINT>(level));
    // UpdateTexture pushes the copy into the default-pool texture, so after a device loss the
    // first Unlock following the reset restores the contents.
    if (pTex)
        pRender->pD3DDevice->UpdateTexture(pTexSM, pTex);
}

void D9_TEXTURE2D_DYNAMIC::OnResetDevice()
{
    // Each object is made only when missing, and a failure of one does not stop the other. After a
    // reset, only the default-pool texture is made again.
    if (!pTexSM && MakeDeviceTexture(0, D3DPOOL_SYSTEMMEM, &pTexSM)) {
        CORE_ASSERT(pTexSM);
        CheckReferences(pTexSM, "2D texture");
    }
    if (!pTex && MakeDeviceTexture(0, D3DPOOL_DEFAULT, &pTex)) {
        CORE_ASSERT(pTex);
        CheckReferences(pTex, "2D texture");
    }
}

void D9_TEXTURE2D_DYNAMIC::OnLostDevice() { ReleaseRef(pTex); }

// Recreate reaches this through the virtual call, so both objects go, and the dynamic
// OnResetDevice makes both again.
void D9_TEXTURE2D_DYNAMIC::ReleaseDeviceObjects()
{
    ReleaseRef(pTex);
    ReleaseRef(pTexSM);
}

} // namespace RENDER
