// RENDER::MODEL_OWNER: the application as loaded 3D models (RENDER::RENDEROBJECT), their
// animation controllers and the scene loader (SLIM_LOADER::LOADER) see it. Besides what
// render-object trees reach through SCENE_OWNER (render interface, light registry), models blend
// their clips in the application's one blend table, and the loader takes the textures of
// materials and lights from the application's texture section (whose folder list it extends
// while a model loads). The application shell implements it. SCENE_OWNER is a virtual base, so
// that an owner interface deriving from it too (the items' GAME::NODE_OWNER, when it derives
// from SCENE_OWNER virtually or from MODEL_OWNER) meets this one in a single SCENE_OWNER.
#pragma once

#include "Render/SceneOwner.h"

namespace ANIMA {
class BLEND_BUFFER;
}

namespace RENDER {

class TEXDB_SECTION;

class MODEL_OWNER : public virtual SCENE_OWNER {
public:
    // The table in which the blended clips of one model are mixed; the holder of a model resets
    // it after each update of the model (ANIMA::BLEND_BUFFER::Reset).
    virtual ANIMA::BLEND_BUFFER& GetBlendBuffer() = 0;
    virtual TEXDB_SECTION& GetTextureSection() = 0;

protected:
    ~MODEL_OWNER() = default;
};

} // namespace RENDER
