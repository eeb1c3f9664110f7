#include "Render/OwnerApplication.h"

#include "Render/RenderInterface.h"

namespace RENDER {

void GiveBackTextureIfLast(OWNER_APPLICATION* owner, TEXTURE*& texture)
{
    if (!texture)
        return;
    // The section keeps a reference of its own: it lets it go first when ours is the last other.
    owner->ReleaseSectionTexture(texture);
    if (texture->GetRefs() == 1)
        owner->GetRenderInterface()->UnloadTexture(texture); // clears the holder
    ReleaseRef(texture);
}

} // namespace RENDER
