// RENDER::D9_TEXTURE: what every Direct3D 9 texture of the renderer shares besides its kind's
// interface: the renderer that made it, its name, its place in the renderer's texture registry
// and the device-loss hooks the renderer calls around a device reset. The kinds are in
// D9Texture2D.h (2D and dynamic 2D), D9TextureCube.h and D9Texture3D.h.
#pragma once

#include <string>
#include <utility>

#include "BitmapAndTexLIB/BitmapStorage.h"
#include "Platform/D3D9/d3d9.h"

namespace RENDER {

class D9RENDER;

class D9_TEXTURE {
public:
    // Appends the texture to the renderer's texture registry.
    D9_TEXTURE(D9RENDER* render, const std::string& name);
    D9_TEXTURE(const D9_TEXTURE&) = delete;
    D9_TEXTURE& operator=(const D9_TEXTURE&) = delete;

    // Every kind answers these three; here they are the fatal assertion "0".
    // Whether the device object exists.
    virtual bool IsCreated();
    // Before a device reset: lets go of the device objects that do not survive it.
    virtual void OnLostDevice();
    // After a device reset, and to make the device object at all: makes what is missing.
    virtual void OnResetDevice();
    // Leaves the texture registry, so that no list ever keeps a destroyed texture, whether or
    // not the texture was unloaded. Not noexcept: the kinds' REFERENCEABLE check may throw.
    virtual ~D9_TEXTURE() noexcept(false);

    // The renderer is being destroyed before this texture: nothing may reach it any more.
    void ForgetRenderer() { pRender = nullptr; }

    D9RENDER* pRender;
    std::string Name;  // for messages; GetPurpose answers it

protected:
    // The Direct3D format of a texture code, once the adapter has said it makes textures of it
    // with the back buffer's format; the fatal error "d9: [%s]: unsupported fmt=%s on [%s]\n"
    // otherwise.
    D3DFORMAT SupportedFormat(TFMT format);
    // For a device object just taken: the error "d9: [%s]: <kind> has %d references instead of
    // 1\n" when it has other holders.
    void CheckReferences(IUnknown* object, const char* kind);
    // Hands the device texture to the sampler stage through the renderer's cache; without one,
    // the "out of mem" error line and nothing is bound.
    void BindDeviceTexture(int32_t stage, IDirect3DBaseTexture9* texture);
    // False, with an error line naming the operation, when the device object is missing.
    bool HasDeviceObject(const void* object, const char* operation);
};

// Runs an action when the scope ends, normally or through a fatal report: locks taken for an
// upload are given back even when a check of the data stops it.
template <class ACTION>
class ON_SCOPE_EXIT {
public:
    explicit ON_SCOPE_EXIT(ACTION action) : Action(std::move(action)) {}
    ~ON_SCOPE_EXIT() { Action(); }
    ON_SCOPE_EXIT(const ON_SCOPE_EXIT&) = delete;
    ON_SCOPE_EXIT& operator=(const ON_SCOPE_EXIT&) = delete;

private:
    ACTION Action;
};

} // namespace RENDER
