#include "MeshMaterials.h"

#include "ReferenceHelper.h"

#if __has_include("Render/RenderShader.h")
#include "Render/RenderShader.h"
#define ORVANTA_HAVE_SHADERDATA 1
#else
#include "Core/NewBug/NewBug.h"
#endif

namespace RENDER {

#if ORVANTA_HAVE_SHADERDATA

void ReleaseMaterial(ASHADERDATA*& material) { ReleaseRef(material); }

void ReleaseMaterialTextures(ASHADERDATA* material) { material->ReleaseTextures(); }

ASHADERDATA* CopyMaterial(ASHADERDATA* source)
{
    SHADERDATA* copy = TakeRef(new SHADERDATA);
    source->CopyTo(copy);
    return copy;
}

void SetOpacityMultiplier(ASHADERDATA* material, float opacity)
{
    if (SHADERDATA* standard = dynamic_cast<SHADERDATA*>(material))
        standard->OpacityMultiplier = opacity;
}

void ReleaseFrame(ONE_FRAME*& frame) { ReleaseRef(frame); }

TEXTURE* CurrentTextureOf(ONE_FRAME* frame) { return frame->pTexture; }

#else

// Without the shader-data classes nothing can make a material or a frame: every holder is null.
void ReleaseMaterial(ASHADERDATA*& material) { CORE_ASSERT(!material); }
void ReleaseMaterialTextures(ASHADERDATA* material) { CORE_ASSERT(!material); }
ASHADERDATA* CopyMaterial(ASHADERDATA* source)
{
    CORE_ASSERT(!source);
    return nullptr;
}
void SetOpacityMultiplier(ASHADERDATA* material, float) { CORE_ASSERT(!material); }
void ReleaseFrame(ONE_FRAME*& frame) { CORE_ASSERT(!frame); }
TEXTURE* CurrentTextureOf(ONE_FRAME* frame)
{
    CORE_ASSERT(!frame);
    return nullptr;
}

#endif

} // namespace RENDER
