// RENDER::OWNER_APPLICATION: the application as the renderer's own objects see it. Texture
// slots, meshes, lights and the texture section are made with the application as owner and
// reach the services it holds through it; the application shell implements it.
// The wider owner interfaces (scene owner, model owner, texture-section owner, the items' node
// owner) derive from it virtually, so one application class implements them all around a single
// OWNER_APPLICATION and converts to it without ambiguity.
#pragma once

namespace RENDER {

class RENDER_INTERFACE;
class TEXTURE;

class OWNER_APPLICATION {
public:
    virtual RENDER_INTERFACE* GetRenderInterface() = 0;
    // A holder is about to give back its reference to a texture: when it is the last one outside
    // the texture section, the section forgets the texture's key and lets go of its own reference
    // (TEXDB_SECTION::ReleaseTexture). The holder's reference is left to the caller.
    virtual void ReleaseSectionTexture(TEXTURE* texture) = 0;

protected:
    ~OWNER_APPLICATION() = default;
};

// Drops the holder's reference on a texture. When no other holder is left, nobody wants the
// texture any more: the texture section lets it go and the renderer unloads it first. The holder
// is null afterwards either way.
void GiveBackTextureIfLast(OWNER_APPLICATION* owner, TEXTURE*& texture);

} // namespace RENDER
