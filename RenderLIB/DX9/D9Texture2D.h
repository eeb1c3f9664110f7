// RENDER::D9_TEXTURE2D, a 2D texture on Direct3D 9, and RENDER::D9_TEXTURE2D_DYNAMIC, a 2D
// texture the program rewrites often through a system-memory copy.
//
// Device objects by kind:
//   render target     D3DUSAGE_RENDERTARGET, default pool   released at device loss (comes back empty)
//   usage 1           D3DUSAGE_DYNAMIC, system memory       released at device loss (comes back empty)
//   any other         managed pool                          kept, contents and all
//   dynamic           system-memory copy (kept) and a default-pool device texture (released; its
//                     contents come back at the next Unlock)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Render/RenderInterface.h"
#include "RenderLIB/DX9/D9Texture.h"

namespace RENDER {

class D9_TEXTURE2D : public TEXTURE2D, public D9_TEXTURE {
public:
    // Sizes of 1 to 8192 and 1 to 14 levels (fatal assertions otherwise); with `create`, the
    // device object is made at once.
    D9_TEXTURE2D(D9RENDER* render, const std::string& name, TFMT format, int32_t width, int32_t height,
                 int32_t levels, bool renderTarget, uint32_t usage, bool create);
    ~D9_TEXTURE2D() override;

    // TEXTURE
    void Bind(int32_t stage) override;
    int32_t GetFormat() override { return static_cast<int32_t>(nFormat); }
    int32_t GetLevels() override { return nLevels; }
    bool CanBeSetAsRenderTarget() override { return bRenderTarget; }
    std::string GetPurpose() override { return Name; }
    void* Lock(int32_t level) override;
    void Unlock(int32_t level) override;
    bool ReadPixels(std::vector<uint32_t>& pixels, int32_t, int32_t) override;

    // TEXTURE2D
    int32_t GetWidth() override { return nWidth; }
    int32_t GetHeight() override { return nHeight; }
    void SetLevelData(int32_t level, int32_t SourceWidth, int32_t SourceHeight, int32_t SourceRowPitch,
                      const void* data) override;
    void CopyFrom(TEXTURE2D* source) override;
    void CopyFromRenderTarget() override;

    // D9_TEXTURE
    bool IsCreated() override { return pTex != nullptr; }
    void OnLostDevice() override;
    void OnResetDevice() override;

    bool ok() const { return pTex != nullptr; }
    // Level 0 of the device texture with a reference the caller releases; the fatal assertion
    // "pSurfA" when there is none.
    IDirect3DSurface9* GetSurface();
    // The whole surface onto level 0, no filtering, when the device texture exists.
    void CopyFromSurface(IDirect3DSurface9* surface);
    // A new device object for the descriptor's format, sizes, levels, render target and usage
    // (the limits are not tested again); without it when the device refuses.
    virtual void Recreate(const TEXTURE_DESC& desc);

    IDirect3DTexture9* pTex = nullptr;  // one reference
    TFMT nFormat;
    uint32_t Usage;  // 1: a dynamic texture in system memory
    int32_t nWidth;
    int32_t nHeight;
    int32_t nLevels;
    bool bRenderTarget;

protected:
    // A device texture of this one's format, sizes and levels into `made`; false after the
    // error line when the device refuses it.
    bool MakeDeviceTexture(DWORD usage, D3DPOOL pool, IDirect3DTexture9** made);
    // Lets go of every device object (RecreateTexture).
    virtual void ReleaseDeviceObjects();
};

class D9_TEXTURE2D_DYNAMIC : public D9_TEXTURE2D {
public:
    // One level; both device objects are made at once.
    D9_TEXTURE2D_DYNAMIC(D9RENDER* render, const std::string& name, TFMT format, int32_t width, int32_t height);
    ~D9_TEXTURE2D_DYNAMIC() override;

    // Locks the system-memory copy.
    void* Lock(int32_t level) override;
    // Unlocks the copy and uploads it into the device texture.
    void Unlock(int32_t level) override;

    // Both objects exist: without the copy, Lock would have nothing to write into.
    bool IsCreated() override { return pTex != nullptr && pTexSM != nullptr; }
    // Only the device texture goes; the copy keeps the pixels for the next Unlock.
    void OnLostDevice() override;
    void OnResetDevice() override;

    IDirect3DTexture9* pTexSM = nullptr;  // system memory, one reference

protected:
    void ReleaseDeviceObjects() override;
};

} // namespace RENDER
