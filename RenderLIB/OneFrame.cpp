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
    for (REF_PTR<TEXTURE>& texture : Textures) {
        if (texture && texture->GetRefs() == 1)
            GiveBackIfLast(texture.Holder());
    }
    // Every new reference is taken before the old list lets go of its own.
    std::vector<REF_PTR<TEXTURE>> taken(textures.begin(), textures.end());
    Textures.swap(taken);
    taken.clear();
    if (!Textures.empty())
        SetTexture(Textures.front().get());
}

} // namespace RENDER
