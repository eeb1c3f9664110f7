// RENDER::TEXTURE and its kinds: the renderer's image resources as every caller sees them.
// Textures are counted (REFERENCEABLE) and handed out as counted references by the render
// interface (CreateTexture, CreateDynamicTexture2D); the Direct3D 9 classes behind them live in
// RenderLIB/DX9.
//
// Level data is given as the device stores it: rows of pixels (or of 4 x 4 blocks for the DXT
// formats) one after the other, `rowPitch` bytes apart, which must be the packed row size of the
// level in the texture's format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ReferenceHelper.h"

namespace RENDER {

class TEXTURE : public REFERENCEABLE {
public:
    // Makes the texture the one sampled by a sampler stage.
    virtual void Bind(int32_t stage) = 0;
    // The RENDER::TFMT code of its pixels.
    virtual int32_t GetFormat() = 0;
    virtual int32_t GetLevels() = 0;
    virtual bool CanBeSetAsRenderTarget() { return false; }
    // The name it was created with, for messages and the leak report.
    virtual std::string GetPurpose() = 0;
    // The bits of a level, rows packed, or null when the level cannot be locked (render
    // targets, textures without their device object); the kinds that have no lock answer null.
    virtual void* Lock(int32_t level) { (void)level; return nullptr; }
    virtual void Unlock(int32_t level) { (void)level; }
    // Copies level 0 as 0xAARRGGBB words, rows top first, into `pixels`, which must hold at
    // least width x height words. False when nothing was read: the kinds that cannot answer,
    // a texture that cannot be read back (only render targets can), a destination too small.
    // The other two arguments are not read.
    virtual bool ReadPixels(std::vector<uint32_t>& pixels, int32_t, int32_t)
    {
        (void)pixels;
        return false;
    }
};

class TEXTURE2D : public TEXTURE {
public:
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    // Fills one level; its size, the row pitch and the data size must be the level's own
    // (fatal assertions otherwise).
    virtual void SetLevelData(int32_t level, int32_t width, int32_t height, int32_t rowPitch, const void* data) = 0;
    // Level 0 of `source` onto level 0 of this texture, whole surfaces, no filtering.
    virtual void CopyFrom(TEXTURE2D* source) = 0;
    // The device's back buffer into level 0: for system-memory textures (usage 1) of the back
    // buffer's size and format.
    virtual void CopyFromRenderTarget() = 0;
};

class TEXTURECUBE : public TEXTURE {
public:
    virtual int32_t GetEdge() = 0;
    // `face` is a Direct3D cube face, 0 to 5 (+x, -x, +y, -y, +z, -z).
    virtual void SetFaceLevelData(int32_t face, int32_t level, int32_t edge, int32_t rowPitch, const void* data) = 0;
};

class TEXTURE3D : public TEXTURE {
public:
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    virtual int32_t GetDepth() = 0;
    virtual void SetVolumeLevelData(int32_t level, int32_t width, int32_t height, int32_t depth, int32_t rowPitch,
                                    int32_t slicePitch, const void* data) = 0;
};

} // namespace RENDER
