// RENDER::D9_TEXTURE3D: a volume texture on Direct3D 9, always managed, so it keeps its
// contents across a device reset.
#pragma once

#include <cstdint>
#include <string>

#include "Render/RenderInterface.h"
#include "RenderLIB/DX9/D9Texture.h"

namespace RENDER {

class D9_TEXTURE3D : public TEXTURE3D, public D9_TEXTURE {
public:
    // The device object is made at once.
    D9_TEXTURE3D(D9RENDER* render, const std::string& name, TFMT format, int32_t width, int32_t height, int32_t depth,
                 int32_t levels);
    ~D9_TEXTURE3D() override;

    // TEXTURE
    void Bind(int32_t stage) override;
    int32_t GetFormat() override { return static_cast<int32_t>(nFormat); }
    int32_t GetLevels() override { return nLevels; }
    std::string GetPurpose() override { return Name; }

    // TEXTURE3D
    int32_t GetWidth() override { return nWidth; }
    int32_t GetHeight() override { return nHeight; }
    int32_t GetDepth() override { return nDepth; }
    void SetVolumeLevelData(int32_t level, int32_t SourceWidth, int32_t SourceHeight, int32_t SourceDepth,
                            int32_t SourceRowPitch, int32_t SourceSlicePitch, const void* data) override;

    // D9_TEXTURE
    bool IsCreated() override { return pTex != nullptr; }
    void OnLostDevice() override {}
    // Sides of 1 to 512 and 1 to 10 levels, tested at every creation (fatal assertions).
    void OnResetDevice() override;

    // RecreateTexture: a new device object for the descriptor's format, sizes and levels.
    void Recreate(const TEXTURE_DESC& desc);

    IDirect3DVolumeTexture9* pTex = nullptr;  // one reference
    TFMT nFormat;
    int32_t nWidth;
    int32_t nHeight;
    int32_t nDepth;
    int32_t nLevels;
};

} // namespace RENDER
