// RENDER::SCENE_OWNER: the owner application of render-object trees. Besides what every
// renderer object reaches through its owner (the render interface, the texture section), the
// nodes, meshes and lights of a tree need the application's light registry: meshes are lit
// from it and the trees' lights are registered with it. The application shell implements it.
#pragma once

#include "Render/OwnerApplication.h"

namespace RENDER {

class LIGHT_REGISTRY;

class SCENE_OWNER : public virtual OWNER_APPLICATION {
public:
    virtual LIGHT_REGISTRY* GetLightRegistry() = 0;

protected:
    ~SCENE_OWNER() = default;
};

} // namespace RENDER
