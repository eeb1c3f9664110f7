#include "Render/OneFrame.h"

#include "Render/OwnerApplication.h"
#include "Render/RenderInterface.h"

namespace RENDER {

ONE_FRAME::ONE_FRAME(OWNER_APPLICATION* owner) : pOwner(owner) {}

ONE_FRAME::~ONE_FRAME()
{
    ReleaseRef(pTexture);
    for (TEXTURE*& texture : Textures)
        ReleaseRef(texture);
}

void ONE_FRAME::GiveBackIfLast(TEXTURE*& texture)
{
    GiveBackTextureIfLast(pOwner, texture);
}

void ONE_FRAME::SetTexture(TEXTURE* texture)
{
    // Giving back the texture the slot keeps would unload it under the slot's feet.
    if (texture == pTexture)
        return;
    TakeRef(texture);
    GiveBackIfLast(pTexture);
    pTexture = texture;
}

void ONE_FRAME::SetTextures(const std::vector<TEXTURE*>& textures)
{
    SetTexture(nullptr);
    for (TEXTURE*& texture : Textures) {
        if (texture && texture->GetRefs() == 1)
            GiveBackIfLast(texture);
    }
    for (TEXTURE* texture : textures)
        TakeRef(texture);
    for (TEXTURE*& texture : Textures)
        ReleaseRef(texture);
    Textures = textures;
    if (!Textures.empty())
        SetTexture(Textures.front());
}

} // namespace RENDER
