// The renderer's texture operations: creating, rebuilding and unloading textures, and the two
// default textures every start makes.

#include "Core/NewBug/NewBug.h"
#include "RenderLIB/DX9/D9HandOut.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9Texture2D.h"
#include "RenderLIB/DX9/D9Texture3D.h"
#include "RenderLIB/DX9/D9TextureCube.h"

namespace RENDER {
namespace {

// Values above 2147483647 come out negative, for example 4294967295 gives -1.
int32_t Signed(uint32_t value) { return static_cast<int32_t>(value); }

D9_TEXTURE2D* MakeDefaultTexture(D9RENDER* render, const char* name, uint32_t color)
{
    D9_TEXTURE2D* tex = new D9_TEXTURE2D(render, name, TFMT_A8R8G8B8, 1, 1, 1, false, 0, true);
    tex->AddRef();
    CORE_ASSERT(tex->ok());
    // One level of one pixel with a 4-byte pitch; A8R8G8B8 keeps alpha in the top byte, so both
    // default colours are fully opaque.
    tex->SetLevelData(0, 1, 1, 4, &color);
    return tex;
}

// The texture must be of the kind the descriptor names: a texture is rebuilt, never changed
// into another kind.
template <class KIND>
void RecreateAs(TEXTURE* texture, const TEXTURE_DESC& desc)
{
    KIND* tex = dynamic_cast<KIND*>(texture);
    CORE_ASSERT(tex);
    tex->Recreate(desc);
}

} // namespace

// The descriptor's type picks the class and the fields it reads: only 2D takes Usage, volume takes
// Depth and ignores RenderTarget, and cube takes Edge instead of Width and Height.
TEXTURE* D9RENDER::CreateTexture(TEXTURE*& holder, const TEXTURE_DESC& desc)
{
    const TFMT format = static_cast<TFMT>(desc.Format);
    switch (desc.Type) {
    case TEXTURE_TYPE_2D: {
        D9_TEXTURE2D* tex = new D9_TEXTURE2D(this, desc.Name, format, Signed(desc.Width), Signed(desc.Height),
                                             Signed(desc.Levels), desc.RenderTarget, desc.Usage, true);
        return HandOut(holder, tex, tex->IsCreated());
    }
    case TEXTURE_TYPE_VOLUME: {
        D9_TEXTURE3D* tex = new D9_TEXTURE3D(this, desc.Name, format, Signed(desc.Width), Signed(desc.Height),
                                             Signed(desc.Depth), Signed(desc.Levels));
        return HandOut(holder, tex, tex->IsCreated());
    }
    case TEXTURE_TYPE_CUBE: {
        D9_TEXTURECUBE* tex =
            new D9_TEXTURECUBE(this, desc.Name, format, Signed(desc.Edge), Signed(desc.Levels), desc.RenderTarget);
        return HandOut(holder, tex, tex->IsCreated());
    }
    default:
        // An unknown type asserts, then falls through to return nullptr without touching the
        // holder.
        CORE_ASSERT(0);
    }
    return nullptr;
}

TEXTURE2D* D9RENDER::CreateDynamicTexture2D(TEXTURE2D*& holder, const TEXTURE_DESC& desc)
{
    // A dynamic texture reads only name, format, width and height; Levels, Usage and RenderTarget
    // in the descriptor are ignored.
    D9_TEXTURE2D_DYNAMIC* texture = new D9_TEXTURE2D_DYNAMIC(this, desc.Name, static_cast<TFMT>(desc.Format),
                                                             Signed(desc.Width), Signed(desc.Height));
    return HandOut(holder, texture, texture->IsCreated());
}

// The texture must match desc.Type, since RecreateAs asserts on a failed cast; the caller's
// pointer keeps the same object.
void D9RENDER::RecreateTexture(TEXTURE*& texture, const TEXTURE_DESC& desc)
{
    switch (desc.Type) {
    case TEXTURE_TYPE_2D:
        RecreateAs<D9_TEXTURE2D>(texture, desc);
        break;
    case TEXTURE_TYPE_VOLUME:
        RecreateAs<D9_TEXTURE3D>(texture, desc);
        break;
    case TEXTURE_TYPE_CUBE:
        RecreateAs<D9_TEXTURECUBE>(texture, desc);
        break;
    default:
        CORE_ASSERT(0);
    }
}

void D9RENDER::UnloadTexture(TEXTURE*& texture)
{
    // A null texture is allowed, and CheckShutdown runs either way.
    if (texture) {
        D9_TEXTURE* tex = dynamic_cast<D9_TEXTURE*>(texture);
        CORE_ASSERT(tex);
        Textures.remove(tex);
        ReleaseRef(texture);
    }
    CheckShutdown();
}

// The textures leave the registry; their holders keep their references.
void D9RENDER::UnloadTextures(std::vector<TEXTURE*>& textures)
{
    // Each entry must be a D9_TEXTURE; an empty vector only reaches CheckShutdown.
    for (TEXTURE* texture : textures) {
        D9_TEXTURE* tex = dynamic_cast<D9_TEXTURE*>(texture);
        CORE_ASSERT(tex);
        Textures.remove(tex);
    }
    CheckShutdown();
}

void D9RENDER::CreateDefaultTextures()
{
    // The reference returned by MakeDefaultTexture moves into the holder, as with the render
    // target's texture.
    pWhiteTexture.Holder() = MakeDefaultTexture(this, "[R] White", 0xFFFFFFFF);
    pBlackTexture.Holder() = MakeDefaultTexture(this, "[R] Black", 0xFF000000);
}

} // namespace RENDER
