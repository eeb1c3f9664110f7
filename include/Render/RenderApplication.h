// RENDER::APPLICATION: the application as the renderer's scene objects see it. Render objects,
// meshes and visitors keep a pointer to their owner application and reach the render interface
// and the light registry through it; the game application implements it.
#pragma once

namespace RENDER {

class RENDER_INTERFACE;
class LIGHT_REGISTRY;

class APPLICATION {
public:
    virtual RENDER_INTERFACE* GetRender() = 0;
    virtual LIGHT_REGISTRY* GetLightRegistry() = 0;

protected:
    // Never deleted through this interface: the application owns itself.
    ~APPLICATION() = default;
};

} // namespace RENDER
