/*
 * Wraps one Direct3D 9 cube texture behind the renderer's TEXTURECUBE interface. The render-target
 * flag decides both usage and pool. Render-target cubes sit in the default pool, so OnLostDevice
 * releases them and the next OnResetDevice, finding pTex null, makes them again. Other cubes are
 * managed and pass through both calls untouched. Recreate applies a descriptor's settings the same
 * way, by releasing first. SetFaceLevelData fills one mip level of one face through a
 * whole-surface lock.
 */
#include "RenderLIB/DX9/D9TextureCube.h"

#include <cstring>

#include "Core/NewBug/NewBug.h"
#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9Formats.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9TextureFormats.h"

namespace RENDER {

D9_TEXTURECUBE::D9_TEXTURECUBE(D9RENDER* render, const std::string& name, TFMT format, int32_t edge, int32_t levels,
                               bool renderTarget)
    : D9_TEXTURE(render, name), nFormat(format), nEdge(edge), nLevels(levels), bRenderTarget(renderTarget)
{
    // The limits are asserted only here. Recreate and OnResetDevice take whatever values they are
    // given.
    CORE_ASSERT(nEdge>0 && nEdge <= 8192);
    CORE_ASSERT(nLevels >= 1 && nLevels <= 14);
    OnResetDevice();
}

D9_TEXTURECUBE::~D9_TEXTURECUBE() { ReleaseRef(pTex); }

void D9_TEXTURECUBE::Bind(int32_t stage) { BindDeviceTexture(stage, pTex); }

void D9_TEXTURECUBE::OnResetDevice()
{
    if (pTex)
        return;
    const D3DFORMAT format = SupportedFormat(nFormat);
    const DWORD usage = bRenderTarget ? D3DUSAGE_RENDERTARGET : 0;
    const D3DPOOL pool = bRenderTarget ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
    const HRESULT result = pRender->pD3DDevice->CreateCubeTexture(static_cast<UINT>(nEdge), static_cast<UINT>(nLevels),
                                                                  usage, format, pool, &pTex, nullptr);
    if (FAILED(result)) {
        LOG_ERROR("d9: [%s]: failed to create CUBE texture (edge=%d, %d levels, fmt=%s): %s\n", Name.c_str(), nEdge,
                  nLevels, FormatName(format).c_str(), ErrorName(result).c_str());
        pTex = nullptr;
        return;
    }
    CORE_ASSERT(pTex);
    CheckReferences(pTex, "CUBE texture");
}

void D9_TEXTURECUBE::OnLostDevice()
{
    // Managed cubes keep their object through a device loss, so only the default-pool render
    // target must be released before the reset.
    if (bRenderTarget)
        ReleaseRef(pTex);
}

void D9_TEXTURECUBE::Recreate(const TEXTURE_DESC& desc)
{
    ReleaseRef(pTex);
    nFormat = static_cast<TFMT>(desc.Format);
    nEdge = static_cast<int32_t>(desc.Edge);
    nLevels = static_cast<int32_t>(desc.Levels);
    bRenderTarget = desc.RenderTarget;
    OnResetDevice();
}

void D9_TEXTURECUBE::SetFaceLevelData(int32_t face, int32_t level, int32_t SourceEdge, int32_t SourceRowPitch,
                                      const void* data)
{
    if (face < 0 || face > 5)
        CORE_ASSERT(0);
    if (!HasDeviceObject(pTex, "set face level data"))
        return;
    // The face number is used directly as the Direct3D face enumerator, so 0 to 5 run positive X,
    // negative X, positive Y, negative Y, positive Z, negative Z.
    const D3DCUBEMAP_FACES cubeFace = static_cast<D3DCUBEMAP_FACES>(face);
    D3DSURFACE_DESC desc = {};
    pTex->GetLevelDesc(static_cast<UINT>(level), &desc);
    CORE_ASSERT(int(desc.Width)==SourceEdge && int(desc.Height)==SourceEdge);
    D3DLOCKED_RECT lockr;
    const HRESULT locked = pTex->LockRect(cubeFace, static_cast<UINT>(level), &lockr, nullptr, 0);
    if (FAILED(locked)) {
        LogFailedCall("pTex->LockRect(face, level, &lockr, NULL, 0)", locked);
        return;
    }
    ON_SCOPE_EXIT unlock([&] { pTex->UnlockRect(cubeFace, static_cast<UINT>(level)); });
    CORE_ASSERT(SourceRowPitch==lockr.Pitch);
    const uint64_t image_size = GetLevelSize(nFormat, static_cast<uint32_t>(SourceEdge),
                                             static_cast<uint32_t>(SourceEdge));
    const uint64_t desc_size = GetLevelSize(TfmtOfD3DFormat(desc.Format), desc.Width, desc.Height);
    CORE_ASSERT(desc_size == image_size);
    // For uncompressed formats the rows must be packed with no padding. For example, A8R8G8B8 with
    // edge 256 needs a pitch of 1024, and 256 x 1024 = 262144 bytes, which equals the level size.
    // DXT rows hold blocks, so the check is skipped there.
    CORE_ASSERT(IsCompressed(nFormat) || DWORD(SourceEdge*SourceRowPitch) == image_size);
    std::memcpy(lockr.pBits, data, image_size);
}

} // namespace RENDER
