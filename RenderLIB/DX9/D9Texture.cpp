/*
 * Implements the base that Direct3D 9 textures share. A texture joins the renderer's texture list
 * when it is built and leaves it when it is destroyed, unless the renderer has been forgotten. It
 * also provides a format check against the back buffer, a reference-count check for newly made
 * device objects, and guards that log instead of using a missing device object. Calling the three
 * base hooks is a fatal assertion.
 */
#include "RenderLIB/DX9/D9Texture.h"

#include "Core/NewBug/NewBug.h"
#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9Formats.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9TextureFormats.h"

namespace RENDER {

D9_TEXTURE::D9_TEXTURE(D9RENDER* render, const std::string& name) : pRender(render), Name(name)
{
    pRender->Textures.push_back(this);
}

bool D9_TEXTURE::IsCreated()
{
    CORE_ASSERT(0);
    return false;
}

void D9_TEXTURE::OnLostDevice() { CORE_ASSERT(0); }

void D9_TEXTURE::OnResetDevice() { CORE_ASSERT(0); }

D9_TEXTURE::~D9_TEXTURE() noexcept(false)
{
    // After ForgetRenderer the pointer is null, and the renderer's list is not touched.
    if (pRender)
        pRender->Textures.remove(this);
}

D3DFORMAT D9_TEXTURE::SupportedFormat(TFMT format)
{
    const D3DFORMAT d3dFormat = D3DFormatOfTfmt(format);
    const D3DFORMAT backBufferFormat = pRender->PresentationParameters.BackBufferFormat;
    // The format is checked against the back buffer's format, and a refusal is fatal, so the
    // device is never asked for a texture in a format it rejected.
    if (!pRender->CheckTextureFormat(backBufferFormat, d3dFormat))
        FATAL("d9: [%s]: unsupported fmt=%s on [%s]\n", Name.c_str(), FormatName(d3dFormat).c_str(),
              FormatName(backBufferFormat).c_str());
    return d3dFormat;
}

void D9_TEXTURE::CheckReferences(IUnknown* object, const char* kind)
{
    const ULONG references = ReferenceCount(object);
    // Exactly one holder, the texture's own pointer, is expected right after creation.
    if (references != 1)
        LOG_ERROR("d9: [%s]: %s has %d references instead of 1\n", Name.c_str(), kind, static_cast<int>(references));
}

void D9_TEXTURE::BindDeviceTexture(int32_t stage, IDirect3DBaseTexture9* texture)
{
    if (!texture) {
        LOG_ERROR("d9: failed to bind texture -- texture was not created (out of mem)\n");
        return;
    }
    // Going through the cache means that binding the same texture to the same stage twice reaches
    // the device once.
    pRender->SetTextureCached(static_cast<DWORD>(stage), texture);
}

bool D9_TEXTURE::HasDeviceObject(const void* object, const char* operation)
{
    if (object)
        return true;
    LOG_ERROR("d9: [%s]: failed to %s -- texture was not created (out of mem)\n", Name.c_str(), operation);
    return false;
}

} // namespace RENDER
