// RENDER::TEXTURE: the renderer's image resource as every caller sees it. Textures are counted
// (REFERENCEABLE) and handed out as counted references by the render interface; the Direct3D 9
// classes behind them live in RenderLIB/DX9.
#pragma once

#include <cstdint>
#include <string>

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
    virtual void* Lock(int32_t level) { (void)level; return nullptr; }
    virtual void Unlock(int32_t level) { (void)level; }
    // Copies the pixels of level 0 as 32-bit words into the buffer whose address destination
    // holds; the kinds that cannot answer false.
    virtual bool ReadPixels(void** destination, int32_t, int32_t) { (void)destination; return false; }
};

class TEXTURE2D;
class TEXTURECUBE;
class TEXTURE3D;

} // namespace RENDER
