#include "Render/OwnerApplication.h"

#include "Render/RenderInterface.h"

namespace RENDER {

void GiveBackTextureIfLast(OWNER_APPLICATION* owner, TEXTURE*& texture)
{
    if (texture && texture->GetRefs() == 1) {
        owner->ReleaseSectionTexture(texture);
        owner->GetRenderInterface()->UnloadTexture(texture); // clears the holder
    }
    ReleaseRef(texture);
}

} // namespace RENDER
