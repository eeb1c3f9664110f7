// RENDER::D9_TEXTURECUBE: a cube texture on Direct3D 9, six square faces of one edge. A
// render-target cube lives in the default pool and comes back empty after a device reset; any
// other cube is managed and keeps its contents.
#pragma once

#include <cstdint>
#include <string>

#include "Render/RenderInterface.h"
#include "RenderLIB/DX9/D9Texture.h"

namespace RENDER {

class D9_TEXTURECUBE : public TEXTURECUBE, public D9_TEXTURE {
public:
    // An edge of 1 to 8192 and 1 to 14 levels (fatal assertions otherwise); the device object
    // is made at once.
    D9_TEXTURECUBE(D9RENDER* render, const std::string& name, TFMT format, int32_t edge, int32_t levels,
                   bool renderTarget);
    ~D9_TEXTURECUBE() override;

    // TEXTURE
    void Bind(int32_t stage) override;
    int32_t GetFormat() override { return static_cast<int32_t>(nFormat); }
    int32_t GetLevels() override { return nLevels; }
    bool CanBeSetAsRenderTarget() override { return bRenderTarget; }
    std::string GetPurpose() override { return Name; }

    // TEXTURECUBE
    int32_t GetEdge() override { return nEdge; }
    void SetFaceLevelData(int32_t face, int32_t level, int32_t SourceEdge, int32_t SourceRowPitch,
                          const void* data) override;

    // D9_TEXTURE
    bool IsCreated() override { return pTex != nullptr; }
    void OnLostDevice() override;
    void OnResetDevice() override;

    // RecreateTexture: a new device object for the descriptor's format, edge, levels and
    // render target (the limits are not tested again).
    void Recreate(const TEXTURE_DESC& desc);

    IDirect3DCubeTexture9* pTex = nullptr;  // one reference
    TFMT nFormat;
    int32_t nEdge;
    int32_t nLevels;
    bool bRenderTarget;
};

} // namespace RENDER
