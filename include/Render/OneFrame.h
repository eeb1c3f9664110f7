// RENDER::ONE_FRAME: a texture slot of a material (diffuse, reflection, normal map, ...) or of
// a projected light. It holds the current texture and, for animated maps, the list of frames
// the current one is chosen from. A texture that only the slot still holds when it is
// replaced is given back: the texture section forgets it and the renderer unloads it.
#pragma once

#include <vector>

#include "ReferenceHelper.h"

namespace RENDER {

class OWNER_APPLICATION;
class TEXTURE;

class ONE_FRAME : public REFERENCEABLE {
public:
    explicit ONE_FRAME(OWNER_APPLICATION* owner);
    // Drops the slot's references; unloading is the business of SetTexture.
    ~ONE_FRAME() override;
    ONE_FRAME(const ONE_FRAME&) = delete;
    ONE_FRAME& operator=(const ONE_FRAME&) = delete;

    // Makes texture (counted, may be null) the current one.
    void SetTexture(TEXTURE* texture);
    // Replaces the frame list (counted); its first texture becomes the current one.
    void SetTextures(const std::vector<TEXTURE*>& textures);

    TEXTURE* GetTexture() const { return pTexture.get(); }
    const std::vector<REF_PTR<TEXTURE>>& GetTextures() const { return Textures; }

private:
    // Gives back a texture that only this slot holds; the holder is cleared either way.
    void GiveBackIfLast(TEXTURE*& texture);

    OWNER_APPLICATION* pOwner;
    REF_PTR<TEXTURE> pTexture;
    std::vector<REF_PTR<TEXTURE>> Textures;
};

} // namespace RENDER
