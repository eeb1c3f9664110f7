/*
 * Wraps one Direct3D 9 volume texture in the managed pool behind the renderer's TEXTURE3D
 * interface. The constructor and Recreate both end in OnResetDevice, which makes the device object
 * only while pTex is null, so releasing pTex first is what forces a new one. SetVolumeLevelData
 * fills one mip level by locking its whole box and copying the caller's bytes as one block. The
 * destructor gives back the single reference held in pTex.
 */
#include "RenderLIB/DX9/D9Texture3D.h"

#include <cstring>

#include "Core/NewBug/NewBug.h"
#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9Formats.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9TextureFormats.h"

namespace RENDER {

D9_TEXTURE3D::D9_TEXTURE3D(D9RENDER* render, const std::string& name, TFMT format, int32_t width, int32_t height,
                           int32_t depth, int32_t levels)
    : D9_TEXTURE(render, name), nFormat(format), nWidth(width), nHeight(height), nDepth(depth), nLevels(levels)
{
    // The object is made here, not on first use. If creation fails, pTex stays null and IsCreated
    // reports false.
    OnResetDevice();
}

D9_TEXTURE3D::~D9_TEXTURE3D() { ReleaseRef(pTex); }

void D9_TEXTURE3D::Bind(int32_t stage) { BindDeviceTexture(stage, pTex); }

void D9_TEXTURE3D::OnResetDevice()
{
    // The limits are asserted before the early return, so they are checked on every call,
    // including after Recreate stores new sizes from a descriptor.
    CORE_ASSERT(nWidth>0 && nWidth<=512);
    CORE_ASSERT(nHeight>0 && nHeight<=512);
    CORE_ASSERT(nDepth>0 && nDepth<=512);
    CORE_ASSERT(nLevels>=1 && nLevels<=10);
    if (pTex)
        return;
    const D3DFORMAT format = SupportedFormat(nFormat);
    const HRESULT result = pRender->pD3DDevice->CreateVolumeTexture(
        static_cast<UINT>(nWidth), static_cast<UINT>(nHeight), static_cast<UINT>(nDepth), static_cast<UINT>(nLevels),
        0, format, D3DPOOL_MANAGED, &pTex, nullptr);
    if (FAILED(result)) {
        LOG_ERROR("d9: [%s]: failed to create 3D texture (%d x %d x %d, %d levels, fmt=%s): %s\n", Name.c_str(),
                  nWidth, nHeight, nDepth, nLevels, FormatName(format).c_str(), ErrorName(result).c_str());
        pTex = nullptr;
        return;
    }
    CORE_ASSERT(pTex);
    CheckReferences(pTex, "3D texture");
}

void D9_TEXTURE3D::Recreate(const TEXTURE_DESC& desc)
{
    // Without this release, OnResetDevice would find pTex set and keep the old object with the old
    // sizes.
    ReleaseRef(pTex);
    nFormat = static_cast<TFMT>(desc.Format);
    nWidth = static_cast<int32_t>(desc.Width);
    nHeight = static_cast<int32_t>(desc.Height);
    nDepth = static_cast<int32_t>(desc.Depth);
    nLevels = static_cast<int32_t>(desc.Levels);
    OnResetDevice();
}

void D9_TEXTURE3D::SetVolumeLevelData(int32_t level, int32_t SourceWidth, int32_t SourceHeight, int32_t SourceDepth,
                                      int32_t SourceRowPitch, int32_t SourceSlicePitch, const void* data)
{
    if (!HasDeviceObject(pTex, "set volume level data"))
        return;
    D3DVOLUME_DESC desc = {};
    pTex->GetLevelDesc(static_cast<UINT>(level), &desc);
    CORE_ASSERT(int(desc.Width)==SourceWidth && int(desc.Height)==SourceHeight && int(desc.Depth)==SourceDepth);
    D3DLOCKED_BOX lockr;
    const HRESULT locked = pTex->LockBox(static_cast<UINT>(level), &lockr, nullptr, 0);
    if (FAILED(locked)) {
        LogFailedCall("pTex->LockBox(level, &lockr, NULL, 0)", locked);
        return;
    }
    // The unlock is registered only after a successful lock, so every return past this point
    // unlocks the level and a failed lock never does.
    ON_SCOPE_EXIT unlock([&] { pTex->UnlockBox(static_cast<UINT>(level)); });
    CORE_ASSERT(SourceRowPitch==lockr.RowPitch);
    CORE_ASSERT(SourceSlicePitch==lockr.SlicePitch);
    const uint64_t image_size = VolumeLevelSize(nFormat, static_cast<uint32_t>(SourceWidth),
                                                static_cast<uint32_t>(SourceHeight), static_cast<uint32_t>(SourceDepth));
    const uint64_t desc_size = VolumeLevelSize(TfmtOfD3DFormat(desc.Format), desc.Width, desc.Height, desc.Depth);
    CORE_ASSERT(desc_size == image_size);
    // This is one contiguous copy, so the source must use exactly the locked pitches, which the
    // asserts above check. For example, A8R8G8B8 at 16 x 16 x 16 copies 16 x 16 x 16 x 4 = 16384
    // bytes.
    std::memcpy(lockr.pBits, data, image_size);
}

} // namespace RENDER
