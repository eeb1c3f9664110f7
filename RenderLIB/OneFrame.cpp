#include "Render/OneFrame.h"

#include <utility>

#include "Render/OwnerApplication.h"
#include "Render/RenderInterface.h"

namespace RENDER {

ONE_FRAME::ONE_FRAME(OWNER_APPLICATION* owner) : pOwner(owner) {}

ONE_FRAME::~ONE_FRAME() = default;

void ONE_FRAME::GiveBackIfLast(TEXTURE*& texture)
{
    GiveBackTextureIfLast(pOwner, texture);
}

void ONE_FRAME::SetTexture(TEXTURE* texture)
{
    // Giving back the texture the slot keeps would unload it under the slot's feet.
    if (texture == pTexture)
        return;
    REF_PTR<TEXTURE> next(texture);
    GiveBackIfLast(pTexture.Holder());
    pTexture = std::move(next);
}

void ONE_FRAME::SetTextures(const std::vector<TEXTURE*>& textures)
{
    SetTexture(nullptr);
    // Every new reference is taken before the old list gives its own back, so a texture in both
    // lists stays.
    std::vector<REF_PTR<TEXTURE>> given(textures.begin(), textures.end());
    Textures.swap(given);
    for (REF_PTR<TEXTURE>& texture : given)
        GiveBackIfLast(texture.Holder());
    if (!Textures.empty())
        SetTexture(Textures.front().get());
}

} // namespace RENDER
